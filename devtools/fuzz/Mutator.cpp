#include "Mutator.h"

#include <algorithm>

namespace lumigra::fuzz {

namespace {
// Values that sit on the edges readers get wrong: zero, sign bits, all ones, sizes.
constexpr std::uint32_t kEdges[] = {0, 1, 0x7F, 0x80, 0xFF, 0x7FFF, 0x8000, 0xFFFF, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF,
                                    0x7FFFFFF0, 4096, 65536, 1u << 24};
}  // namespace

Bytes Mutator::mutate(const Bytes& seed) {
    Bytes bytes = seed;
    const std::size_t changes = 1 + below(8);
    for (std::size_t i = 0; i < changes; ++i) changeOnce(bytes);
    return bytes;
}

void Mutator::changeOnce(Bytes& bytes) {
    if (bytes.empty()) {
        bytes.push_back(static_cast<std::uint8_t>(below(256)));
        return;
    }
    // Headers decide how the rest is read: a quarter of the changes go to the first bytes.
    const std::size_t at = below(below(4) == 0 ? std::min<std::size_t>(bytes.size(), 64) : bytes.size());
    switch (below(words_.empty() ? 8 : 10)) {
    case 0: bytes[at] ^= static_cast<std::uint8_t>(1u << below(8)); break;
    case 1: bytes[at] = static_cast<std::uint8_t>(below(256)); break;
    case 2: {  // a 32-bit number, either byte order, set to an edge value
        const std::uint32_t value = kEdges[below(std::size(kEdges))];
        const bool big = below(2) == 0;
        for (std::size_t i = 0; i < 4 && at + i < bytes.size(); ++i)
            bytes[at + i] = static_cast<std::uint8_t>(value >> (big ? 24 - 8 * i : 8 * i));
        break;
    }
    case 3: bytes.resize(at); break;  // cut short
    case 4: {  // a piece removed
        const std::size_t length = std::min(bytes.size() - at, 1 + below(64));
        bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.begin() + static_cast<std::ptrdiff_t>(at + length));
        break;
    }
    case 5: {  // a piece repeated in place (nesting, duplicated records)
        const std::size_t length = std::min(bytes.size() - at, 1 + below(64));
        const Bytes piece(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.begin() + static_cast<std::ptrdiff_t>(at + length));
        const std::size_t times = 1 + below(below(2) ? 4 : 200);
        if (bytes.size() + piece.size() * times > kLargestInput) break;
        for (std::size_t i = 0; i < times; ++i) bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), piece.begin(), piece.end());
        break;
    }
    case 6: {  // a piece copied over another place
        const std::size_t from = below(bytes.size());
        const std::size_t length = std::min({bytes.size() - at, bytes.size() - from, 1 + below(32)});
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(from), length, bytes.begin() + static_cast<std::ptrdiff_t>(at));
        break;
    }
    case 7: bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), static_cast<std::uint8_t>(below(256))); break;
    default: insertWord(bytes, at); break;
    }
}

// A word of the format, mostly once or a few times, now and then as a run of up to a
// few hundred thousand (a list nested that deep, a chain of filters that long).
void Mutator::insertWord(Bytes& bytes, std::size_t at) {
    const std::string& word = words_[below(words_.size())];
    std::size_t times = 1 + below(4);
    if (below(4) == 0) times = 1 + below(std::size_t(1) << (4 + below(15)));
    times = std::min(times, (kLargestInput - std::min(kLargestInput, bytes.size())) / std::max<std::size_t>(1, word.size()));
    Bytes run;
    run.reserve(word.size() * times);
    for (std::size_t i = 0; i < times; ++i) run.insert(run.end(), word.begin(), word.end());
    bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), run.begin(), run.end());
}

}  // namespace lumigra::fuzz
