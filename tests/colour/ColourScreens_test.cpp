// The colour editor and the palettes screen headless, with their pictures.

#include "app/coredata/CoreDataManager.h"
#include "colour/editor/ColorEditorPages.h"
#include "colour/editor/ColorViewController.h"
#include "colour/model/ColorConversions.h"
#include "colour/palettes/ColorPalettesViewController.h"
#include "colour/storage/ColorPalette.h"
#include "platform/view/input/KeyInput.h"
#include "support/ColourFixture.h"

#include <gtest/gtest.h>

using namespace lumigra;
using namespace lumigra::testing;
using platform::Color;

namespace {

// Drives the colour editor and the palettes screen through their own methods, handlers, touches
// and key presses, then checks what each reports or shows. Colours are compared as hex strings, so
// a failure reads as a colour code. The editor tests catch results in the completion, cancellation
// and edition handlers. The palettes test sets the screen's rows beside a fresh fetch from the
// store, so a change that was shown but not saved makes the two differ.
std::string screenHexOf(const Color& c) { return colorHexString(c); }

struct ColourScreens : ColourTest {
    void SetUp() override {
        ColourTest::SetUp();
        // The entity is registered before the shared manager is reset, so the manager the test
        // goes on to use is set up with ColorPalette known.
        ColorPalette::registerEntity();
        CoreDataManager::resetSharedManager();
    }
    void TearDown() override {
        // Runs before the base teardown, the reverse of SetUp, so the manager is let go while the
        // canvas and the drawing still exist.
        CoreDataManager::resetSharedManager();
        ColourTest::TearDown();
    }
    // The stored visible palettes as the store has them, newest first.
    std::vector<std::vector<std::string>> storedPalettes() {
        std::vector<std::vector<std::string>> out;
        // A context of its own sees only what was saved.
        auto context = platform::ObjectContext::make(platform::ObjectContext::ConcurrencyType::MainQueue,
                                                     CoreDataManager::sharedManager().persistentContainer());
        const auto palettes = context->fetchAs<ColorPalette>(ColorPalette::fetchVisibleRequest());
        for (const auto& palette : *palettes) {
            std::vector<std::string> hexes;
            for (const auto& c : palette->colors()) hexes.push_back(screenHexOf(c));
            out.push_back(hexes);
        }
        return out;
    }
    std::vector<std::vector<std::string>> shownPalettes(ColorPalettesViewController& screen) {
        std::vector<std::vector<std::string>> out;
        // Starts at row 1, so row 0 stays out of the comparison with the store. With rows() empty
        // the loop does not run and the result is empty.
        for (std::size_t i = 1; i < screen.rows().size(); ++i) {
            std::vector<std::string> hexes;
            for (const auto& c : screen.rows()[i]->colors()) hexes.push_back(screenHexOf(c));
            out.push_back(hexes);
        }
        return out;
    }
};

}  // namespace

