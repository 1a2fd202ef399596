/*
 * Drives drags through the shared drag-and-drop controller and checks what sources and targets are
 * told. Inside one window a synthetic touch presses, waits for the lift on virtual time, moves and
 * lets go; drags from outside come as direct controller calls or as Qt events sent to the window's
 * host. A target answers with a proposal, which together with the source's permission settles the
 * operation. The controller holds the running session and is shared, so the fixture resets it
 * before and after each test. The last test goes the other way and turns drag items into Qt mime
 * data.
 */
#include "common/QtApplication.h"
#include "platform/foundation/RunLoop.h"
#include "platform/share/TypeIdentifiers.h"
#include "platform/view/animation/FrameClock.h"
#include "platform/view/collection/CollectionViewDragDrop.h"
#include "platform/view/collection/DiffableDataSource.h"
#include "platform/view/collection/FlowLayout.h"
#include "platform/view/core/Window.h"
#include "platform/view/dragdrop/DragDropController.h"
#include "platform/view/host/WindowDragDrop.h"
#include "platform/view/host/WindowHost.h"
#include "platform/view/input/TouchSequencer.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <fstream>

using namespace lumigra::platform;

namespace {

using Snapshot = DiffableDataSourceSnapshot<std::string, std::string>;
using DataSource = CollectionViewDiffableDataSource<std::string, std::string>;

struct NameCell : CollectionViewCell {
    std::string name;
};

// A collection view of names with a one-section diffable source.
struct NameGrid {
    std::shared_ptr<CollectionView> view;
    std::shared_ptr<DataSource> source;

    // Items start 110 points apart, so a 300-point view fits two on a line and a 320-point one
    // fits three; the tests work out their touch points from that. The source has to exist before
    // set() runs at the end.
    NameGrid(const std::shared_ptr<Window>& window, Rect frame, std::vector<std::string> names) {
        auto layout = FlowLayout::create();
        layout->itemSize = Size(100, 100);
        layout->minimumInteritemSpacing = 10;
        layout->minimumLineSpacing = 10;
        view = CollectionView::create(frame, layout);
        window->addSubview(view);
        view->registerCell("name", [] { return View::make<NameCell>(); });
        source = DataSource::create(view, [](CollectionView& cv, IndexPath ip, const std::string& name) {
            auto cell = std::static_pointer_cast<NameCell>(cv.dequeueReusableCell("name", ip));
            cell->name = name;
            cell->setBackgroundColor(ViewColor(0.2, 0.4, 0.8, 1));
            return cell;
        });
        set(std::move(names));
    }
    // Replaces the whole list without animation. Names double as identifiers, so a repeated one
    // would be refused with an exception.
    void set(std::vector<std::string> names) {
        Snapshot s;
        s.appendSections({"s"});
        s.appendItems(names, "s");
        source->applySnapshot(s, false);
    }
    // Reads the source's current snapshot. No second list is kept, so this is what the view was
    // last given.
    std::vector<std::string> names() const { return source->snapshot().itemIdentifiers(); }
};

// The name travels twice: as bytes the provider makes when they are asked for, and as localObject
// for receivers in this process. The any_cast<std::string> in the tests needs localObject to hold
// exactly a std::string.
std::shared_ptr<DragItem> textItem(const std::string& name) {
    auto provider = ItemProvider::make();
    provider->registerDataRepresentation(types::kPlainText, ItemVisibility::all, [name](Progress&) {
        return ItemProvider::LoadedData{Data(name.begin(), name.end()), nullptr};
    });
    auto item = DragItem::create(provider);
    item->localObject = name;
    return item;
}

class DragDropTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The lift delay and the drop animation run on this clock, so tests wait by advancing it.
        FrameClock::shared().useVirtualTime();
        DragDropController::shared().reset();
        window = Window::create(Rect(0, 0, 640, 480));
        touches = std::make_unique<TouchSequencer>(window);
    }
    // Ends a session that a test left open, since the controller outlives the fixture.
    void TearDown() override { DragDropController::shared().reset(); }

    // Presses at `from`, holds past the lift delay, moves to `to` in steps and lifts.
    void drag(Point from, Point to, double hold = 0.6) {
        touches->down(1, from);
        FrameClock::shared().advance(hold);
        // Ten equal steps with a frame after each take the finger across the views on the way and
        // not just to the end point. From (50, 50) to (300, 100) a step is 25 points right and 5
        // down.
        for (int i = 1; i <= 10; ++i) {
            touches->move(1, from + (to - from) * (i / 10.0));
            FrameClock::shared().advanceFrames(1);
        }
        touches->up(1);
        FrameClock::shared().advance(0.5);
    }

    std::shared_ptr<Window> window;
    std::unique_ptr<TouchSequencer> touches;
};

}  // namespace

