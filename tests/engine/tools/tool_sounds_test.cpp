/*
 * Checks which sound objects the finger and stylus slots hold after calls that name different
 * paths and slot masks. The fixture writes two sound files into a folder, and the test shares one
 * sound, replaces it in one slot, then clears both.
 */
#include "../core/EngineTestHost.h"
#include "../sound/SoundFiles.h"

#include "engine/tools/CanvasTools.h"

#include <optional>

namespace {

class ToolSounds : public lumigra::testing::CanvasFixture {
protected:
    void SetUp() override {
        CanvasFixture::SetUp();
        folder.emplace();
        first = sound_test::writeSoundFile(*folder / "first.wav", sound_test::sawTooth(4000), 1, 44100);
        second = sound_test::writeSoundFile(*folder / "second.wav", sound_test::sawTooth(3000), 1, 44100);
    }
    void TearDown() override {
        // The canvas fixture is torn down while the folder with its sound files still exists.
        CanvasFixture::TearDown();
        folder.reset();
    }
    std::optional<sound_test::ResourceFolder> folder;
    std::string first, second;
};

TEST_F(ToolSounds, ASharedSoundStaysWithTheSlotThatKeepsIt) {
    canvasSetToolSounds(canvas, first.c_str(), nullptr, kToolSlotFinger | kToolSlotStylus);
    EngineSound* shared = canvas->fingerSound;
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(canvas->stylusSound, shared) << "one sound for both slots";

    // Only the finger bit is set, so the stylus slot must keep the same pointer although its path
    // is passed as well.
    canvasSetToolSounds(canvas, second.c_str(), first.c_str(), kToolSlotFinger);
    EXPECT_NE(canvas->fingerSound, nullptr);
    EXPECT_NE(canvas->fingerSound, shared);
    EXPECT_EQ(canvas->stylusSound, shared);

    canvasSetToolSounds(canvas, nullptr, nullptr, kToolSlotFinger | kToolSlotStylus);
    EXPECT_EQ(canvas->fingerSound, nullptr) << "no paths, no sound";
    EXPECT_EQ(canvas->stylusSound, nullptr);
}

}  // namespace
