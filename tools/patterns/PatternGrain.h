#pragma once

// One texture layer of a pattern: the texture files (relative to the "assets" folder; the
// engine gets them joined with ":"), the mix ratio, the engine blend mode (6: a coloured
// RGBA texture), whether it is used inverted and whether each stroke offsets it randomly.

#include "platform/foundation/Value.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace lumigra {

struct PatternGrain {
    static constexpr int32_t kColoredMode = 6;

    std::vector<std::string> paths;
    float ratio = 1.0f;
    int32_t mode = 0;
    bool inverted = false;
    bool usesRandomOffset = false;

    static std::shared_ptr<PatternGrain> grainWithPropertyList(const platform::Dictionary& list);
    platform::Dictionary propertyList() const;
    // The paths as the engine names them ("assets/<path>"), joined with ":".
    std::string enginePaths() const;
};

}  // namespace lumigra
