// The generated stroke sounds: every one decodes for the engine, loops without a click and
// is read alike by Python's own AIFF reader.
#include "engine/sound/Sound.h"
#include "common/ExternalTool.h"
#include "support/BuiltInResources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

using namespace resources_test;

namespace {

std::vector<std::string> allSounds() {
    auto names = resourcesIn("", ".aiff");
    for (const auto& name : resourcesIn("sounds", ".aiff")) names.push_back(name);
    return names;
}

}  // namespace

// The other tests here walk whatever files they find, so a missing sound would slip past them;
// this fixed list catches it.
TEST(StrokeSounds, TheToolSoundsExist) {
    for (const char* name : {"brush_n8.aiff", "sounds/pencil.aiff", "sounds/pencil.back.aiff", "sounds/pen.aiff",
                             "sounds/marker.aiff", "sounds/pastel.aiff", "sounds/airbrush.aiff", "sounds/eraser.aiff",
                             "sounds/watercolor.aiff"})
        EXPECT_TRUE(resourceExists(name)) << name;
}

// Each loop must be audible but not clipped, and its end must run into its start as
// smoothly as its samples run into each other (no step larger than any inside it): a jump
// there clicks on every repeat.
TEST(StrokeSounds, EverySoundDecodesAndLoopsWithoutAClick) {
    const auto names = allSounds();
    // With no names the loop would run zero times and the test would pass having checked nothing.
    ASSERT_FALSE(names.empty());
    for (const auto& name : names) {
        EngineDecodedSound sound;
        ASSERT_TRUE(soundDecode(name.c_str(), &sound)) << name;
        EXPECT_EQ(sound.channels, 1) << name;
        ASSERT_GT(sound.frequency, 0) << name;
        const auto& samples = sound.samples;
        // Stops the test instead of carrying on, since the steps below divide by the sample count
        // and read the first and last samples. At 44100 Hz a sound needs more than 22050 samples.
        ASSERT_GT(samples.size(), size_t(sound.frequency / 2)) << name << " is shorter than half a second";

        double energy = 0;
        int peak = 0;
        std::vector<int> steps;
        for (size_t i = 0; i < samples.size(); ++i) {
            // Summed as double because a full-scale sample squared is about 1.07 billion, so a
            // 32-bit int total would overflow at the third.
            energy += double(samples[i]) * samples[i];
            peak = std::max(peak, std::abs(int(samples[i])));
            if (i > 0) steps.push_back(std::abs(samples[i] - samples[i - 1]));
        }
        const double rms = std::sqrt(energy / samples.size());
        EXPECT_GT(rms, 1000.0) << name << " is nearly silent";
        // Full scale fails on either side: 32767 itself, and -32768, whose magnitude 32768 still
        // fits the int peak.
        EXPECT_LT(peak, 32767) << name << " clips";
        const int largestStep = *std::max_element(steps.begin(), steps.end());
        // If the largest inner step is 900, a sound ending at 400 may start at -300 (a step of
        // 700) but not at -600 (a step of 1000).
        EXPECT_LE(std::abs(samples.front() - samples.back()), largestStep) << name << " clicks where it loops";
    }
}

// The script prints path, channels, rate and frame count for each file, and the engine's decoded
// values are joined into the same text to compare. The path is the key, so both sides must build
// it alike.
TEST(StrokeSounds, PythonsAiffReaderAgrees) {
    const auto names = allSounds();
    std::string script =
        "import aifc, sys\n"
        "for path in sys.argv[1:]:\n"
        "    with aifc.open(path, 'rb') as f:\n"
        "        print(path + '|' + str(f.getnchannels()) + '|' + str(f.getframerate()) + '|' + str(f.getnframes()))\n";
    std::string arguments;
    for (const auto& name : names) arguments += " " + lumigra::testing::shellQuoted((resourceRoot() / name).string());
    lumigra::testing::TemporaryFolder folder;
    // The unnamed stream closes at the end of this statement, so the script is fully written
    // before Python opens it.
    std::ofstream(folder / "read.py") << script;
    const auto result = lumigra::testing::runCommand("python3 -W ignore " + (folder / "read.py").string() + arguments);
    ASSERT_EQ(result.exitCode, 0) << result.output;

    std::map<std::string, std::string> read;
    std::istringstream lines(result.output);
    for (std::string line; std::getline(lines, line);) {
        const auto bar = line.find('|');
        // Cuts at the first bar only, leaving the three numbers as one string such as
        // "1|44100|88200".
        if (bar != std::string::npos) read[line.substr(0, bar)] = line.substr(bar + 1);
    }
    for (const auto& name : names) {
        EngineDecodedSound sound;
        ASSERT_TRUE(soundDecode(name.c_str(), &sound)) << name;
        // Samples count every channel, so dividing gives the frames that Python reports.
        const auto frames = sound.samples.size() / sound.channels;
        // A path Python never printed yields an empty string here, which cannot match, so an
        // unread file fails too.
        EXPECT_EQ(read[(resourceRoot() / name).string()],
                  std::to_string(sound.channels) + "|" + std::to_string(sound.frequency) + "|" + std::to_string(frames))
            << name;
    }
}
