#include "platform/cli/OptionCheck.h"

#include <arpa/inet.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/text/Utf8.h"

namespace Brellix {

namespace {

std::string Quoted(const std::string& value) {
    return "«" + value + "»";
}

std::string Shown(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

bool ReadWhole(const std::string& text, long long& value) {
    if (text.empty() || std::isspace(static_cast<unsigned char>(text[0])))
        return false;
    char* end = nullptr;
    errno = 0;
    value = std::strtoll(text.c_str(), &end, 10);
    return errno == 0 && end && *end == '\0';
}

bool ReadNumber(const std::string& text, double& value) {
    if (text.empty() || std::isspace(static_cast<unsigned char>(text[0])))
        return false;
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return end && *end == '\0' && std::isfinite(value);
}

}  // namespace

CLI::Validator OptionCheck::Whole(long long low, long long high) {
    const std::string range = std::to_string(low) + " a " + std::to_string(high);
    return CLI::Validator(
        [low, high, range](std::string& text) -> std::string {
            long long value = 0;
            if (!ReadWhole(text, value) || value < low || value > high)
                return Quoted(text) + " no es un número entero de " + range;
            return {};
        },
        "");
}

CLI::Validator OptionCheck::Number(double low, double high) {
    const std::string range = std::isinf(high) ? "mayor o igual que " + Shown(low)
                                               : "de " + Shown(low) + " a " + Shown(high);
    return CLI::Validator(
        [low, high, range](std::string& text) -> std::string {
            double value = 0;
            if (!ReadNumber(text, value) || value < low || value > high)
                return Quoted(text) + " no es un número " + range;
            return {};
        },
        "");
}

CLI::Validator OptionCheck::NotNegative() {
    return Number(0, HUGE_VAL);
}

CLI::Validator OptionCheck::OneOf(std::vector<std::string> names) {
    std::string list;
    for (const auto& name : names)
        list += (list.empty() ? "" : ", ") + name;
    return CLI::Validator(
        [names, list](std::string& text) -> std::string {
            for (const auto& name : names)
                if (text == name)
                    return {};
            return Quoted(text) + " no es ninguno de estos: " + list;
        },
        "");
}

CLI::Validator OptionCheck::Ipv4() {
    return Form("una dirección IPv4 como 192.168.1.255", [](const std::string& text) {
        in_addr address{};
        return ::inet_pton(AF_INET, text.c_str(), &address) == 1;
    });
}

CLI::Validator OptionCheck::Size() {
    return Form("un tamaño ANCHOxALTO en píxeles, como 450x800", [](const std::string& text) {
        int width = 0, height = 0;
        char end = 0;
        return std::sscanf(text.c_str(), "%dx%d%c", &width, &height, &end) == 2 && width > 0 &&
               height > 0 && width <= 16384 && height <= 16384;
    });
}

CLI::Validator OptionCheck::Utf8Text() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            if (Utf8::IsValid(text))
                return {};
            // The refusal itself must be readable: each bad byte shows as U+FFFD.
            return Quoted(Utf8::MakeValid(text)) +
                   " no es texto UTF-8 válido; revise la codificación de la terminal";
        },
        "");
}

CLI::Validator OptionCheck::Form(std::string form, std::function<bool(const std::string&)> valid) {
    return CLI::Validator(
        [form, valid](std::string& text) -> std::string {
            if (valid(text))
                return {};
            return Quoted(text) + " no es " + form;
        },
        "");
}

}  // namespace Brellix
