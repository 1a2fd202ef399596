#pragma once

// Marks the launch screen for the navigation stacks: whatever screen follows it is
// uncovered as the launch screen slides up and away, whatever its kind.

namespace lumigra {

class LaunchScreenRole {
public:
    virtual ~LaunchScreenRole() = default;
};

}  // namespace lumigra
