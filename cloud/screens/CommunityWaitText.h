#pragma once

// What the community screens say when the service refused for too many requests and
// asked to be left alone for a while: when to try again.

#include <string>

namespace lumigra::cloud {

std::string communityWaitText(int seconds);

}  // namespace lumigra::cloud
