// The files screen's states: each event (a tap on a drawing or on the new-drawing tile,
// the bar's Share, Delete and Move, Cancel, the action button) in each state, checked by
// the state the screen is in afterwards and what was started; the options and the bar's
// buttons each state puts in force, the compact screen's drag included.

#include "common/MainLoop.h"
#include "library/screens/files/CompactFilesViewControllerStateSelect.h"
#include "library/screens/files/FilesViewController.h"
#include "library/screens/files/FilesViewControllerStateBrowse.h"
#include "library/screens/files/FilesViewControllerStateDelete.h"
#include "library/screens/files/FilesViewControllerStateDrag.h"
#include "library/screens/files/FilesViewControllerStateMove.h"
#include "library/screens/files/FilesViewControllerStateShare.h"
#include "platform/view/alerts/AlertController.h"
#include "platform/view/animation/FrameClock.h"
#include "platform/view/core/Window.h"
#include "support/FilesScreenFixture.h"
#include "support/LibraryFixture.h"

#include <gtest/gtest.h>

#include <map>

namespace lumigra::library {
namespace {

using testing::pumpMainLoopUntil;

std::string stateName(const FilesViewControllerState* state) {
    if (dynamic_cast<const FilesViewControllerStateBrowse*>(state)) return "Browse";
    if (dynamic_cast<const FilesViewControllerStateDrag*>(state)) return "Drag";
    if (dynamic_cast<const FilesViewControllerStateShare*>(state)) return "Share";
    if (dynamic_cast<const FilesViewControllerStateDelete*>(state)) return "Delete";
    if (dynamic_cast<const FilesViewControllerStateMove*>(state)) return "Move";
    if (dynamic_cast<const CompactFilesViewControllerStateSelect*>(state)) return "Any";
    return "?";
}

// The bar's buttons on screen, in a fixed order, with "(off)" after a disabled one.
std::string barButtons(const FilesTitleBar& bar) {
    std::string out;
    const std::vector<std::pair<const char*, std::shared_ptr<platform::Button>>> buttons{
        {"import", bar.importButton}, {"help", bar.helpButton},     {"info", bar.infoButton},
        {"share", bar.shareButton},   {"move", bar.moveButton},     {"delete", bar.deleteButton},
        {"select", bar.selectButton}, {"menu", bar.menuButton},     {"action", bar.actionButton},
        {"cancel", bar.cancelButton}};
    for (const auto& [name, button] : buttons) {
        if (button->isHidden()) continue;
        if (!out.empty()) out += " ";
        out += name;
        if (!button->isEnabled()) out += "(off)";
    }
    return out;
}

class FilesStatesTest : public testing::FilesScreenFixture {
protected:
    void SetUp() override {
        FilesScreenFixture::SetUp();
        static bool hooked = false;
        if (!hooked) {
            FilesViewController::shareHook().replace([](const auto&, FilesViewController&, const std::vector<Path>& files) {
                if (current) current->shared.push_back(files);
            });
            FilesViewController::chooseFolderHook().replace(
                [](const auto&, FilesViewController&, const std::vector<Path>& files, FilesViewController::FolderCompletion) {
                    if (current) current->askedWhere.push_back(files);
                });
            hooked = true;
        }
        current = this;
    }
    void TearDown() override {
        current = nullptr;
        FilesScreenFixture::TearDown();
    }

    std::shared_ptr<FilesViewController> show(const Path& folder, double width = 1024, double height = 768) {
        auto screen = FilesViewController::make(folder);
        screen->documentPresenter = [this](const std::shared_ptr<Document>& document) { opened.push_back(document); };
        window = platform::Window::create(platform::Rect(0, 0, width, height));
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
        window->layoutIfNeeded();
        return screen;
    }
    static void enter(FilesViewController& screen, const std::string& state) {
        using Kind = FilesViewController::SelectKind;
        if (state == "Drag") screen.dragDidBegin();
        else if (state == "Share") screen.enterSelectMode(Kind::Share);
        else if (state == "Delete") screen.enterSelectMode(Kind::Delete);
        else if (state == "Move") screen.enterSelectMode(Kind::Move);
        else if (state == "Any") screen.enterSelectMode(Kind::Any);
    }

