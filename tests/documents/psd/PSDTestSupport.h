#pragma once

// Helpers shared by the PSD tests: where the psd-tools scripts are, the fixture pixel
// formula and hand-made file bytes. Folders and commands come from common/ExternalTool.h.

#include "common/ExternalTool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace lumigra::testing {

inline std::filesystem::path psdScriptsDir()
{
    if (const char* source = std::getenv("LUMIGRA_SOURCE_DIR"))
        return std::filesystem::path(source) / "tests/documents/psd";
    return std::filesystem::path(__FILE__).parent_path();  // the scripts sit beside this header
}

// Runs one of the psd-tools scripts beside this header with Debian's python3, which
// carries psd-tools (a python earlier on PATH may not).
inline CommandResult runPsdToolsScript(const std::string& script, const std::string& arguments)
{
    return runCommand("/usr/bin/python3 " + shellQuoted((psdScriptsDir() / script).string()) + " " + arguments);
}

// The folder of fixtures written by psd-tools' own writer (make_fixtures.py), made once
// per test program.
inline const std::filesystem::path& psdFixtures()
{
    static TemporaryFolder folder;
    static const bool made = [] {
        CommandResult result = runPsdToolsScript("make_fixtures.py", shellQuoted(folder.path().string()));
        if (result.exitCode != 0)
            ADD_FAILURE() << "make_fixtures.py failed: " << result.output;
        return true;
    }();
    (void)made;
    return folder.path();
}

inline std::vector<uint8_t> readBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

inline void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The value make_fixtures.py gives a layer's channel at (x, y) in the layer's coordinates.
inline uint8_t fixtureSample(int layer, int x, int y, int channel)
{
    if (channel == 3)
        return uint8_t((x * 11 + y * 5 + layer * 40) % 256);
    return uint8_t((x * 7 + y * 13 + channel * 50 + layer * 31) % 256);
}

// Big-endian bytes for hand-made files.
struct ByteBuilder {
    std::vector<uint8_t> bytes;

    ByteBuilder& raw(const std::string& text)
    {
        bytes.insert(bytes.end(), text.begin(), text.end());
        return *this;
    }
    ByteBuilder& value(uint64_t v, int length)
    {
        for (int i = length - 1; i >= 0; --i)
            bytes.push_back(uint8_t(v >> (8 * i)));
        return *this;
    }
    ByteBuilder& zeros(size_t count)
    {
        bytes.insert(bytes.end(), count, 0);
        return *this;
    }
    // A PSD header followed by empty colour-mode data and image resources.
    ByteBuilder& header(uint32_t width, uint32_t height, uint16_t channels = 3, uint16_t depth = 8,
                        uint16_t mode = 3, uint16_t version = 1)
    {
        return raw("8BPS").value(version, 2).zeros(6).value(channels, 2).value(height, 4).value(width, 4)
            .value(depth, 2).value(mode, 2).value(0, 4).value(0, 4);
    }
};

} // namespace lumigra::testing