TEST_F(DragDropTest, DragFromOneCollectionViewToAnotherMovesTheItem) {
    NameGrid left(window, Rect(0, 0, 300, 480), {"a", "b", "c"});
    NameGrid right(window, Rect(320, 0, 300, 480), {"x"});
    window->layoutIfNeeded();

    std::vector<DropOperation> ended;
    CollectionViewDragDelegate dragDelegate;
    dragDelegate.itemsForBeginningDragSession = [&](CollectionView&, DragSession&, IndexPath ip) -> DragItems {
        return {textItem(left.names().at(size_t(ip.item)))};
    };
    // Each side changes only its own list: the source removes the item when it hears that the drag
    // ended as a move, and keeps it after a copy or a cancel. It looks the item up by the name in
    // localObject, so no index path from the start of the drag has to be remembered.
    dragDelegate.dragSessionDidEnd = [&](CollectionView&, DragSession& session, DropOperation op) {
        ended.push_back(op);
        if (op != DropOperation::Move) return;
        auto names = left.names();
        for (auto& item : session.items()) std::erase(names, std::any_cast<std::string>(item->localObject));
        left.set(names);
    };
    CollectionViewDragDrop::setDragDelegate(left.view, dragDelegate);

    int entered = 0, exited = 0;
    std::optional<IndexPath> droppedAt;
    CollectionViewDropDelegate dropDelegate;
    dropDelegate.dropSessionDidEnter = [&](CollectionView&, DropSession&) { ++entered; };
    dropDelegate.dropSessionDidExit = [&](CollectionView&, DropSession&) { ++exited; };
    // A local session means that the drag began in this process, where the source can remove its
    // item, hence a move. Without one the proposal is a copy.
    dropDelegate.dropSessionDidUpdate = [](CollectionView&, DropSession& session, std::optional<IndexPath>) {
        return CollectionViewDropProposal{session.localDragSession() ? DropOperation::Move : DropOperation::Copy,
                                          DropIntention::InsertAtDestinationIndexPath};
    };
    dropDelegate.performDrop = [&](CollectionView&, CollectionViewDropCoordinator& coordinator) {
        droppedAt = coordinator.destinationIndexPath;
        auto names = right.names();
        for (auto& item : coordinator.items) {
            EXPECT_FALSE(item.sourceIndexPath) << "the item comes from the other collection view";
            names.insert(names.begin() + coordinator.destinationIndexPath->item,
                         std::any_cast<std::string>(item.dragItem->localObject));
        }
        right.set(names);
    };
    CollectionViewDragDrop::setDropDelegate(right.view, dropDelegate);

    // "b" sits at (110, 0) in the left view; the drop lands right of "x"'s centre.
    const Point from{160, 50}, to{320 + 80, 50};
    // Done by hand and not with drag(), because the session and its preview are checked between
    // lift and drop. The right view starts at 320, so 400 is 80 points into it, past the centre of
    // x at 50: the item goes in after x, at index 1.
    touches->down(1, from);
    FrameClock::shared().advance(0.6);
    ASSERT_TRUE(DragDropController::shared().activeDragSession());
    // Held beyond the drop so that its removal from the window can be checked at the end.
    auto preview = DragDropController::shared().previewView();
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->superview(), window);
    // b spans 110 to 210, so the press at 160 takes it at its centre, and 240 points of travel
    // bring the preview's centre to 400.
    for (int i = 1; i <= 10; ++i) {
        touches->move(1, from + (to - from) * (i / 10.0));
        FrameClock::shared().advanceFrames(1);
    }
    // The preview follows the finger, keeping the place it was grabbed at.
    EXPECT_NEAR(preview->center().x, 160 + (to.x - from.x), 1e-6);
    touches->up(1);
    FrameClock::shared().advance(0.5);

    EXPECT_EQ(left.names(), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(right.names(), (std::vector<std::string>{"x", "b"}));
    EXPECT_EQ(droppedAt, (IndexPath{0, 1}));
    EXPECT_EQ(ended, std::vector<DropOperation>{DropOperation::Move});
    EXPECT_EQ(entered, 1);
    // A drop over the target ends the visit without an exit.
    EXPECT_EQ(exited, 0);
    EXPECT_FALSE(DragDropController::shared().activeDragSession());
    EXPECT_FALSE(preview->superview()) << "the preview goes once the drop animation ends";
}

