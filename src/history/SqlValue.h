#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace Brellix {

// One value bound to a statement or read from a result: null, a whole number, a real or text.
using SqlValue = std::variant<std::monostate, std::int64_t, double, std::string>;

// One row of a query's result, read by column index. A null or a value of another kind reads as
// the given fallback, so a reader never has to guess how a backend typed a column.
struct SqlRow {
    std::vector<SqlValue> values;

    bool IsNull(std::size_t column) const {
        return std::holds_alternative<std::monostate>(values.at(column));
    }
    std::int64_t Int(std::size_t column, std::int64_t fallback = 0) const {
        const SqlValue& v = values.at(column);
        if (auto* i = std::get_if<std::int64_t>(&v))
            return *i;
        if (auto* d = std::get_if<double>(&v))
            return static_cast<std::int64_t>(*d);
        return fallback;
    }
    double Real(std::size_t column, double fallback = 0) const {
        const SqlValue& v = values.at(column);
        if (auto* d = std::get_if<double>(&v))
            return *d;
        if (auto* i = std::get_if<std::int64_t>(&v))
            return static_cast<double>(*i);
        return fallback;
    }
    std::string Text(std::size_t column) const {
        const SqlValue& v = values.at(column);
        if (auto* s = std::get_if<std::string>(&v))
            return *s;
        return {};
    }
};

using SqlRows = std::vector<SqlRow>;

}  // namespace Brellix