TEST_F(ColourScreens, EditorActionsKeysAndTheRGBPage) {
    const struct {
        unsigned actions;
        // Expected titles of the left and right buttons. A single action takes the right button
        // and leaves the left title empty, while 3 offers both.
        const char *left, *right;
        // With both actions offered the default is 1, the right button's Modify, not Add, which is
        // 2.
        int returnAction;  // 0: cancelled
    } table[] = {{3, "Add", "Modify", 1}, {2, "", "Add", 2}, {1, "", "Modify", 1}, {0, "", "", 0}};
    for (const auto& row : table) {
        SCOPED_TRACE(row.actions);
        auto [left, right] = ColorViewController::actionButtons(row.actions);
        EXPECT_EQ(left.title, row.left);
        EXPECT_EQ(right.title, row.right);
        auto editor = ColorViewController::colorViewControllerWithColor(Color::rgb(1, 0.5, 0), row.actions);
        int completed = 0, cancelled = 0;
        unsigned action = 0;
        editor->completionHandler = [&](const Color&, unsigned a) { ++completed, action = a; };
        editor->cancellationHandler = [&] { ++cancelled; };
        editor->performDefaultAction();
        editor->cancel();  // a second ending does nothing
        // The sum covers both ways to end: 0 would mean the editor never ended, 2 that cancel()
        // ended it again.
        EXPECT_EQ(completed + cancelled, 1);
        EXPECT_EQ(row.returnAction ? int(action) : 0, row.returnAction);
    }

    auto editor = ColorViewController::colorViewControllerWithColor(Color::rgb(1, 0.5, 0), ColorActionAdd | ColorActionModify);
    auto window = showInWindow(editor, {600, 640});
    int editions = 0;
    editor->editionHandler = [&](const Color&) { ++editions; };
    render(*editor->view(), "editor-hsb");
    editor->flip();
    auto page = std::dynamic_pointer_cast<ColorRGBPage>(editor->currentPage());
    // Stops the test here if flip() led to another kind of page, as the cast then gives null and
    // the lines below would dereference it.
    ASSERT_TRUE(page);
    EXPECT_EQ(page->hexField()->text(), "#ff8000");
    // Field 1 is green: 0.5 * 255 = 127.5, rounded up to 128, which is the 80 in the hex code
    // above.
    EXPECT_EQ(page->field(1)->text(), "128");
    render(*editor->view(), "editor-rgb");

    page->field(0)->setText("300");
    // setText only fills the field, so the end of editing is reported by hand. 300 is above the
    // channel range and is cut to 255.
    page->channelFieldDidEndEditing(0);
    EXPECT_EQ(page->field(0)->text(), "255");
    // Text without a number is read as 0 instead of being refused, unlike the bad hex code further
    // down.
    page->field(2)->setText("blue");
    page->channelFieldDidEndEditing(2);
    EXPECT_EQ(page->field(2)->text(), "0");
    // The leading # may be left out.
    page->hexField()->setText("00ff00");
    page->hexFieldDidEndEditing();
    EXPECT_EQ(screenHexOf(editor->color()), "#00ff00");
    page->hexField()->setText("no colour");
    page->hexFieldDidEndEditing();
    EXPECT_EQ(page->hexField()->text(), "no colour");  // left as typed, nothing changed
    EXPECT_EQ(screenHexOf(editor->color()), "#00ff00");
    // One edition each for the red field, the blue field and the valid hex code. The first two
    // count although red was already 255 and blue 0; the refused hex code adds none.
    EXPECT_EQ(editions, 3);
    // Goes back to the colour the editor was opened with, not to the one before the last edit.
    editor->resetColor();
    EXPECT_EQ(screenHexOf(editor->color()), "#ff8000");

    // A grey shows hue 0 on the HSB page.
    editor->setColor(Color::grey(0.5));
    // The second flip returns to the first page, so the editor goes back and forth between the
    // two.
    editor->flip();
    auto hsb = std::dynamic_pointer_cast<ColorHSLPage>(editor->currentPage());
    ASSERT_TRUE(hsb);
    EXPECT_EQ(hsb->huePicker()->hue(), 0);
    EXPECT_EQ(hsb->fieldPicker()->saturation(), 0);
}

TEST_F(ColourScreens, ReturnOrAnActionWhileTypingAHexCodeEndsWithTheTypedColour) {
    // The window offers Return to the editor's key commands before the field sees it.
    for (const bool byKey : {true, false}) {
        SCOPED_TRACE(byKey ? "Return" : "Add");
        // Starts from black, so an ending that ignored the typed text would report #000000.
        auto editor = ColorViewController::colorViewControllerWithColor(Color::black(), ColorActionAdd | ColorActionModify);
        auto window = showInWindow(editor, {600, 640});
        std::string ended;
        unsigned action = 0;
        editor->completionHandler = [&](const Color& c, unsigned a) { ended = screenHexOf(c), action = a; };
        editor->flip();
        auto page = std::dynamic_pointer_cast<ColorRGBPage>(editor->currentPage());
        ASSERT_TRUE(page);
        // The field stays in editing and hexFieldDidEndEditing() is not called here: the ending
        // itself has to take in the typed text.
        ASSERT_TRUE(page->hexField()->beginEditing());
        page->hexField()->setText("#2e7d32");
        if (byKey) {
            platform::KeyPress press;
            press.keyCode = 0x28;
            press.characters = press.charactersIgnoringModifiers = "\r";
            // Sent to the window, not to the editor, so the key takes the route described above;
            // true means that it was handled.
            EXPECT_TRUE(window->sendKeyPress(press));
        } else {
            editor->dismissWithAction(ColorActionAdd);
        }
        EXPECT_EQ(ended, "#2e7d32");
        // Return picks Modify, the default when both actions are offered, while the other pass
        // asks for Add by name.
        EXPECT_EQ(action, byKey ? ColorActionModify : ColorActionAdd);
    }
}

