// Demo screens of drag and drop and the small toolkit views: two grids of swatches
// that trade swatches by dragging (drawn mid-drag when rendered offscreen), with a drop
// button that takes them too; and a sheet of small views — dashed outlines, a gradient,
// a title header with two buttons and a bouncing strip.

#include "ScreenDemos.h"

#include "platform/share/TypeIdentifiers.h"
#include "platform/view/animation/FrameClock.h"
#include "platform/view/collection/CollectionViewDragDrop.h"
#include "platform/view/collection/DiffableDataSource.h"
#include "platform/view/collection/FlowLayout.h"
#include "platform/view/controls/Label.h"
#include "platform/view/core/Window.h"
#include "platform/view/input/TouchSequencer.h"
#include "ui/kxutilities/KXView.h"
#include "ui/views/BouncingCollectionView.h"
#include "ui/views/CardView.h"
#include "ui/views/CollectionTitlesButtonsReusableView.h"
#include "ui/views/DropButton.h"
#include "ui/views/NibViews.h"

#include <QColor>

namespace lumigra::demo {

using namespace lumigra::platform;

namespace {

using Source = CollectionViewDiffableDataSource<int, int>;

// Builds two demo screens in code and, when frames run on a virtual clock, plays one of them into
// the middle of an action for an offscreen picture. In the drag screen a swatch is just an int,
// which serves as its identity in the data source, the source of its colour and the payload of a
// drag. A move takes two halves: the receiving grid inserts the int in its drop handler, and the
// giving grid removes it when its drag session ends as a move. Colours repeat after twelve hues.
ViewColor swatchColour(int hue) {
    const QColor c = QColor::fromHsvF(float(hue % 12) / 12, 0.55f, 0.9f);
    return ViewColor(c.redF(), c.greenF(), c.blueF(), 1);
}

// A grid of swatches (identified by hue) that gives swatches away by dragging and
// takes them in.
struct SwatchGrid {
    std::shared_ptr<CollectionView> view;
    std::shared_ptr<Source> source;

    // With a 330-wide frame the insets leave 306, which holds three columns (3*90 + 2*12 = 294).
    // The cell class is registered before the first snapshot, because showing that snapshot
    // dequeues cells by the same name.
    SwatchGrid(View& parent, Rect frame, std::vector<int> hues) {
        auto layout = FlowLayout::create();
        layout->itemSize = Size(90, 90);
        layout->minimumInteritemSpacing = 12;
        layout->minimumLineSpacing = 12;
        layout->sectionInset = EdgeInsets{12, 12, 12, 12};
        view = CollectionView::create(frame, layout);
        view->setBackgroundColor(ViewColor::gray(0.96));
        view->layer()->setCornerRadius(12);
        parent.addSubview(view);
        view->registerCell("swatch", [] { return View::make<CollectionViewCell>(); });
        // Cells are reused, so the colour is set on each request and not just when a cell is made.
        source = Source::create(view, [](CollectionView& cv, IndexPath ip, const int& hue) {
            auto cell = cv.dequeueReusableCell("swatch", ip);
            cell->setBackgroundColor(swatchColour(hue));
            cell->layer()->setCornerRadius(14);
            return cell;
        });
        set(std::move(hues), false);
    }
    // Replaces the whole content with one section, numbered 0. The hues are the item identifiers,
    // so a grid must not hold the same hue twice; the screen starts its grids with 0 to 5 and 6 to
    // 8, and drags between them move swatches instead of copying them.
    void set(std::vector<int> hues, bool animated = true) {
        DiffableDataSourceSnapshot<int, int> s;
        s.appendSections({0});
        s.appendItems(hues, 0);
        source->applySnapshot(s, animated);
    }
    // The data source's snapshot is the only record of the order, so there is no second list to
    // keep in step.
    std::vector<int> hues() const { return source->snapshot().itemIdentifiers(); }
    void remove(int hue) {
        auto h = hues();
        std::erase(h, hue);
        set(h);
    }

