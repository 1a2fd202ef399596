// Settings and keychain files that cannot be read at start-up: each is set aside beside
// itself, the app goes on with defaults, and one alert names every file and where it
// went, once.

#include "main/launch/DamagedFilesAlert.h"

#include "common/HostileFiles.h"
#include "common/QtApplication.h"
#include "common/TestHome.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/SetAsideFiles.h"
#include "platform/view/alerts/AlertController.h"
#include "platform/view/animation/FrameClock.h"
#include "platform/view/core/Window.h"
#include "documents/support/DocumentTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>

namespace lumigra {
namespace {

namespace fs = std::filesystem;

// Works on real files in a private home. The notes about files set aside are kept for the whole
// process until they are taken, so each test starts by emptying them.
class DamagedFilesAlertTest : public testing::PrivateHomeTest {
protected:
    void SetUp() override {
        PrivateHomeTest::SetUp();
        testing::ensureQtApplication();
        // The result is dropped on purpose: a note left from earlier would otherwise turn up in
        // this test's alert or count.
        platform::SetAsideFiles::takeNotes();
    }
    // Makes the missing folders and replaces a file already there. The stream is a temporary, so
    // it is closed and the text is on disk when this returns. Binary mode keeps the bytes as
    // given.
    static void write(const fs::path& file, const std::string& text) {
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
};

// Follows two damaged files and one sound one through a start: the check moves the damaged ones,
// the alert reports them, and a second start stays silent.
TEST_F(DamagedFilesAlertTest, DamagedSettingsAndKeychainAreSetAsideAndSaidOnce) {
    const fs::path settingsFolder = platform::AppPaths::configDirectory();
    const fs::path keychainFolder = fs::path(platform::AppPaths::stateDirectory()) / "keychain";
    // Built from the domain's own name, so it is the file the standard defaults use; the message
    // below expects it as com.nimbrel.lumigra.plist.
    const auto settings = settingsFolder / (std::string(platform::UserDefaults::kStandardDomain) + ".plist");
    const auto gallery = keychainFolder / "com.nimbrel.lumigra.gallery.plist";
    const auto sound = keychainFolder / "other.plist";
    // Nesting that would overflow the stack, and a file cut short.
    write(settings, testing::deepListBehindDoctype());
    write(gallery, "<plist><dict><key>token");
    // The control: complete and readable, in the same folder as the damaged keychain file. It must
    // be neither moved nor mentioned.
    write(sound, "<plist><dict><key>token</key><string>kept</string></dict></plist>");
    // Comes after the writes, so that settings already held in memory do not stand in for the
    // damaged file.
    platform::UserDefaults::resetStandard();

    DamagedFilesAlert::checkStoredFiles();
    // The suffix is added to the whole name, giving "x.plist.damaged" for "x.plist", and the old
    // path has to be free afterwards.
    for (const auto& damaged : {settings, gallery}) {
        EXPECT_FALSE(fs::exists(damaged)) << damaged;
        EXPECT_TRUE(fs::exists(fs::path(damaged.string() + ".damaged"))) << damaged << " kept for inspection";
    }
    EXPECT_TRUE(fs::exists(sound)) << "a sound keychain file stays where it is";
    EXPECT_TRUE(platform::UserDefaults::standard().dictionaryRepresentation().empty()) << "started with defaults";

    auto window = platform::Window::create(platform::Rect(0, 0, 800, 600));
    window->makeKeyAndVisible();
    auto root = platform::ViewController::make<platform::ViewController>();
    window->setRootViewController(root);
    int dismissed = 0;
    // The alert is returned at once but appears over several frames, so the loop below ticks the
    // clock until it has fully arrived and can be answered.
    auto alert = DamagedFilesAlert::presentAlert(*root, [&] { ++dismissed; });
    ASSERT_TRUE(alert);
    ASSERT_TRUE(testing::pumpUntil([&] {
        platform::FrameClock::shared().tick();
        return root->presentedViewController() == alert && !alert->isBeingPresented();
    }));
    EXPECT_EQ(alert->alertTitle, "Some files were damaged");
    ASSERT_TRUE(alert->message);
    const std::string& message = *alert->message;
    // Each sentence is looked for on its own, which leaves their order and the text between them
    // open. The folder is part of each file's sentence, because the two files lie in different
    // places.
    for (const std::string& said :
         {"The settings file (com.nimbrel.lumigra.plist) could not be read and was set aside as "
          "\"com.nimbrel.lumigra.plist.damaged\" in " + settingsFolder.string(),
          "The keychain file (com.nimbrel.lumigra.gallery.plist) could not be read and was set aside as "
          "\"com.nimbrel.lumigra.gallery.plist.damaged\" in " + keychainFolder.string(),
          std::string("Lumigra started with defaults.")})
        EXPECT_NE(message.find(said), std::string::npos) << said << "\nnot in: " << message;
    EXPECT_EQ(message.find("other.plist"), std::string::npos) << message;

    ASSERT_EQ(alert->actions().size(), 1u);
    // The alert has a single button. Pressing it closes the alert and runs the callback, which
    // must have been called once by the time nothing is presented.
    alert->performAction(alert->actions()[0]);
    ASSERT_TRUE(testing::pumpUntil([&] {
        platform::FrameClock::shared().tick();
        return !root->presentedViewController();
    }));
    EXPECT_EQ(dismissed, 1);

    // Said once: the next start finds nothing new to set aside and says nothing.
    platform::UserDefaults::resetStandard();
    DamagedFilesAlert::checkStoredFiles();
    // With no notes left there is no alert: the result is null and the callback is not run, so the
    // count stays at 1. A caller that goes on from the callback has to handle the null itself.
    EXPECT_FALSE(DamagedFilesAlert::presentAlert(*root, [&] { ++dismissed; }));
    EXPECT_EQ(dismissed, 1);
}

// The note takes the language chosen when it is shown, not when the file was set aside
// (the settings naming the language may be the file set aside).
TEST_F(DamagedFilesAlertTest, TheNoteReadsInTheLanguageChosenWhenShown) {
    const fs::path folder = platform::AppPaths::configDirectory();
    const auto settings = folder / "damaged.plist";
    write(settings, "<plist><dict><key>token");
    // Called directly, before French is chosen. The third argument, the reason, does not appear in
    // the note expected below.
    platform::SetAsideFiles::setAside(settings, "The settings file", "cut short");
    // Set between setting the file aside and taking the notes. A French note therefore shows that
    // the words are chosen when the notes are taken.
    platform::Bundle::setPreferredLanguages(std::vector<std::string>{"fr"});
    const auto notes = platform::SetAsideFiles::takeNotes();
    // Put back before the assertions, since a failing ASSERT leaves the test at once and would
    // keep French for the tests after it.
    platform::Bundle::setPreferredLanguages(std::nullopt);
    ASSERT_EQ(notes.size(), 1u);
    // The whole note is compared, including the no-break spaces inside the quotation marks and
    // before the semicolon, so a plain space there would fail.
    EXPECT_EQ(notes[0], "Le fichier des réglages (damaged.plist) n’a pas pu être lu et a été mis de côté sous le nom "
                        "«\u00a0damaged.plist.damaged\u00a0» dans " + folder.string() +
                            "\u00a0; Lumigra a démarré avec les réglages par défaut.");
}

}  // namespace
}  // namespace lumigra
