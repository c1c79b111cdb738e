#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace Brellix {

// What the account service is told about this device.
class DeviceInfo {
  public:
    explicit DeviceInfo(std::filesystem::path machineIdFile = "/etc/machine-id");

    // A stable identifier for this application on this machine: derived from the machine id the
    // way systemd derives application-specific ids (HMAC-SHA256 keyed by the machine id), so the
    // raw machine id never leaves the machine and other programs cannot match it. 32 lower-case
    // hexadecimal digits; empty (with a warning) when the machine has no readable machine id.
    std::string DeviceUniqueIdentifier() const;
    // The host name.
    static std::string DeviceName();
    // The run-time platform: "Linux" here, "Android" on Android.
    static std::string_view PlatformName();

  private:
    std::filesystem::path _machineIdFile;
};

}  // namespace Brellix
