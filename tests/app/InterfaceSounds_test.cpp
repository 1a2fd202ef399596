// Interface sounds: played by name only while sounds are on, at the chosen volume; an
// unknown name plays nothing; the platform player really starts the generated sounds.

#include "app/preferences/Preferences.h"
#include "app/sound/AudioManager.h"
#include "platform/audio/InterfaceSoundPlayer.h"
#include "platform/foundation/Bundle.h"
#include "ui/views/ButtonExtensions.h"

#include "common/TestHome.h"

#include <gtest/gtest.h>

#include <future>

namespace lumigra {
namespace {

class InterfaceSoundsTest : public testing::PrivateHomeTest {
protected:
    // The manager is shared between tests, so each test puts its own recording function in place
    // and no real sound is started through it.
    void SetUp() override {
        PrivateHomeTest::SetUp();
        Preferences::reloadForTesting();
        manager.player = [this](const std::string& path, double gain) { played.push_back({path, gain}); };
    }
    void TearDown() override {
        // The function given in SetUp captures this fixture, which the shared manager outlives;
        // left in place, a later sound would write to a destroyed list.
        manager.player = nullptr;
        PrivateHomeTest::TearDown();
    }
    static void set(const char* identifier, platform::Value value) {
        Preference::preferenceWithIdentifier(identifier)->setValue(value);
    }

    AudioManager& manager = AudioManager::sharedManager();
    std::vector<std::pair<std::string, double>> played;
};

TEST_F(InterfaceSoundsTest, SoundsPlayByNameOnlyWhileTheyAreOnAtTheChosenVolume) {
    set("sound-volume", platform::Value(0.5));
    manager.playSoundNamed("Send01");
    manager.playSoundNamed("no such sound");
    // One entry after two calls: the known name was played and the unknown one dropped. An ASSERT,
    // because the next lines read played[0].
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].first, platform::Bundle::main().path() + "/sounds/interface/Send01.aiff");
    EXPECT_DOUBLE_EQ(played[0].second, 0.5);

    set("play-audio", platform::Value(false));
    manager.playSoundNamed("Send01");
    EXPECT_EQ(played.size(), 1u);
}

TEST_F(InterfaceSoundsTest, EveryNamedSoundIsThereAndThePlayerStartsIt) {
    auto& player = platform::InterfaceSoundPlayer::shared();
    for (const char* name : {"wind 3s1", "swipe 01 low", "swipe 02", "nope02", "Paper.trash.s", "clic03", "xerox02ok",
                             "Recording_Beep", "Send01"}) {
        SCOPED_TRACE(name);
        auto path = platform::Bundle::main().pathForResource(name, "aiff", "sounds/interface");
        ASSERT_TRUE(path);
        std::promise<bool> started;
        // The callback fills a promise local to this turn of the loop. Waiting in get() keeps the
        // promise alive until the answer is in; a callback that never came would hang the test.
        player.play(*path, 0.2, [&](bool ok) { started.set_value(ok); });
        EXPECT_TRUE(started.get_future().get());
    }
    EXPECT_GE(player.playingCount(), 1u);  // the three-second wind at least
    std::promise<bool> refused;
    // A property list is no sound, yet the callback must still come, with false, or get() would
    // block.
    player.play(platform::Bundle::main().path() + "/Info.plist", 1, [&](bool ok) { refused.set_value(ok); });
    EXPECT_FALSE(refused.get_future().get());
    player.terminate();
    EXPECT_EQ(player.playingCount(), 0u);
}

}  // namespace
}  // namespace lumigra
