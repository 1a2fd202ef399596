#pragma once

// Small random changes to a file's bytes, the kind that break readers: flipped bits,
// bytes set to edge values, numbers made huge, pieces cut, repeated or moved, and
// truncation; and words of the format (tags, chunk names, markers) put in, once or
// thousands of times in a row, since deep nesting and long chains are what a reader
// bounds least often. The same seed gives the same sequence on every machine.

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace lumigra::fuzz {

using Bytes = std::vector<std::uint8_t>;

class Mutator {
public:
    Mutator(std::uint64_t seed, std::vector<std::string> words) : random_(seed), words_(std::move(words)) {}

    // One to eight changes to a copy of `seed`.
    Bytes mutate(const Bytes& seed);
    std::size_t below(std::size_t bound) { return bound == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, bound - 1)(random_); }

    // No mutation grows a file past this.
    static constexpr std::size_t kLargestInput = std::size_t(4) << 20;

private:
    void changeOnce(Bytes& bytes);
    void insertWord(Bytes& bytes, std::size_t at);
    std::mt19937_64 random_;
    std::vector<std::string> words_;
};

}  // namespace lumigra::fuzz
