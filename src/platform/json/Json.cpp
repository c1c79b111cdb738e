#include "platform/json/Json.h"

#include <nlohmann/json.hpp>

#include "platform/text/Utf8.h"

namespace Brellix {

using Library = nlohmann::json;

struct Json::Value {
    Library json;
};

namespace {

// JSON text is UTF-8: what is not is replaced as it enters, one U+FFFD per malformed byte, so
// the value holds what the file will hold.
std::string Text(std::string_view text) {
    return Utf8::IsValid(text) ? std::string(text) : Utf8::MakeValid(text);
}

// The library throws only on wrong use; each call below checks kinds first, so these helpers
// keep the one place where the library's exceptions could surface.
const Library* Find(const Library& object, std::string_view key) {
    if (!object.is_object())
        return nullptr;
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

std::optional<std::string> StringOf(const Library* value) {
    if (!value || !value->is_string())
        return std::nullopt;
    return value->get_ref<const std::string&>();
}

std::optional<std::int64_t> IntegerOf(const Library* value) {
    if (!value)
        return std::nullopt;
    if (value->is_number_unsigned()) {
        const auto n = value->get<std::uint64_t>();
        if (n > static_cast<std::uint64_t>(INT64_MAX))
            return std::nullopt;
        return static_cast<std::int64_t>(n);
    }
    if (value->is_number_integer())
        return value->get<std::int64_t>();
    return std::nullopt;
}

std::optional<double> NumberOf(const Library* value) {
    if (!value || !value->is_number())
        return std::nullopt;
    return value->get<double>();
}

std::optional<bool> BoolOf(const Library* value) {
    if (!value || !value->is_boolean())
        return std::nullopt;
    return value->get<bool>();
}

}  // namespace

Json::Json() : _value(std::make_unique<Value>()) {}
Json::Json(std::nullptr_t) : Json() {}
Json::Json(bool value) : _value(std::make_unique<Value>(Value{Library(value)})) {}
Json::Json(double value) : _value(std::make_unique<Value>(Value{Library(value)})) {}
Json::Json(std::string_view text) : _value(std::make_unique<Value>(Value{Library(Text(text))})) {}
Json::Json(SignedWhole n) : _value(std::make_unique<Value>(Value{Library(n.value)})) {}
Json::Json(UnsignedWhole n) : _value(std::make_unique<Value>(Value{Library(n.value)})) {}
Json::Json(std::unique_ptr<Value> value) : _value(std::move(value)) {}

Json Json::Object(std::initializer_list<Member> members) {
    Json object(std::make_unique<Value>(Value{Library::object()}));
    for (const auto& [key, value] : members)
        object.Set(key, value);
    return object;
}

Json Json::Array(std::initializer_list<Json> items) {
    Json array(std::make_unique<Value>(Value{Library::array()}));
    for (const Json& item : items)
        array.Append(item);
    return array;
}

Json::Json(const Json& other) : _value(std::make_unique<Value>(*other._value)) {}
Json::Json(Json&& other) noexcept : _value(std::move(other._value)) {
    other._value = nullptr;
}
Json& Json::operator=(const Json& other) {
    if (this != &other)
        _value = std::make_unique<Value>(*other._value);
    return *this;
}
Json& Json::operator=(Json&& other) noexcept {
    _value = std::move(other._value);
    return *this;
}
Json::~Json() = default;

ErrorOr<Json> Json::Parse(std::string_view text) {
    try {
        return Json(std::make_unique<Value>(Value{Library::parse(text)}));
    } catch (const Library::parse_error& e) {
        return Error{"no es JSON válido (byte " + std::to_string(e.byte) + ")"};
    } catch (const Library::exception&) {
        return Error{"no es JSON válido"};
    }
}

bool Json::IsNull() const {
    return !_value || _value->json.is_null();
}
bool Json::IsObject() const {
    return _value && _value->json.is_object();
}
bool Json::IsArray() const {
    return _value && _value->json.is_array();
}
bool Json::IsString() const {
    return _value && _value->json.is_string();
}
bool Json::IsNumber() const {
    return _value && _value->json.is_number();
}
bool Json::IsBool() const {
    return _value && _value->json.is_boolean();
}

std::optional<std::string> Json::AsString() const {
    return StringOf(_value ? &_value->json : nullptr);
}
std::optional<std::int64_t> Json::AsInteger() const {
    return IntegerOf(_value ? &_value->json : nullptr);
}
std::optional<double> Json::AsNumber() const {
    return NumberOf(_value ? &_value->json : nullptr);
}
std::optional<bool> Json::AsBool() const {
    return BoolOf(_value ? &_value->json : nullptr);
}

bool Json::Has(std::string_view key) const {
    return _value && Find(_value->json, key);
}
Json Json::Get(std::string_view key) const {
    const Library* member = _value ? Find(_value->json, key) : nullptr;
    if (!member)
        return Json();
    return Json(std::make_unique<Value>(Value{*member}));
}
std::optional<std::string> Json::String(std::string_view key) const {
    return StringOf(_value ? Find(_value->json, key) : nullptr);
}
std::optional<std::int64_t> Json::Integer(std::string_view key) const {
    return IntegerOf(_value ? Find(_value->json, key) : nullptr);
}
std::optional<double> Json::Number(std::string_view key) const {
    return NumberOf(_value ? Find(_value->json, key) : nullptr);
}
std::optional<bool> Json::Bool(std::string_view key) const {
    return BoolOf(_value ? Find(_value->json, key) : nullptr);
}

std::vector<std::string> Json::Keys() const {
    std::vector<std::string> keys;
    if (IsObject())
        for (const auto& item : _value->json.items())
            keys.push_back(item.key());
    return keys;
}

std::size_t Json::Size() const {
    return IsObject() || IsArray() ? _value->json.size() : 0;
}

std::vector<Json> Json::Items() const {
    std::vector<Json> items;
    if (IsArray()) {
        items.reserve(_value->json.size());
        for (const Library& item : _value->json)
            items.push_back(Json(std::make_unique<Value>(Value{item})));
    }
    return items;
}

Json& Json::Set(std::string_view key, Json value) {
    if (!IsObject())
        _value = std::make_unique<Value>(Value{Library::object()});
    _value->json[Text(key)] = value._value ? std::move(value._value->json) : Library();
    return *this;
}

Json& Json::Append(Json value) {
    if (!IsArray())
        _value = std::make_unique<Value>(Value{Library::array()});
    _value->json.push_back(value._value ? std::move(value._value->json) : Library());
    return *this;
}

bool Json::Erase(std::string_view key) {
    return IsObject() && _value->json.erase(std::string(key)) > 0;
}

std::string Json::Dump(int indent) const {
    if (!_value)
        return "null";
    return _value->json.dump(indent, ' ', false, Library::error_handler_t::replace);
}

bool Json::operator==(const Json& other) const {
    if (!_value || !other._value)
        return IsNull() && other.IsNull();
    return _value->json == other._value->json;
}

}  // namespace Brellix
