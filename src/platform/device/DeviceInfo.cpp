/*
 * Turns the first line of the machine id file into 16 key bytes, computes an HMAC-SHA256 of a
 * fixed application id with them, and returns half of the digest as hexadecimal text. The file is
 * read again on each request, and one that cannot be read or parsed gives an empty identifier. The
 * host and platform names do not depend on it.
 */
#include "platform/device/DeviceInfo.h"

#include <glib.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <optional>

#include "platform/log/Log.h"

namespace Brellix {
namespace {

using Id128 = std::array<unsigned char, 16>;

// Brellix's own application id: the message the machine id is hashed with.
constexpr Id128 AppId = {0x9e, 0x53, 0x9c, 0xcd, 0x99, 0x32, 0x47, 0xc8,
                         0xb5, 0xd9, 0x0c, 0x1a, 0x63, 0xa0, 0x67, 0xf3};

std::optional<Id128> ParseId(const std::string& text) {
    // The exact length keeps index 2 * i + 1 in range and rejects a UUID written with dashes,
    // which has 36 characters.
    if (text.size() != 32)
        return std::nullopt;
    Id128 id{};
    for (std::size_t i = 0; i < id.size(); ++i) {
        int high = g_ascii_xdigit_value(text[2 * i]);
        int low = g_ascii_xdigit_value(text[2 * i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        id[i] = static_cast<unsigned char>(high * 16 + low);
    }
    return id;
}

std::optional<Id128> ReadMachineId(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string line;
    if (!in || !std::getline(in, line))
        return std::nullopt;
    // Reading a line drops its newline but keeps a carriage return or trailing blanks, which would
    // fail the length check in ParseId.
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back())))
        line.pop_back();
    return ParseId(line);
}

}  // namespace

DeviceInfo::DeviceInfo(std::filesystem::path machineIdFile)
    : _machineIdFile(std::move(machineIdFile)) {}

std::string DeviceInfo::DeviceUniqueIdentifier() const {
    std::optional<Id128> machine = ReadMachineId(_machineIdFile);
    if (!machine) {
        Log::Warning("No se puede leer el identificador de la máquina en " +
                     _machineIdFile.string());
        return {};
    }
    GHmac* hmac = g_hmac_new(G_CHECKSUM_SHA256, machine->data(), machine->size());
    g_hmac_update(hmac, AppId.data(), AppId.size());
    std::array<guint8, 32> digest{};
    gsize length = digest.size();
    g_hmac_get_digest(hmac, digest.data(), &length);
    g_hmac_unref(hmac);

    // Marked as a random (version 4) UUID, as systemd does, so it reads as a well-formed id.
    digest[6] = static_cast<guint8>((digest[6] & 0x0f) | 0x40);
    // Keeps the low six bits and sets the top two to binary 10, so 0xff becomes 0xbf.
    digest[8] = static_cast<guint8>((digest[8] & 0x3f) | 0x80);
    std::string hex;
    for (std::size_t i = 0; i < 16; ++i) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", digest[i]);
        hex += pair;
    }
    return hex;
}

std::string DeviceInfo::DeviceName() {
    char name[256] = {};
    // The zeroed last byte is withheld from the call, so a name cut short without a terminator
    // still ends inside the array.
    if (::gethostname(name, sizeof name - 1) != 0)
        return {};
    return name;
}

std::string_view DeviceInfo::PlatformName() {
#if defined(__ANDROID__)
    return "Android";
#elif defined(__linux__)
    return "Linux";
#elif defined(_WIN32)
    return "Windows";
#elif defined(__APPLE__)
    return "macOS";
#else
    return "Desktop";
#endif
}

}  // namespace Brellix
