#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/ErrorOr.h"

namespace Brellix {

// A JSON value: the program's one way to read and write JSON. Nothing here throws: text that
// is not JSON parses to an Error, a member of the wrong kind reads as nothing, and text that is
// not UTF-8 (a string or a key) holds U+FFFD in place of each malformed byte.
class Json {
  public:
    using Member = std::pair<std::string_view, Json>;

    Json();  // null
    Json(std::nullptr_t);
    Json(bool value);
    Json(double value);
    Json(std::string_view text);
    Json(const std::string& text) : Json(std::string_view(text)) {}
    Json(const char* text) : Json(std::string_view(text)) {}
    template <std::integral T>
    requires(!std::same_as<T, bool>) Json(T value) : Json(Whole(value)) {}
    static Json Object(std::initializer_list<Member> members = {});
    static Json Array(std::initializer_list<Json> items = {});
    template <class Range>
    static Json ArrayOf(const Range& items) {
        Json array = Array();
        for (const auto& item : items)
            array.Append(Json(item));
        return array;
    }

    Json(const Json& other);
    Json(Json&& other) noexcept;
    Json& operator=(const Json& other);
    Json& operator=(Json&& other) noexcept;
    ~Json();

    // The Error says where the text stopped being JSON, in Spanish.
    static ErrorOr<Json> Parse(std::string_view text);

    bool IsNull() const;
    bool IsObject() const;
    bool IsArray() const;
    bool IsString() const;
    bool IsNumber() const;
    bool IsBool() const;

    // The value itself, when it is of that kind. A whole number reads only from JSON written
    // without a fraction and within 64 signed bits; any number reads as a double.
    std::optional<std::string> AsString() const;
    std::optional<std::int64_t> AsInteger() const;
    std::optional<double> AsNumber() const;
    std::optional<bool> AsBool() const;

    // An object's members; on anything else, or when absent, nothing (and null from Get).
    bool Has(std::string_view key) const;
    Json Get(std::string_view key) const;
    std::optional<std::string> String(std::string_view key) const;
    std::optional<std::int64_t> Integer(std::string_view key) const;
    std::optional<double> Number(std::string_view key) const;
    std::optional<bool> Bool(std::string_view key) const;
    std::vector<std::string> Keys() const;

    // Items of an array or members of an object; 0 for anything else.
    std::size_t Size() const;
    // An array's items in order; empty for anything else.
    std::vector<Json> Items() const;

    // Building. A value that is not an object (or array) becomes an empty one first.
    Json& Set(std::string_view key, Json value);
    Json& Append(Json value);
    bool Erase(std::string_view key);

    // Compact when `indent` is negative, else pretty with that many spaces per level.
    std::string Dump(int indent = -1) const;

    bool operator==(const Json& other) const;

  private:
    struct Value;
    struct SignedWhole {
        std::int64_t value;
    };
    struct UnsignedWhole {
        std::uint64_t value;
    };
    template <std::integral T>
    static auto Whole(T value) {
        if constexpr (std::is_signed_v<T>)
            return SignedWhole{value};
        else
            return UnsignedWhole{value};
    }
    explicit Json(SignedWhole value);
    explicit Json(UnsignedWhole value);
    explicit Json(std::unique_ptr<Value> value);

    std::unique_ptr<Value> _value;
};

}  // namespace Brellix