    static inline FilesStatesTest* current = nullptr;
    std::vector<std::vector<Path>> shared, askedWhere;
    std::vector<std::shared_ptr<Document>> opened;
};

TEST_F(FilesStatesTest, EachStateEntersWithItsOptionsAndBarButtons) {
    const auto folder = makeFolder("Desk|Work");
    makeFolder("Desk|Other");
    makeFile(folder / "A.lmz");
    struct Row {
        const char* state;
        FilesOptions options;
        std::string wide, compact;
    };
    // 509: the folder's own options; while dragging without Import and Help; choosing
    // drawings without the new drawing either.
    const std::vector<Row> rows{
        // The narrow bar's menu button holds the import, help and information the wide
        // bar shows as buttons.
        {"Browse", 509, "import help info share move delete", "select menu"},
        {"Drag", 125, "share move delete", "share move delete"},
        {"Share", 124, "action(off) cancel", "action(off) cancel"},
        {"Delete", 124, "action(off) cancel", "action(off) cancel"},
        {"Move", 124, "action(off) cancel", "action(off) cancel"},
        {"Any", 124, "share(off) move(off) delete(off) cancel", "share(off) move(off) delete(off) cancel"},
    };
    for (const bool compact : {false, true}) {
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(row.state) + (compact ? " compact" : " wide"));
            auto screen = compact ? show(folder, 500, 900) : show(folder);
            ASSERT_TRUE(pumpMainLoopUntil([&] { return screen->files().size() == 1; }));
            enter(*screen, row.state);
            window->layoutIfNeeded();
            EXPECT_EQ(stateName(screen->state().get()), row.state);
            // The compact screen's browsing options lack share and move (they wait for its
            // select mode); its other states are the wide screen's.
            EXPECT_EQ(screen->currentOptions(),
                      compact && std::string(row.state) == "Browse" ? FilesOptions(509 & 927) : row.options);
            EXPECT_EQ(barButtons(*screen->titleBar()), compact ? row.compact : row.wide);
            if (std::string(row.state) == "Drag") {
                // Back to browsing when the drag ends.
                screen->dragDidEnd();
                EXPECT_EQ(stateName(screen->state().get()), "Browse");
                EXPECT_EQ(barButtons(*screen->titleBar()), compact ? rows[0].compact : rows[0].wide);
            }
            window->setRootViewController(nullptr);
        }
    }
}

