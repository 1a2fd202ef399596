/*
 * Builds alerts through the AlertUtils factories, shows them over a screen in a test window and
 * works them as a user would, by key press, tap or chosen action. The fixture's present and choose
 * move the frame clock on after each step, so that transitions can run before the checks. Handlers
 * append to local vectors, which shows both what was answered and how often. Silencing an
 * identifier is state kept outside the alert, so it outlasts the alert that set it.
 */
#include "tests/common/KeyPresses.h"
#include "tests/common/ScreenFixture.h"
#include "ui/alerts/AlertUtils.h"
#include "ui/screens/ViewControllerUtils.h"

#include <gtest/gtest.h>

using namespace lumigra;
using namespace lumigra::platform;

namespace {

// Lists the titles in the order the alert holds its actions, which is not the order of the buttons
// on screen.
std::vector<std::string> titles(const AlertController& alert) {
    std::vector<std::string> out;
    for (auto& a : alert.actions()) out.push_back(a->title);
    return out;
}

using lumigra::testing::key;

class AlertTest : public lumigra::testing::ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        openWindow(Rect(0, 0, 800, 600));
    }
    void present(const std::shared_ptr<AlertController>& alert) {
        screen->presentViewController(alert, true);
        advance(0.5);
    }
    // Performs the action with this title directly, without touching its button. A title that
    // matches nothing does nothing, so a misspelt one shows only in the checks that follow.
    void choose(const std::shared_ptr<AlertController>& alert, const std::string& title) {
        for (auto& a : alert->actions())
            if (a->title == title) alert->performAction(a);
        advance(0.5);
    }
};

}  // namespace

TEST_F(AlertTest, FactoriesComposeTheirActions) {
    // A null error still gives a complete alert, with fallback texts and a single OK.
    auto error = AlertUtils::alertControllerWithError(nullptr);
    EXPECT_EQ(error->alertTitle, "Error");
    EXPECT_EQ(error->message, "Unknown");
    EXPECT_EQ(titles(*error), std::vector<std::string>{"OK"});

    std::vector<bool> answers;
    auto cancellable = AlertUtils::alertControllerWithTitle(std::string("Delete?"), std::nullopt, "Delete",
                                                            AlertActionStyle::Destructive,
                                                            [&](bool yes) { answers.push_back(yes); });
    EXPECT_EQ(titles(*cancellable), (std::vector<std::string>{"Delete", "Cancel"}));
    // The confirming action is the preferred one even though its style is destructive, which is
    // why Return deletes below.
    EXPECT_EQ(cancellable->preferredAction(), cancellable->actions()[0]);
    present(cancellable);
    // Two actions sit side by side, the cancel action first.
    auto cancelButton = cancellable->buttonForAction(*cancellable->actions()[1]);
    auto deleteButton = cancellable->buttonForAction(*cancellable->actions()[0]);
    EXPECT_LT(cancelButton->frame().origin.x, deleteButton->frame().origin.x);
    EXPECT_EQ(cancelButton->frame().origin.y, deleteButton->frame().origin.y);
    // Return chooses the preferred action once; the alert closes before the handler runs.
    window->sendKeyPress(key(0x28, "\r"));
    // Sent before the clock moves on, while the first press is still being dealt with. If it were
    // handled too, answers would hold two entries.
    window->sendKeyPress(key(0x28, "\r"));
    FrameClock::shared().advance(0.5);
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_EQ(screen->presentedViewController(), nullptr);

    // An identifier with no prebuilt alert gives null, so callers must check the result.
    EXPECT_FALSE(AlertUtils::alertControllerWithIdentifier("NoSuchAlert", {}));
}