TEST_F(DragDropTest, DropInsideTheSameCollectionViewKnowsItsSourceIndexPath) {
    NameGrid grid(window, Rect(0, 0, 320, 480), {"a", "b", "c", "d"});
    window->layoutIfNeeded();
    CollectionViewDragDelegate dragDelegate;
    dragDelegate.itemsForBeginningDragSession = [&](CollectionView&, DragSession&, IndexPath ip) -> DragItems {
        return {textItem(grid.names().at(size_t(ip.item)))};
    };
    CollectionViewDragDrop::setDragDelegate(grid.view, dragDelegate);
    std::optional<IndexPath> source, destination;
    CollectionViewDropDelegate dropDelegate;
    dropDelegate.dropSessionDidUpdate = [](CollectionView&, DropSession&, std::optional<IndexPath>) {
        return CollectionViewDropProposal{DropOperation::Move};
    };
    // Only records the paths and leaves the list alone. The source path is filled in because the
    // item was lifted from this same view, unlike in a drag between two views.
    dropDelegate.performDrop = [&](CollectionView&, CollectionViewDropCoordinator& c) {
        source = c.items.at(0).sourceIndexPath;
        destination = c.destinationIndexPath;
    };
    CollectionViewDragDrop::setDropDelegate(grid.view, dropDelegate);

    // "a" at (0, 0) onto "d", the first item of the second line (0, 110).
    drag({50, 50}, {50, 160});
    EXPECT_EQ(source, (IndexPath{0, 0}));
    EXPECT_EQ(destination, (IndexPath{0, 3}));
}

TEST_F(DragDropTest, ProposalsDecideWhatTheSourceHears) {
    auto sourceView = View::withFrame(Rect(0, 0, 100, 100));
    auto targetView = View::withFrame(Rect(200, 0, 200, 200));
    // In window coordinates this covers 250 to 300 across and 50 to 100 down, so a drop at (275,
    // 75) hits it, and the interaction on its superview must still be found.
    auto inner = View::withFrame(Rect(50, 50, 50, 50));  // no interaction of its own
    targetView->addSubview(inner);
    window->addSubview(sourceView);
    window->addSubview(targetView);

    auto dragging = DragInteraction::addToView(sourceView);
    // The callbacks read this and the variables below by reference, so each case changes the
    // answers by assigning them while the interactions stay the same.
    bool allowMove = true;
    dragging->itemsForBeginningSession = [](DragInteraction&, DragSession&) -> DragItems { return {textItem("t")}; };
    dragging->sessionAllowsMoveOperation = [&](DragInteraction&, DragSession&) { return allowMove; };
    std::vector<DropOperation> ended;
    dragging->sessionDidEnd = [&](DragInteraction&, DragSession&, DropOperation op) { ended.push_back(op); };

    auto dropping = DropInteraction::addToView(targetView);
    int asked = 0, performed = 0, sessionEnds = 0;
    DropOperation proposed = DropOperation::Move;
    dropping->canHandleSession = [&](DropInteraction&, DropSession& s) {
        ++asked;
        return s.hasItemsConformingToTypeIdentifiers({types::kPlainText});
    };
    dropping->sessionDidUpdate = [&](DropInteraction&, DropSession&) { return DropProposal{proposed}; };
    dropping->performDrop = [&](DropInteraction&, DropSession&) { ++performed; };
    dropping->sessionDidEnd = [&](DropInteraction&, DropSession&) { ++sessionEnds; };

    struct Case {
        const char* what;
        Point to;
        DropOperation proposal;
        bool allowsMove;
        // What the source is told, which can differ from the proposal: a move it does not allow
        // becomes a copy and is still performed, while Cancel and Forbidden both reach it as
        // Cancel with nothing performed.
        DropOperation heard;
        int performs;
    };
    const Case cases[] = {
        {"move onto a subview of the target", {275, 75}, DropOperation::Move, true, DropOperation::Move, 1},
        {"a move the source forbids becomes a copy", {300, 100}, DropOperation::Move, false, DropOperation::Copy, 1},
        {"the target cancels", {300, 100}, DropOperation::Cancel, true, DropOperation::Cancel, 0},
        {"the target forbids", {300, 100}, DropOperation::Forbidden, true, DropOperation::Cancel, 0},
        {"lifted over no target", {150, 300}, DropOperation::Move, true, DropOperation::Cancel, 0},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        ended.clear();
        asked = performed = sessionEnds = 0;
        proposed = c.proposal;
        allowMove = c.allowsMove;
        drag({50, 50}, c.to);
        EXPECT_EQ(ended, std::vector<DropOperation>{c.heard});
        EXPECT_EQ(performed, c.performs);
        // On the way to (300, 100) the steps at x = 225, 250, 275 and 300 are all over the target,
        // yet they must not lead to a second question.
        EXPECT_LE(asked, 1) << "a target is asked once per session";
        // Over no target both counts are zero: the way to (150, 300) never reaches x = 200, where
        // the target begins.
        EXPECT_EQ(sessionEnds, asked) << "every target that took part hears the end once";
    }
}