    // The handlers capture this, so the grid must keep its address and live as long as they can be
    // called. DragScreen holds each grid through a unique_ptr for that reason; storing grids by
    // value in a container that moves them would leave the handlers pointing at old memory.
    void enableDragAndDrop() {
        CollectionViewDragDelegate drag;
        drag.itemsForBeginningDragSession = [this](CollectionView&, DragSession&, IndexPath ip) -> DragItems {
            const int hue = hues().at(size_t(ip.item));
            const std::string text = "hue " + std::to_string(hue);
            auto provider = ItemProvider::make();
            // The text version is for receivers that go by type, such as the bin; the grids read
            // localObject instead. The loader captures the text by value because it may run after
            // this handler has returned.
            provider->registerDataRepresentation(types::kPlainText, ItemVisibility::all, [text](Progress&) {
                return ItemProvider::LoadedData{Data(text.begin(), text.end()), nullptr};
            });
            auto item = DragItem::create(provider);
            // Stored as exactly int, since the any_cast<int> calls on the receiving and the ending
            // side throw for another type.
            item->localObject = hue;
            return {item};
        };
        drag.dragPreviewParametersForItem = [](CollectionView&, IndexPath) {
            return std::optional(DragPreviewParameters{std::nullopt, 14, std::nullopt});
        };
        drag.dragSessionDidEnd = [this](CollectionView&, DragSession& session, DropOperation op) {
            // A cancelled or copied drag leaves the swatch here. Only a move takes it out, as the
            // receiver then has it.
            if (op != DropOperation::Move) return;
            for (auto& item : session.items()) remove(std::any_cast<int>(item->localObject));
        };
        CollectionViewDragDrop::setDragDelegate(view, drag);

        CollectionViewDropDelegate drop;
        drop.dropSessionDidUpdate = [this](CollectionView&, DropSession& session, std::optional<IndexPath>) {
            // Swatches of this grid stay where they are; others move in.
            auto local = session.localDragSession();
            // There is no local session for a drag that began outside the program. It is refused
            // like the grid's own swatches, because performDrop needs the int in localObject,
            // which text from elsewhere would not carry.
            const bool own = local && local->sourceView() == view;
            return CollectionViewDropProposal{local && !own ? DropOperation::Move : DropOperation::Cancel,
                                              DropIntention::InsertAtDestinationIndexPath};
        };
        drop.dropSessionDidEnter = [this](CollectionView&, DropSession&) { view->layer()->setBorderWidth(3); };
        drop.dropSessionDidExit = [this](CollectionView&, DropSession&) { view->layer()->setBorderWidth(0); };
        // The end of a session clears the highlight too, so a drop made inside the grid doesn't
        // leave the border on.
        drop.dropSessionDidEnd = drop.dropSessionDidExit;
        drop.performDrop = [this](CollectionView&, CollectionViewDropCoordinator& c) {
            auto h = hues();
            // Without a destination the swatches go to the end. Several items keep their order
            // because the position advances: dropped at 1, two items land at 1 and 2. The min
            // keeps the position within the list, so 5 in a list of three becomes 3.
            long at = c.destinationIndexPath ? c.destinationIndexPath->item : long(h.size());
            for (auto& item : c.items) h.insert(h.begin() + std::min<long>(at++, long(h.size())), std::any_cast<int>(item.dragItem->localObject));
            set(h);
        };
        CollectionViewDragDrop::setDropDelegate(view, drop);
        // The colour is set once; the enter and exit handlers switch the border by changing its
        // width between 3 and 0.
        view->layer()->setBorderColor(ViewColor(0.0, 0.48, 1.0, 1));
    }
};

class DragScreen : public ViewController, public DropButtonDelegate {
public:
    std::unique_ptr<SwatchGrid> left, right;
    std::shared_ptr<DropButton> bin;

