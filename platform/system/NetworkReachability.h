#pragma once

// Whether this machine can reach other machines at all, as the system sees it now:
// Qt's network information (NetworkManager on Linux) when a backend is there, else the
// network interfaces themselves (one that is up, not the loopback, with an address).

#include <optional>

namespace lumigra::platform {

struct ReachabilityFlags {
    bool reachable = false;           // some route leads off this machine
    bool connectionRequired = false;  // only after a connection is brought up first
};

// nullopt when neither source can be read.
std::optional<ReachabilityFlags> currentReachabilityFlags();

}  // namespace lumigra::platform
