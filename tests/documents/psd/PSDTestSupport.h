#pragma once

// Helpers shared by the PSD tests: a private scratch folder, running the independent
// readers (psd-tools through Debian's python3, ImageMagick), and the fixture pixel formula.

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <stdlib.h>
#include <sys/wait.h>

namespace lumigra::testing {

inline std::filesystem::path psdScriptsDir()
{
    if (const char* source = std::getenv("LUMIGRA_SOURCE_DIR"))
        return std::filesystem::path(source) / "tests/documents/psd";
    return std::filesystem::path(__FILE__).parent_path();  // the scripts sit beside this header
}

// Debian's python3 carries psd-tools; a python on PATH may not.
inline std::string pythonWithPsdTools() { return "/usr/bin/python3"; }

class ScratchDir {
public:
    ScratchDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "lumigra-psd-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    ~ScratchDir()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

struct CommandResult {
    int exitCode = -1;
    std::string output;  // standard output and error
};

inline CommandResult runCommand(const std::string& command)
{
    CommandResult result;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return result;
    std::array<char, 4096> buffer;
    size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        result.output.append(buffer.data(), n);
    int status = ::pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

inline std::string quoted(const std::string& text) { return "'" + text + "'"; }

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