TEST_F(DragDropTest, APressWithoutItemsOrMovedBeforeTheLiftStartsNoDrag) {
    auto sourceView = View::withFrame(Rect(0, 0, 100, 100));
    window->addSubview(sourceView);
    auto dragging = DragInteraction::addToView(sourceView);
    DragItems offered;
    // Returns the list as it stands at the lift, so the same interaction can first offer nothing
    // and later an item.
    dragging->itemsForBeginningSession = [&](DragInteraction&, DragSession&) { return offered; };

    touches->down(1, {50, 50});
    FrameClock::shared().advance(0.6);
    EXPECT_FALSE(DragDropController::shared().activeDragSession()) << "no items, no drag";
    touches->up(1);

    offered = {textItem("t")};
    touches->down(1, {50, 50});
    // The 40-point move comes before any time has passed, so the press fails, and holding still
    // afterwards does not revive it.
    touches->move(1, {90, 50});  // a pan, not a press
    FrameClock::shared().advance(0.6);
    EXPECT_FALSE(DragDropController::shared().activeDragSession());
    touches->up(1);

    // Changes the delay on the recognizer itself, so that 0.15 is enough to lift. The cancelled
    // touch then has to end the session.
    dragging->liftGestureRecognizer()->minimumPressDuration = 0.1;
    touches->down(1, {50, 50});
    FrameClock::shared().advance(0.15);
    EXPECT_TRUE(DragDropController::shared().activeDragSession()) << "a shorter lift delay";
    touches->cancel(1);
    FrameClock::shared().advanceFrames(1);
    EXPECT_FALSE(DragDropController::shared().activeDragSession());
}

// --- drags from and to other applications ---

