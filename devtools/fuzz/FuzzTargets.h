#pragma once

// The readers of files from outside, each with the sound files its mutations start from.

#include "Mutator.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace lumigra::fuzz {

struct FuzzTarget {
    std::string name;
    std::string description;
    // The sound files mutations start from; made once, in `workFolder`.
    std::function<std::vector<Bytes>(const std::filesystem::path& workFolder)> seeds;
    // Words of the format the mutations put in: tags, chunk names, markers.
    std::vector<std::string> words;
    // Reads one (mutated) file; any result is fine, only a crash, a hang or a huge
    // allocation is a failure.
    std::function<void(const Bytes& input, const std::filesystem::path& workFolder)> read;
};

const std::vector<FuzzTarget>& fuzzTargets();

}  // namespace lumigra::fuzz