TEST_F(AlertTest, ChoosingDontDisplayAgainSilencesAnIdentifiedAlertForGood) {
    std::vector<bool> answers;
    auto alert = AlertUtils::alertControllerWithIdentifier("AlertIdentifierFingerActionNothing",
                                                           [&](bool yes) { answers.push_back(yes); });
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->alertTitle, "Pencil connected and finger is set not to draw");
    EXPECT_EQ(titles(*alert), (std::vector<std::string>{"Open Settings", "Cancel", "Don't display again"}));
    present(alert);
    choose(alert, "Don't display again");
    // Silencing counts as neither yes nor no: the handler is not called at all.
    EXPECT_TRUE(answers.empty());
    // The same call that built the alert above now returns null, so callers meet null for known
    // identifiers too.
    EXPECT_FALSE(AlertUtils::alertControllerWithIdentifier("AlertIdentifierFingerActionNothing", {}));
}

TEST_F(AlertTest, TextFieldAlertSelectsTheProposedTextAndPassesWhatWasTyped) {
    // An expected value of nullopt means that the handler must not run, which differs from an
    // empty string, the result of confirming a cleared field.
    struct Case { std::vector<KeyPress> keys; std::optional<std::string> expected; const char* chosen; };
    for (auto& [keys, expected, chosen] : std::vector<Case>{
             {{key(0x0B, "H"), key(0x0C, "i")}, "Hi", "Rename"},
             {{key(0x2A)}, "", "Rename"},
             {{key(0x0B, "H")}, std::nullopt, "Cancel"},
         }) {
        SCOPED_TRACE(chosen);
        std::vector<std::optional<std::string>> received;
        auto alert = AlertUtils::alertControllerWithTitle(std::string("Rename"), std::nullopt,
                                                          std::string("Drawing 1"), std::string("Name"), "Rename",
                                                          [&](const std::optional<std::string>& t) { received.push_back(t); });
        EXPECT_EQ(titles(*alert), (std::vector<std::string>{"Rename", "Cancel"}));
        present(alert);
        auto field = alert->textFields().front();
        ASSERT_TRUE(field->isEditing());
        // The proposed "Drawing 1" has nine characters and all are selected. That is why typing H
        // and i gives "Hi" and not "Drawing 1Hi", and why one deleting key empties the field.
        EXPECT_EQ(field->selectedRange(), (TextRange{0, 9}));
        for (auto& k : keys) window->sendKeyPress(k);
        choose(alert, chosen);
        if (expected) EXPECT_EQ(received, std::vector<std::optional<std::string>>{expected});
        else EXPECT_TRUE(received.empty());
    }
}

TEST_F(AlertTest, AddedViewsKeepClearOfTheButtonsAndTheAuxiliaryButtonTakesTouchesOutsideTheBox) {
    auto alert = AlertUtils::alertControllerWithTitle(std::string("Exporting"), std::nullopt, {});
    auto progress = AlertUtils::addProgressView(*alert);
    AlertUtils::addDisableButtonWithIdentifier(*alert, "export");
    present(alert);
    auto box = alert->view();
    // Frames are compared next, so pending layout has to be done first.
    window->layoutIfNeeded();
    // The lowest 44 units of the box stay free for the buttons: in a box 200 high the progress
    // view would end at 156.
    EXPECT_DOUBLE_EQ(box->bounds().maxY() - progress->frame().maxY(), 44);
    EXPECT_EQ(AlertUtils::identifier(*alert), "export");

    auto button = alert->alertView()->auxiliaryButton();
    ASSERT_TRUE(button);
    // The button starts 10 units below the box, outside its bounds, so a touch there arrives only
    // if the alert looks for it beyond its own box.
    EXPECT_DOUBLE_EQ(button->frame().minY(), box->bounds().maxY() + 10);
    // The button's centre is in the box's coordinates, while the tap is given in the window's.
    auto below = box->convertPointTo(button->center(), window.get());
    tap(below);
    FrameClock::shared().advance(0.5);
    EXPECT_EQ(screen->presentedViewController(), nullptr);
    EXPECT_FALSE(AlertUtils::alertControllerWithIdentifier("export", {}));  // not prebuilt either way
    // The silencing record is asked directly, since the null result above would be the same
    // without it.
    EXPECT_TRUE(AlertUtils::silencing().isDisabled("export"));
}