    void viewDidLoad() override {
        view()->setBackgroundColor(ViewColor::white());
        auto title = View::withFrame<Label>(Rect(24, 20, 600, 30));
        title->setText(std::string("Hold a swatch, then drag it to the other grid or the bin"));
        view()->addSubview(title);
        left = std::make_unique<SwatchGrid>(*view(), Rect(24, 70, 330, 440), std::vector<int>{0, 1, 2, 3, 4, 5});
        right = std::make_unique<SwatchGrid>(*view(), Rect(366, 70, 330, 440), std::vector<int>{6, 7, 8});
        left->enableDragAndDrop();
        right->enableDragAndDrop();
        bin = DropButton::create();
        bin->setFrame(Rect(260, 540, 200, 60));
        bin->setTitle(std::string("Drop here to remove"), ControlStateNormal);
        bin->setTitle(std::string("Release to remove"), ControlStateHighlighted);
        bin->setBackgroundColor(ViewColor::gray(0.9));
        bin->setTitleColor(ViewColor::gray(0.25), ControlStateNormal);
        bin->layer()->setCornerRadius(30);
        view()->addSubview(bin);
    }
    void viewDidAppear(bool animated) override {
        ViewController::viewDidAppear(animated);
        // The cast goes across from ViewController to the second base, which is why it is a
        // dynamic one. Running this again, as showDragOverlay may cause, just sets the same
        // delegate.
        bin->delegate = std::dynamic_pointer_cast<DropButtonDelegate>(self<ViewController>());
    }
    // Must name a type that the swatches' providers register, or the bin would not match them.
    std::optional<std::vector<std::string>> acceptableItemTypeIdentifiersForButton(DropButton&) override {
        return std::vector<std::string>{types::kPlainText};
    }
    // Nothing to do with the items here: the grid that gave the swatch removes it in its own
    // dragSessionDidEnd, when the operation is a move.
    void itemsDidDrop(DropButton&, const DragItems&) override {}
};

class SmallViewsScreen : public ViewController {
public:
    void viewDidLoad() override {
        auto root = view();
        root->setBackgroundColor(ViewColor::white());

        // The header builds its own labels and buttons; the demo only fills them.
        auto header = CollectionTitlesButtonsReusableView::create();
        header->setTitle(std::string("Highlights"));
        header->setSubtitle(std::string("Drawings picked for you"));
        header->setLeftButtonTitle(std::string("Show all"));
        header->setRightButtonTitle(std::string("Hide"));
        header->setOnLeftClick([] {});
        header->setOnRightClick([] {});
        header->setTextColor(Color::rgb(0.1, 0.3, 0.7));
        // The first frame gives the header its width of 720 before preferredHeight is asked for;
        // the second applies the height that came back.
        header->setFrame(Rect(0, 20, 720, 0));
        header->setFrame(Rect(0, 20, 720, header->preferredHeight()));
        root->addSubview(header);

        // Three variants of one view: the first has line width 2, dashes 6 and 4 and radius 10,
        // the last width 4, dashes 14 and 6 and radius 34. Only the middle one is filled.
        for (int i = 0; i < 3; ++i) {
            auto dashed = View::withFrame<DashedView>(Rect(24 + i * 230, 130, 210, 140));
            dashed->setStrokeColor(ViewColor(0.2, 0.2, 0.2, 1));
            dashed->setLineWidth(2 + i);
            dashed->setLineDashPattern({double(6 + 4 * i), double(4 + i)});
            dashed->setCornerRadius(10 + 12 * i);
            dashed->setFillColor(i == 1 ? ViewColor(1, 0.95, 0.8, 1) : ViewColor::clear());
            // These views are made in code, so no nib loader makes this call. It comes after the
            // properties are set, so that it finds the final values.
            dashed->awakeFromNib();
            root->addSubview(dashed);
        }

        auto bordered = View::withFrame(Rect(24, 300, 320, 120));
        bordered->setBackgroundColor(ViewColor::white());
        KXView::roundCornersWithShadow(*bordered, 16);
        KXView::applyGradient(*bordered, {ViewColor::white(), ViewColor(0.80, 0.88, 1.0, 1)},
                              KXView::Location::fromTopToBottom, true);
        KXView::addDashedBorder(*bordered, std::vector<double>{2, 6}, ViewColor(0.0, 0.48, 1.0, 1), 16, 3);
        root->addSubview(bordered);
        // The frame is square, 100 by 100, which a circle needs; unequal sides would not give one.
        auto circle = View::withFrame(Rect(400, 310, 100, 100));
        circle->setBackgroundColor(ViewColor(0.95, 0.45, 0.3, 1));
        KXView::makeCircularWithShadow(*circle);
        root->addSubview(circle);

        auto layout = FlowLayout::create();
        layout->scrollDirection = ScrollDirection::Horizontal;
        layout->itemSize = Size(150, 120);
        // Cards follow each other every 150 + 16 = 166 points, so the offset 332 used in
        // viewDidAppear is the left edge of the third card. Change the two together.
        layout->minimumLineSpacing = 16;
        auto strip = BouncingCollectionView::create(Rect(24, 460, 672, 140), layout);
        strip->numberOfSectionsProvider = [](CollectionView&) { return 1L; };
        strip->numberOfItemsProvider = [](CollectionView&, long) { return 8L; };
        strip->registerCell("card", [] { return View::make<CollectionViewCell>(); });
        strip->cellProvider = [](CollectionView& cv, IndexPath ip) {
            auto cell = cv.dequeueReusableCell("card", ip);
            // Doubling the index spreads the colours, but the hue wraps at 12, so the seventh and
            // eighth cards repeat the first two.
            cell->setBackgroundColor(swatchColour(int(ip.item) * 2));
            cell->layer()->setCornerRadius(12);
            return cell;
        };
        strip->awakeFromNib();
        root->addSubview(strip);
        strip_ = strip;
    }
    void viewDidAppear(bool animated) override {
        ViewController::viewDidAppear(animated);
        // Caught mid-bounce towards the third card.
        strip_->setContentOffset(Point(332, 0), true);
    }

private:
    // Filled at the end of viewDidLoad and used without a null check in viewDidAppear, so the view
    // has to be loaded first.
    std::shared_ptr<BouncingCollectionView> strip_;
};

}  // namespace

// Returns null for a name that is not one of these two screens, so the caller must check.
std::shared_ptr<ViewController> makeDragDemo(const std::string& name) {
    if (name == "drag") return ViewController::make<DragScreen>();
    if (name == "small-views") return ViewController::make<SmallViewsScreen>();
    return nullptr;
}

// Acts only on the virtual clock, where time moves just when this code advances it; otherwise the
// screen is left for a person to use. The root's view must already be in a window for the drag.
void showDragOverlay(const std::shared_ptr<ViewController>& root, const std::string& name) {
    // Appearing starts the animated scroll, and 0.1 seconds later it is still under way, which is
    // the moment to be drawn.
    if (name == "small-views" && FrameClock::shared().isVirtual()) {
        root->viewDidAppear(false);
        FrameClock::shared().advance(0.1);
    }
    if (name != "drag" || !FrameClock::shared().isVirtual()) return;
    // Offscreen: a swatch lifted from the left grid and carried over the right one.
    auto window = root->view()->window();
    root->viewDidAppear(false);
    // Static, so the finger outlives this call. It is not lifted, which keeps the drag in progress
    // while the picture is taken; another call replaces it.
    static std::unique_ptr<TouchSequencer> finger;
    finger = std::make_unique<TouchSequencer>(window);
    // Window points built from the layout: grid edge 24, inset 12, one column step of 90 + 12 and
    // half a cell give x = 183, with y = 127, inside the second swatch of the first row. The
    // target, (566, 230), lies in the right grid. Moving a grid or resizing its cells means
    // changing these numbers.
    const Point from{24 + 12 + 102 + 45, 70 + 12 + 45}, to{366 + 200, 70 + 160};
    finger->down(1, from);
    // The finger rests for 0.6 seconds before it moves, so the hold is recognised and the swatch
    // lifts.
    FrameClock::shared().advance(0.6);
    // Eight equal steps, each followed by a frame so that the drag is updated along the way.
    // Starting at 1 skips the point where the finger already is, and step 8 lands exactly on the
    // target.
    for (int i = 1; i <= 8; ++i) {
        finger->move(1, from + (to - from) * (i / 8.0));
        FrameClock::shared().advanceFrames(1);
    }
}

}  // namespace lumigra::demo
