// The stylus in use: the first pen a window sees makes it current and preferred, a
// hovering pen turns the cursor's pressure off, and each change is announced once.

#include "app/preferences/Preferences.h"
#include "app/stylus/Stylus.h"
#include "app/stylus/StylusesManager.h"
#include "platform/view/core/PencilWatch.h"

#include "common/TestHome.h"

#include <gtest/gtest.h>

namespace lumigra {
namespace {

using platform::PencilWatch;

// The manager, the pencil watch and the preferences are shared by the whole process, so each test
// starts by resetting them; the two observers then record what the manager announces during the
// test.
class StylusesTest : public testing::PrivateHomeTest {
protected:
    void SetUp() override {
        PrivateHomeTest::SetUp();
        Preferences::reloadForTesting();
        PencilWatch::shared().resetForTesting();
        manager.resetForTesting();
        // The observers are added after the resets, so an announcement made by a reset would not
        // end up in the counts the tests compare.
        stylusChanges = center().addObserver(StylusesManager::kStylusDidChange, nullptr, [this](const auto& note) {
            // A note without an identifier gives a null pointer here and is recorded as "(none)",
            // which lets a test tell a cleared stylus from a named one.
            const auto* identifier = note.template info<std::string>(StylusesManager::kStylusIdentifierKey);
            stylusNotes.push_back(identifier ? *identifier : "(none)");
        });
        actionChanges = center().addObserver(StylusesManager::kFingerActionDidChange, nullptr,
                                             [this](const auto&) { ++actionNotes; });
    }
    static platform::NotificationCenter& center() { return platform::NotificationCenter::defaultCenter(); }
    static platform::Value preference(const char* identifier) {
        return Preference::preferenceWithIdentifier(identifier)->value();
    }

    StylusesManager& manager = StylusesManager::sharedManager();
    platform::NotificationObserver stylusChanges, actionChanges;
    std::vector<std::string> stylusNotes;
    int actionNotes = 0;
};

TEST_F(StylusesTest, TheFirstPenMakesTheStylusCurrentAndAHoveringPenTurnsTheCursorPressureOff) {
    // Both values differ from what the pen should leave behind, so the later checks can see a
    // change: "wacom" has to become "apple", and 0.4 has to survive a touch and fall to 0 on
    // hover.
    Preference::preferenceWithIdentifier("stylus-cursor-pressure")->setValue(platform::Value(0.4));
    Preference::preferenceWithIdentifier("stylus-preferred")->setValue(platform::Value("wacom"));
    EXPECT_FALSE(manager.currentStylusIdentifier());

    // A touching pen: connected, not hovering.
    PencilWatch::shared().sawPencil(false);
    // The second sighting of the same pen must not announce again: the list below holds a single
    // "apple".
    PencilWatch::shared().sawPencil(false);
    EXPECT_TRUE(PencilWatch::shared().isPencilConnected());
    EXPECT_FALSE(PencilWatch::shared().featuresHover());
    EXPECT_EQ(manager.currentStylusIdentifier(), "apple");
    EXPECT_EQ(manager.preferredStylusIdentifier(), "apple");
    EXPECT_EQ(stylusNotes, std::vector<std::string>{"apple"});
    EXPECT_DOUBLE_EQ(preference("stylus-cursor-pressure").doubleValue(), 0.4);

    // Hovering, once.
    PencilWatch::shared().sawPencil(true);
    EXPECT_TRUE(PencilWatch::shared().featuresHover());
    EXPECT_DOUBLE_EQ(preference("stylus-cursor-pressure").doubleValue(), 0);

    // Setting what is current announces nothing; clearing announces without an identifier.
    manager.setCurrentStylusIdentifier(std::string("apple"));
    manager.setCurrentStylusIdentifier(std::nullopt);
    // Three calls could have added notes since the first "apple": the hover, the repeated
    // identifier and the clearing. Only the clearing did.
    EXPECT_EQ(stylusNotes, (std::vector<std::string>{"apple", "(none)"}));
}

TEST_F(StylusesTest, PreferencesAreReadWithTheirRulesAndFingerActionsAnnounceChangesOnly) {
    // A desktop's mouse keeps painting when a pen shows up, unless the user says otherwise.
    EXPECT_EQ(manager.currentFingerAction(), "Tool without pressure");
    // This sets the value already in force, so the count stays at 0; "Eraser" then differs and
    // raises it to 1.
    manager.setCurrentFingerAction("Tool without pressure");
    EXPECT_EQ(actionNotes, 0);
    manager.setCurrentFingerAction("Eraser");
    EXPECT_EQ(actionNotes, 1);
    EXPECT_EQ(preference("stylus-finger-action").asString() ? *preference("stylus-finger-action").asString() : "",
              "Eraser");

    // The preference accepts an unknown identifier, but the manager reads it back as no preferred
    // stylus.
    Preference::preferenceWithIdentifier("stylus-preferred")->setValue(platform::Value("quill"));
    EXPECT_FALSE(manager.preferredStylusIdentifier());

    const auto& styluses = Stylus::allStyluses();
    ASSERT_EQ(styluses.size(), StylusesManager::supportedStylusIdentifiers().size());
    // The two lists must agree in order as well as in length, because they are compared position
    // by position.
    for (std::size_t i = 0; i < styluses.size(); ++i)
        EXPECT_EQ(styluses[i]->identifier(), StylusesManager::supportedStylusIdentifiers()[i]);
    // A stylus built from a property list with the unknown identifier "x" counts as adaptive,
    // while the third of the built-in ones does not.
    EXPECT_TRUE(Stylus::stylusWithPropertyList({{"identifier", platform::Value("x")}})->isAdaptive());
    EXPECT_FALSE(styluses[2]->isAdaptive());
}

}  // namespace
}  // namespace lumigra