// A drag may outlive the views it passed over: a list reloads its cells, a folder opens
// under the finger. A target that comes in their place is asked afresh, even when it
// happens to be made where a refusing one used to be.
TEST_F(DragDropTest, ATargetThatReplacesARefusingOneMidDragIsAskedAfresh) {
    auto& controller = DragDropController::shared();
    auto cell = View::withFrame(Rect(100, 100, 200, 200));
    window->addSubview(cell);
    auto refusing = DropInteraction::addToView(cell);
    refusing->canHandleSession = [](DropInteraction&, DropSession&) { return false; };
    // The target has now been asked and has refused, and the session stays open while the view
    // under the finger is swapped.
    ASSERT_EQ(controller.externalEnter(window, {textItem("a")}, false, {150, 150}), DropOperation::Cancel);

    // Kept only to compare addresses and never dereferenced, as the object is about to be
    // released.
    const void* refusedAt = refusing.get();
    // The view leaves the window and both local references are dropped so that the old target's
    // memory can be freed. A reference kept here would keep its address taken, and the case could
    // not arise.
    cell->removeFromSuperview();
    refusing.reset();
    cell.reset();
    auto replacement = View::withFrame(Rect(100, 100, 200, 200));
    window->addSubview(replacement);
    // The new target is made at the refusing one's address when the allocator hands it
    // back (it does at once without a sanitizer; a sanitizer's quarantine never does).
    std::shared_ptr<DropInteraction> accepting;
    std::vector<std::shared_ptr<DropInteraction>> elsewhere;
    // A target made at another address is detached from the view, so that it cannot answer for the
    // one under test, but is kept alive, so that the allocator has to hand out a different block
    // next time.
    for (int attempt = 0; attempt < 64 && !accepting; ++attempt) {
        auto made = DropInteraction::addToView(replacement);
        if (made.get() == refusedAt) accepting = made;
        else {
            made->removeFromView();
            elsewhere.push_back(made);
        }
    }
    if (!accepting) {
        // The session is still open here and the skip returns at once, so it is closed first.
        controller.externalLeave();
        GTEST_SKIP() << "the allocator did not reuse the refused target's address";
    }
    int asked = 0;
    DragItems dropped;
    accepting->canHandleSession = [&](DropInteraction&, DropSession&) {
        ++asked;
        return true;
    };
    accepting->sessionDidUpdate = [](DropInteraction&, DropSession&) { return DropProposal{DropOperation::Copy}; };
    accepting->performDrop = [&](DropInteraction&, DropSession& s) { dropped = s.items(); };

    // If refusals were remembered by address alone, this target would be taken for the old one and
    // the answer would be Cancel.
    EXPECT_EQ(controller.externalMove({160, 160}), DropOperation::Copy);
    EXPECT_EQ(controller.externalDrop({160, 160}), DropOperation::Copy);
    // One question serves both the move and the drop.
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(dropped.size(), 1u);
}

class WindowDropTest : public DragDropTest {
protected:
    // The order matters: the Qt application has to exist before the host is made, and the host
    // takes the window that the base SetUp creates.
    void SetUp() override {
        lumigra::testing::ensureQtApplication();
        DragDropTest::SetUp();
        host = std::make_unique<WindowHost>(window);
        target = View::withFrame(Rect(100, 100, 200, 200));
        window->addSubview(target);
        dropping = DropInteraction::addToView(target);
        // acceptedType is read when the update runs, so a test may change it up to the drop.
        // canHandleSession is left unset, so unwanted types are turned down by the Cancel
        // proposal.
        dropping->sessionDidUpdate = [this](DropInteraction&, DropSession& s) {
            return DropProposal{s.hasItemsConformingToTypeIdentifiers({acceptedType}) ? DropOperation::Copy
                                                                                      : DropOperation::Cancel};
        };
        dropping->performDrop = [this](DropInteraction&, DropSession& s) { dropped = s.items(); };
    }
    // Sends Qt's enter, move and drop events at `at`; whether the drop was accepted and how.
    Qt::DropAction sendDrop(QMimeData& mime, QPoint at) {
        // sendEvent delivers directly, so the three events are handled in this order before the
        // function returns. Both copy and move are offered, which leaves the choice to the target.
        // A drop that was not accepted is reported as IgnoreAction, whatever action the event
        // still carries.
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(host.get(), &enter);
        QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(host.get(), &move);
        QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(host.get(), &drop);
        return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
    }
    std::unique_ptr<WindowHost> host;
    std::shared_ptr<View> target;
    std::shared_ptr<DropInteraction> dropping;
    std::string acceptedType = types::kImage;
    DragItems dropped;
};

