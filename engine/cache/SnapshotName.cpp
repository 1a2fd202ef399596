/*
 * Builds a name from 16 random bytes, with the UUID version and variant bits forced afterwards.
 * All callers share one generator, seeded on first use and locked while it is drawn from.
 */
#include "engine/cache/SnapshotName.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <random>

std::string snapshotNameCreate()
{
    static std::mutex generatorMutex;
    static std::mt19937_64 generator{[] {
        std::random_device device;
        std::seed_seq seed{device(), device(), device(), device(), device(), device(), device(), device()};
        return std::mt19937_64(seed);
    }()};

    std::array<uint8_t, 16> bytes{};
    {
        std::lock_guard lock(generatorMutex);
        // Two 64-bit draws fill eight bytes each, lowest byte first.
        for (size_t i = 0; i < bytes.size(); i += 8) {
            uint64_t word = generator();
            for (size_t j = 0; j < 8; ++j)
                bytes[i + j] = static_cast<uint8_t>(word >> (8 * j));
        }
    }
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0f) | 0x40); // version 4
    // Keeps the low six bits: 0xFF becomes 0xBF, so this group starts with 8, 9, A or B.
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3f) | 0x80); // RFC 4122 variant

    // 32 digits, 4 hyphens and the terminator.
    char text[37];
    std::snprintf(text, sizeof text,
                  "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X",
                  bytes[0], bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8],
                  bytes[9], bytes[10], bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    return text;
}