TEST_F(FilesStatesTest, EventsInEachStateGoWhereTheStateSays) {
    enum Event { TapDrawing, TapNewTile, ShareButton, DeleteButton, MoveButton, Cancel, Validate };
    const char* eventNames[] = {"tap drawing", "tap new tile", "share", "delete", "move", "cancel", "validate"};
    // What follows each event: the state the screen is in, and what was started ("open",
    // "new": a drawing opened or made; "chosen": the drawing joined the choice; "shared",
    // "asked": the drawings went to sharing or to the choice of a folder; "confirm": the
    // delete alert). In the choosing states the drawing is chosen before Share, Delete,
    // Move and the action button, so that they have something to act on.
    const std::map<std::string, std::vector<std::string>> table{
        //            tap drawing      tap new tile   share          delete             move            cancel    validate
        {"Browse", {"Browse open",  "Browse new", "Share",        "Delete",          "Move",          "Browse", "Browse"}},
        {"Drag",   {"Drag",         "Drag",       "Drag",         "Drag",            "Drag",          "Drag",   "Drag"}},
        {"Share",  {"Share chosen", "Share",      "Share",        "Share",           "Share",         "Browse", "Share shared"}},
        {"Delete", {"Delete chosen","Delete",     "Delete",       "Delete",          "Delete",        "Browse", "Browse confirm"}},
        {"Move",   {"Move chosen",  "Move",       "Move",         "Move",            "Move",          "Browse", "Browse asked"}},
        {"Any",    {"Any chosen",   "Any",        "Any shared",   "Browse confirm",  "Browse asked",  "Browse", "Browse"}},
    };
    for (const auto& [state, outcomes] : table) {
        for (int event = TapDrawing; event <= Validate; ++event) {
            SCOPED_TRACE(state + " / " + eventNames[event]);
            std::filesystem::remove_all(documents);
            const auto folder = makeFolder("Desk|Work");
            makeFolder("Desk|Other");
            const auto drawing = makeFile(folder / "A.lmz");
            shared.clear(), askedWhere.clear(), opened.clear();
            auto screen = show(folder);
            ASSERT_TRUE(pumpMainLoopUntil([&] { return screen->files().size() == 1; }));
            enter(*screen, state);
            const bool choosing = screen->isSelecting();
            if (choosing && event != TapDrawing && event != TapNewTile) screen->selectItem(1);

            auto& bar = *screen->titleBar();
            auto press = [](const std::shared_ptr<platform::Button>& button) {
                button->sendActionsForControlEvents(platform::ControlEventTouchUpInside);
            };
            switch (Event(event)) {
            case TapDrawing: screen->selectItem(1); break;
            case TapNewTile: screen->selectItem(0); break;
            case ShareButton: press(bar.shareButton); break;
            case DeleteButton: press(bar.deleteButton); break;
            case MoveButton: press(bar.moveButton); break;
            case Cancel: press(bar.cancelButton); break;
            case Validate: press(bar.actionButton); break;
            }
            std::string outcome = stateName(screen->state().get());
            if (screen->isBusy()) {
                // Opening (the file is no drawing: it fails) or making a drawing.
                outcome += Event(event) == TapNewTile ? " new" : " open";
                pumpMainLoopUntil([&] { return !screen->isBusy(); });
            }
            if (choosing && event == TapDrawing && screen->selection() == std::vector<Path>{drawing}) outcome += " chosen";
            if (!shared.empty()) outcome += " shared";
            if (!askedWhere.empty()) outcome += " asked";
            if (auto alert = std::dynamic_pointer_cast<platform::AlertController>(screen->presentedViewController());
                alert && alert->alertTitle == "Delete this drawing?")
                outcome += " confirm";
            EXPECT_EQ(outcome, outcomes[event]);
            platform::FrameClock::shared().advance(1);
            window->setRootViewController(nullptr);
        }
    }
}

// Sharing one chosen drawing shows its Export menu and keeps the choice; the menu's
// export ends it. Several go to the share sheet and the choice ends at once.
TEST_F(FilesStatesTest, SharingOneChosenDrawingKeepsTheChoiceUntilAnExportIsPicked) {
    const auto folder = makeFolder("Desk|Work");
    const auto a = makeFile(folder / "A.lmz"), b = makeFile(folder / "B.lmz");
    auto screen = show(folder);
    ASSERT_TRUE(pumpMainLoopUntil([&] { return screen->files().size() == 2; }));
    screen->enterSelectMode(FilesViewController::SelectKind::Share);
    screen->toggleSelection(a);
    screen->validateSelection();
    EXPECT_EQ(shared, std::vector<std::vector<Path>>{{a}});
    EXPECT_EQ(stateName(screen->state().get()), "Share");
    EXPECT_EQ(screen->selection(), std::vector<Path>{a});
    screen->toggleSelection(b);
    screen->validateSelection();
    EXPECT_EQ(shared.size(), 2u);
    EXPECT_EQ(stateName(screen->state().get()), "Browse");
}

}  // namespace
}  // namespace lumigra::library