TEST_F(WindowDropTest, AFileDroppedFromAnotherApplicationArrivesAsAFileProvider) {
    // The directory is deleted together with this object, so it has to live until the load below
    // is over.
    QTemporaryDir dir;
    const auto path = std::filesystem::path(dir.path().toStdString()) / "sketch.png";
    QImage(4, 4, QImage::Format_ARGB32).save(QString::fromStdString(path.string()));
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(path.string()))});

    EXPECT_EQ(sendDrop(mime, {150, 150}), Qt::CopyAction);
    ASSERT_EQ(dropped.size(), 1u);
    auto provider = dropped[0]->itemProvider();
    EXPECT_EQ(provider->fileURL(), path);
    EXPECT_TRUE(provider->hasRepresentationConformingTo(types::kPNG));
    EXPECT_FALSE(dropped[0]->localObject.has_value()) << "nothing local comes from another application";

    std::optional<std::filesystem::path> loaded;
    // Asks for the general image type although the file is a PNG: the more specific representation
    // satisfies it. The path handed over is that of the dropped file itself, not of a copy.
    provider->loadFile(types::kImage, [&](const std::filesystem::path& p, const ErrorPtr& error) {
        EXPECT_FALSE(error);
        loaded = p;
    });
    // The callback need not have run when loadFile returns, so the main loop runs until the path
    // is there. If it never comes, the comparison below fails.
    RunLoop::main().runUntil([&] { return loaded.has_value(); }, 5);
    EXPECT_EQ(loaded, path);
}

TEST_F(WindowDropTest, DropsTheTargetRefusesOrThatMissItAreIgnored) {
    QTemporaryDir dir;
    const auto path = std::filesystem::path(dir.path().toStdString()) / "notes.txt";
    // The stream is a temporary, so the text is written and the file closed by the end of this
    // statement, before the drop refers to it.
    std::ofstream(path) << "text";
    QMimeData text;
    text.setUrls({QUrl::fromLocalFile(QString::fromStdString(path.string()))});
    EXPECT_EQ(sendDrop(text, {150, 150}), Qt::IgnoreAction) << "the target wants images";

    QMimeData image;
    // Pixels with no file behind them; the accepted drop below shows that they arrive with a PNG
    // representation.
    image.setImageData(QImage(3, 3, QImage::Format_RGB32));
    EXPECT_EQ(sendDrop(image, {20, 20}), Qt::IgnoreAction) << "outside the target";
    EXPECT_TRUE(dropped.empty());

    // The same mime data now lands inside the target, which covers 100 to 300 both ways, and is
    // taken: the two ignored drops left nothing that blocks the next one.
    EXPECT_EQ(sendDrop(image, {150, 150}), Qt::CopyAction);
    ASSERT_EQ(dropped.size(), 1u);
    EXPECT_TRUE(dropped[0]->itemProvider()->hasRepresentationConformingTo(types::kPNG));
    EXPECT_FALSE(DragDropController::shared().activeExternalSession());
}

TEST(DragOut, MimeDataLoadsTheProvidersWhenRead) {
    lumigra::testing::ensureQtApplication();
    QTemporaryDir dir;
    const auto path = std::filesystem::path(dir.path().toStdString()) / "a.png";
    QImage(2, 2, QImage::Format_ARGB32).save(QString::fromStdString(path.string()));
    int loads = 0;
    auto provider = ItemProvider::make();
    provider->registerDataRepresentation(types::kPNG, ItemVisibility::all, [&](Progress&) {
        ++loads;
        // Three bytes that are no real PNG. Getting exactly these back below shows that they come
        // from this provider, unchanged, and not from a.png.
        return ItemProvider::LoadedData{Data{1, 2, 3}, nullptr};
    });
    provider->registerDataRepresentation("org.example.private", ItemVisibility::ownProcess,
                                         [](Progress&) { return ItemProvider::LoadedData{Data{9}, nullptr}; });
    // One item carries data and the other a file: the first supplies the image/png bytes, the
    // second the URL.
    auto mime = mimeDataForDragItems({DragItem::create(provider), DragItem::create(ItemProvider::withContentsOfFile(path))});

    EXPECT_TRUE(mime->hasFormat("image/png"));
    EXPECT_TRUE(mime->hasUrls());
    EXPECT_EQ(mime->urls().value(0).toLocalFile().toStdString(), path.string());
    // hasFormat, hasUrls and urls have all answered by now without running the loader, so listing
    // what a drag offers costs no load.
    EXPECT_EQ(loads, 0) << "nothing is loaded before a receiver asks";
    EXPECT_EQ(mime->data("image/png"), QByteArray("\x01\x02\x03", 3));
    EXPECT_EQ(mime->data("image/png").size(), 3);
    EXPECT_EQ(loads, 1) << "read once, then kept";
}
