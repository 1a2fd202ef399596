#include "EngineTestHost.h"

#include "engine/sound/Sound.h"

#include "../sound/SoundFiles.h"

namespace {

// The canvas owns its sound device and the stroke sounds played on it; destroying the
// canvas releases every sound (the one of a stroke in progress too) before the device.
class CanvasSound : public lumigra::testing::DocumentsFixture {};

TEST_F(CanvasSound, SoundsAreReleasedBeforeTheirDevice) {
    sound_test::writeSoundFile(folder / "stroke.wav", sound_test::sawTooth(4000), 1, 22050);
    ASSERT_NE(canvas->soundDevice, nullptr);
    EngineSound* sound = soundCreate(canvas->soundDevice, "stroke.wav", nullptr, 500, 3000);
    ASSERT_NE(sound, nullptr);
    canvas->fingerSound = sound;
    canvas->stylusSound = soundRetain(sound);  // one sound in both slots is released once
    canvas->strokeSound = soundRetain(sound);
    soundBegin(canvas->strokeSound, 0, 0, 0);
    EXPECT_EQ(canvas->soundDevice->sources.size(), 1u);
    canvasDrawFrame(canvas);  // the clock steps the device's sources
    // TearDown destroys the canvas: the stroke sound and the tool sounds go first.
}

TEST_F(CanvasSound, SoundNamesAreResourceNames) {
    sound_test::writeSoundFile(folder / "inside.wav", sound_test::sawTooth(100), 1, 22050);
    EngineDecodedSound decoded;
    EXPECT_TRUE(soundDecode("inside.wav", &decoded));
    EXPECT_FALSE(soundDecode((folder / "inside.wav").c_str(), &decoded)) << "absolute paths are refused";
    EXPECT_FALSE(soundDecode("../inside.wav", &decoded));
}

}  // namespace
