#pragma once

#include <unistd.h>

#include <cstdlib>
#include <string>

namespace Brellix::Testing {

inline bool Shell(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// Two network namespaces joined by a veth pair, as two phones on one Wi-Fi: the hub's side
// 10.231.7.1, the remote's 10.231.7.2. Removed on scope exit, also when the test fails.
class NamespacePair {
  public:
    NamespacePair() {
        std::string id = std::to_string(getpid());
        hub = "brx-hub-" + id;
        remote = "brx-rem-" + id;
        std::string vh = "brxh" + id, vr = "brxr" + id;
        ok =
            Shell("ip netns add " + hub) && Shell("ip netns add " + remote) &&
            Shell("ip link add " + vh + " type veth peer name " + vr) &&
            Shell("ip link set " + vh + " netns " + hub) &&
            Shell("ip link set " + vr + " netns " + remote) &&
            Shell("ip -n " + hub + " addr add 10.231.7.1/24 dev " + vh) &&
            Shell("ip -n " + remote + " addr add 10.231.7.2/24 dev " + vr) &&
            Shell("ip -n " + hub + " link set " + vh + " up") &&
            Shell("ip -n " + remote + " link set " + vr + " up") &&
            Shell("ip -n " + hub + " link set lo up") &&
            Shell("ip -n " + remote + " link set lo up") &&
            // The limited broadcast needs a route; inside the namespace it can only go to the veth.
            Shell("ip -n " + hub + " route add default dev " + vh) &&
            Shell("ip -n " + remote + " route add default dev " + vr);
    }
    ~NamespacePair() {
        Shell("ip netns del " + hub);
        Shell("ip netns del " + remote);
    }
    NamespacePair(const NamespacePair&) = delete;
    NamespacePair& operator=(const NamespacePair&) = delete;

    std::string hub, remote;
    bool ok = false;
};

}  // namespace Brellix::Testing