TEST_F(ColourScreens, HueStripTapAnimatesToTheTappedHueAndRefusesTouchesMeanwhile) {
    auto editor = ColorViewController::colorViewControllerWithColor(Color::hsb(0.2, 1, 1), ColorActionAdd);
    auto window = showInWindow(editor, {600, 640});
    auto page = std::dynamic_pointer_cast<ColorHSLPage>(editor->currentPage());
    auto strip = page->huePicker();
    const double width = strip->bounds().size.width;
    auto touch = std::make_shared<platform::Touch>();
    touch->window = window;
    touch->view = strip;
    platform::Event event;
    event.allTouches = {touch};
    // A tap 90 points right of the middle moves the hue from 0.2 to 0.3, so 900 points make a
    // whole turn. The null target asks for window coordinates, which windowLocation needs.
    const platform::Point origin = strip->convertPointTo({width / 2 + 90, 10}, nullptr);
    touch->windowLocation = origin;
    touch->phase = platform::TouchPhase::Began;
    strip->touchesBegan({touch}, event);
    // The event holds this same touch object, so the new phase shows there too. Began and Ended at
    // one place make a tap.
    touch->phase = platform::TouchPhase::Ended;
    strip->touchesEnded({touch}, event);
    EXPECT_TRUE(strip->isAnimating());
    EXPECT_FALSE(strip->beginTracking(*touch, event));
    // The fixture puts the clock on virtual time, so the strip stays in mid-animation until this
    // step; 0.3 here is seconds, not the hue.
    platform::FrameClock::shared().advance(0.3);
    EXPECT_FALSE(strip->isAnimating());
    EXPECT_NEAR(strip->hue(), 0.3, 1e-9);
    EXPECT_NEAR(hsbOfColor(editor->color()).hue, 0.3, 1e-3);
    // Dragging a whole turn comes back to the same hue.
    strip->translateBy(900);
    EXPECT_NEAR(strip->hue(), 0.3, 1e-9);
}

TEST_F(ColourScreens, PalettesScreenAppliesSavesAndDeletesWithTheListInStepWithTheStore) {
    auto screen = ColorPalettesViewController::colorPalettesViewController(canvas);
    auto window = showInWindow(screen, {700, 900});
    const std::size_t seeded = screen->persistentPalettes().size();
    // The steps below pick the second palette and later delete down to one, so there must be
    // several to begin with.
    ASSERT_GE(seeded, 3u);
    EXPECT_EQ(screen->currentPalette(), screen->temporaryPalette());
    EXPECT_EQ(screen->actionButton()->currentTitle(), "Save");
    EXPECT_TRUE(screen->actionButton()->isEnabled());  // the drawing's colours are not stored yet
    render(*screen->view(), "palettes");

    // Saving: the new palette tops the list, in the store too; Save is no longer offered.
    screen->save();
    EXPECT_EQ(screen->persistentPalettes().size(), seeded + 1);
    EXPECT_FALSE(screen->currentOptions() & ColorPalettesOptionSave);
    EXPECT_FALSE(screen->actionButton()->isEnabled());
    // The fixture passes white, black, red and blue through sortedUniqueColors; the saved palette
    // has red and blue ahead of white and black.
    EXPECT_EQ(shownPalettes(*screen).front(), (std::vector<std::string>{"#e53935", "#1e88e5", "#ffffff", "#000000"}));
    EXPECT_EQ(shownPalettes(*screen), storedPalettes());

    // Picking a stored palette applies it to the drawing at once.
    screen->selectItem(1, 1);
    EXPECT_EQ(screen->actionButton()->currentTitle(), "Load");
    EXPECT_TRUE(screen->trashButton()->isEnabled());
    EXPECT_EQ(canvas->doc->colors().size(), screen->persistentPalettes()[1]->colors().size());

    // Deleting it (a system palette: hidden) keeps the drawing's colours; list and store agree.
    const auto colours = canvas->doc->colors().size();
    screen->trash();
    EXPECT_EQ(screen->persistentPalettes().size(), seeded);
    // With the chosen palette gone, the screen falls back to the temporary one.
    EXPECT_EQ(screen->currentPalette(), screen->temporaryPalette());
    EXPECT_EQ(canvas->doc->colors().size(), colours);
    EXPECT_EQ(shownPalettes(*screen), storedPalettes());

    // Unsaved working colours: leaving them asks first; "Save" keeps them.
    screen->create();
    EXPECT_EQ(canvas->doc->colors().size(), 2u);
    bool asked = false;
    screen->askToSave = [&](std::function<void(bool)> answer) {
        asked = true;
        answer(true);
    };
    // Read before the selection below, since leaving the working colours may save them. The
    // question is expected only if these two colours are not stored yet.
    const bool whiteAndBlackStored = !screen->needsSave();
    screen->selectItem(1, 0);
    EXPECT_EQ(asked, !whiteAndBlackStored);
    EXPECT_EQ(shownPalettes(*screen), storedPalettes());

    // The last listed palette cannot be deleted.
    screen->askToSave = [](std::function<void(bool)> answer) { answer(false); };
    while (screen->persistentPalettes().size() > 1) {
        screen->selectItem(1, 0);
        screen->trash();
    }
    // Deleting leaves the temporary palette current, so the remaining one has to be picked again
    // before its trash button is checked.
    screen->selectItem(1, 0);
    EXPECT_FALSE(screen->trashButton()->isEnabled());
    // Called directly, past the disabled button: trash() itself must refuse as well.
    screen->trash();
    EXPECT_EQ(screen->persistentPalettes().size(), 1u);
    EXPECT_EQ(storedPalettes().size(), 1u);
}
