// Demo screens of columns and stacks: a split view with an outline sidebar beside a
// grid, a navigation stack over a table, and a help bubble pointing at a button.

#include "ScreenDemos.h"

#include "platform/view/collection/DiffableDataSource.h"
#include "platform/view/collection/ListCell.h"
#include "platform/view/collection/TableView.h"
#include "platform/view/controls/Button.h"
#include "platform/view/controls/Label.h"
#include "platform/view/navigation/NavigationController.h"
#include "platform/view/navigation/SplitViewController.h"
#include "platform/view/text/TextView.h"
#include "ui/screens/ViewControllerUtils.h"
#include "ui/screens/help/HelpServices.h"
#include "ui/views/BubbleChildPresenter.h"

#include <map>

namespace lumigra::demo {

using namespace lumigra::platform;

namespace {

// The library's sidebar: folders with sub-folders, the first one expanded.
class SidebarScreen : public ViewController {
public:
    using Source = CollectionViewDiffableDataSource<int, std::string>;
    std::shared_ptr<CollectionView> list;
    std::shared_ptr<Source> source;
    // The lambda reads source each time a cell is configured, so source must be set before the
    // list asks for its first cell; viewDidLoad creates it before applying the outline. Level,
    // children and expansion come from a fresh section snapshot, not from anything kept in the
    // cell.
    CellRegistration<ListCell, std::string> registration{[this](ListCell& cell, IndexPath, const std::string& item) {
        auto outline = source->snapshotForSection(0);
        auto content = ListContentConfiguration::sidebarCell();
        content.text = item;
        cell.setContentConfiguration(content);
        cell.setBackgroundConfiguration(BackgroundConfiguration::listSidebarCell());
        // Depth comes from the outline: "Portraits", appended under "Gallery", sits one level
        // deeper than "Gallery" itself.
        cell.setIndentationLevel(outline.levelOfItem(item));
        if (outline.hasChildren(item)) {
            // Weak, so that a disclosure handler held by a cell does not keep the data source
            // alive after the screen has dropped it.
            std::weak_ptr<Source> weak = source;
            bool expanded = outline.isExpanded(item);
            // The expansion state is captured when the cell is configured, so a tap asks for the
            // opposite of the state this cell was drawn with.
            cell.setAccessories({CellAccessory::outlineDisclosure([weak, item, expanded] {
                if (auto s = weak.lock()) s->setItemExpanded(item, !expanded);
            })});
            cell.setExpanded(expanded);
        }
    }};

    void viewDidLoad() override {
        view()->setBackgroundColor(ViewColor::gray(0.94));
        list = CollectionView::create(view()->bounds(), FlowLayout::listLayout(40, 2));
        list->autoresizingMask = FlexibleWidth | FlexibleHeight;
        list->setBackgroundColor(ViewColor::gray(0.94));
        view()->addSubview(list);
        source = Source::create(list, [this](CollectionView& cv, IndexPath ip, const std::string& item) {
            return registration.dequeueConfiguredReusableCell(cv, ip, item);
        });
        // Parents go in first, because the later calls look them up by name. Each string is both
        // the shown text and the item's identity, so a repeated folder name would be ambiguous.
        SectionSnapshot<std::string> outline;
        outline.appendItems({"Gallery", "Sketchbooks", "Recently deleted"});
        outline.appendItems({"Portraits", "Landscapes", "Studies"}, "Gallery");
        outline.appendItems({"Travel 2026", "Life drawing"}, "Sketchbooks");
        outline.expand({"Gallery"});
        source->applySectionSnapshot(outline, 0, false);
        // The row counts visible items, so this depends on the expansion above: Gallery is 0,
        // Portraits 1, Landscapes 2. With Gallery collapsed, row 2 would be "Recently deleted".
        // The choice matches the fixed title of DetailScreen.
        list->selectItem(IndexPath{0, 2});
    }
};

// Static content with no link to the sidebar: selecting another folder there changes nothing here.
class DetailScreen : public ViewController {
public:
    void viewDidLoad() override {
        view()->setBackgroundColor(ViewColor::white());
        auto title = View::make<Label>();
        title->setText("Landscapes");
        title->setFont(systemFont(28, true));
        title->setFrame(Rect(24, 24, 300, 36));
        view()->addSubview(title);
        auto notes = TextView::create();
        notes->setText("Notes: paint the ridge first, then the sky in two washes.\n"
                       "Keep the foreground loose; the trees go in last.");
        notes->setFrame(Rect(24, 72, 340, 120));
        notes->layer()->setBorderWidth(1);
        notes->layer()->setBorderColor(ViewColor::gray(0.8));
        notes->layer()->setCornerRadius(8);
        view()->addSubview(notes);
        for (int i = 0; i < 6; ++i) {
            // Three columns, with a step of 112 that leaves 12 points between squares of 100. For
            // i = 4 the column is 1 and the row is 1, which gives x = 136 and y = 324.
            auto swatch = View::withFrame(Rect(24 + (i % 3) * 112, 212 + (i / 3) * 112, 100, 100));
            // Hues run from 90 to 215 in steps of 25, inside the 0 to 359 that QColor takes.
            swatch->setBackgroundColor(ViewColor::fromQColor(QColor::fromHsv(90 + i * 25, 120, 200)));
            swatch->layer()->setCornerRadius(10);
            view()->addSubview(swatch);
        }
    }
};

// Serves both levels of the navigation demo: with its default sections as the root, and with
// replaced sections and title as the pushed detail. A caller sets both before the view loads.
class BrushListScreen : public ViewController {
public:
    std::shared_ptr<TableView> table;
    std::vector<std::pair<std::string, std::vector<std::string>>> sections = {
        {"Sketching", {"Pencil", "Charcoal", "Fine liner"}},
        {"Painting", {"Oil", "Watercolour", "Gouache", "Airbrush"}},
    };
    void viewDidLoad() override {
        // Fills in a title only when none was given, so the "Pencil" set by showNavigationOverlay
        // survives.
        if (title.empty()) title = "Brushes";
        table = TableView::create(view()->bounds(), TableView::Style::InsetGrouped);
        table->autoresizingMask = FlexibleWidth | FlexibleHeight;
        table->registerCellStyle("brush", TableViewCell::Style::Value1);
        // The callbacks hold a bare this and must not be called after the screen is gone. Section
        // and row counts come from the same vector that the cell callback indexes, so changing
        // sections later calls for a reload to keep the indexes in range.
        table->numberOfSectionsInTableView = [this](TableView&) { return long(sections.size()); };
        table->numberOfRowsInSection = [this](TableView&, long s) { return long(sections[size_t(s)].second.size()); };
        table->titleForHeaderInSection = [this](TableView&, long s) -> std::optional<std::string> {
            return sections[size_t(s)].first;
        };
        table->cellForRowAtIndexPath = [this](TableView& t, IndexPath ip) {
            auto cell = t.dequeueReusableCellWithIdentifier("brush", ip);
            cell->setText(sections[size_t(ip.section)].second[size_t(ip.item)]);
            // The item index restarts in each section, so "Pencil" and "Oil" both show 20 px, and
            // "Fine liner", at index 2, shows 34 px.
            cell->setDetailText(std::to_string(20 + 7 * ip.item) + " px");
            cell->setAccessoryType(TableViewCell::AccessoryType::DisclosureIndicator);
            return cell;
        };
        table->setShowsSectionHeaders(true);
        view()->addSubview(table);
    }
};

// In-memory counters for the bubble demo.
struct DemoCounter : HelpBubbleCounter {
    // Lives only in memory, so every run of the program starts again from zero.
    std::int64_t count = 0;
    std::int64_t displayCount() const override { return count; }
    void increment() override { ++count; }
    bool preventsDisplay() const override { return false; }
    bool isIPhone() const override { return true; }
};

class BubbleScreen : public ViewController, public Bubblable {
public:
    // Set in the constructor so that the size is known before the view is loaded. It equals the
    // label's frame plus its margins: 14 + 232 + 14 wide and 10 + 72 + 10 high.
    BubbleScreen() { preferredContentSize = Size(260, 92); }
    // The view's own background uses this same value, so the presenter and the content cannot end
    // up with different colours.
    ViewColor bubbleBackgroundColor() const override { return ViewColor::rgb(52, 120, 246); }
    bool presenterShouldDisplayTargetForView(const BubbleChildPresenter&, const View&) override { return true; }
    void viewDidLoad() override {
        view()->setBackgroundColor(bubbleBackgroundColor());
        view()->layer()->setCornerRadius(14);
        auto label = View::make<Label>();
        label->setText("Tap here to pick a brush. Long-press to see its settings.");
        label->setNumberOfLines(3);
        label->setTextColor(ViewColor::white());
        label->setFont(systemFont(15, true));
        label->setFrame(Rect(14, 10, 232, 72));
        view()->addSubview(label);
    }
};

class ToolbarScreen : public ViewController {
public:
    // Null until viewDidLoad has run; showNavigationOverlay needs it as the bubble's target, so
    // the view must be loaded by then.
    std::shared_ptr<Button> brushButton;
    void viewDidLoad() override {
        view()->setBackgroundColor(ViewColor::gray(0.93));
        // Far wider than the demo's 720-point window, so the bar spans it without resizing. The
        // buttons are added to the screen's view after the bar and so lie over it.
        auto bar = View::withFrame(Rect(0, 0, 2000, 56));
        bar->setBackgroundColor(ViewColor::white());
        view()->addSubview(bar);
        int x = 200;
        for (auto name : {"Brush", "Smudge", "Eraser", "Layers"}) {
            auto button = Button::create();
            button->setTitle(name, ControlStateNormal);
            button->setFrame(Rect(x, 8, 80, 40));
            view()->addSubview(button);
            // Keeps the first button only, which is "Brush" at x = 200; the others follow at 290,
            // 380 and 470.
            if (!brushButton) brushButton = button;
            x += 90;
        }
    }
};

}  // namespace

// Null for a name not handled here, which makeScreenDemo takes as the sign to try the next group
// of screens.
std::shared_ptr<ViewController> makeNavigationDemo(const std::string& name) {
    if (name == "split") {
        auto split = SplitViewController::create();
        auto sidebar = ViewController::make<SidebarScreen>();
        sidebar->title = "Library";
        split->setViewController(NavigationController::create(sidebar), SplitViewColumn::Primary);
        split->setViewController(ViewController::make<DetailScreen>(), SplitViewColumn::Secondary);
        // The compact column gets its own sidebar instance, with its own list, data source and
        // selection, and without the "Library" title.
        split->setViewController(NavigationController::create(ViewController::make<SidebarScreen>()),
                                 SplitViewColumn::Compact);
        split->preferredPrimaryColumnWidth = 260;
        return split;
    }
    if (name == "navigation") {
        auto root = ViewController::make<BrushListScreen>();
        return NavigationController::create(root);
    }
    if (name == "bubble") {
        // makeScreenDemo returns as soon as this function yields a screen, before its own call to
        // this, so the bubble branch has to make the call itself.
        ViewControllerUtils::installPresentReplacement();
        auto& help = HelpServices::shared();
        // Static, so the counters outlive this call and the capture-free lambdas below can still
        // reach them.
        static std::map<std::string, std::shared_ptr<DemoCounter>> counters;
        help.helpBubbleDisplayLimit = [](const std::string&) -> std::optional<std::int64_t> { return 100; };
        help.helpBubbleInfo = [](const std::string& id) -> std::shared_ptr<HelpBubbleCounter> {
            // A new identifier inserts a null pointer; the reference lets the next line fill that
            // same slot. Later requests for the identifier get the same counter, so its count
            // carries on.
            auto& c = counters[id];
            if (!c) c = std::make_shared<DemoCounter>();
            return c;
        };
        help.helpBubbleViewController = [](const std::shared_ptr<HelpBubbleCounter>&) -> std::shared_ptr<ViewController> {
            return ViewController::make<BubbleScreen>();
        };
        return ViewController::make<ToolbarScreen>();
    }
    return nullptr;
}

// The casts are unchecked: root must be the screen that makeNavigationDemo made for this same
// name. Other names, "split" among them, do nothing, so showOverlay can call this for every
// screen.
void showNavigationOverlay(const std::shared_ptr<ViewController>& root, const std::string& name) {
    if (name == "navigation") {
        auto nav = std::static_pointer_cast<NavigationController>(root);
        auto detail = ViewController::make<BrushListScreen>();
        // Replaced before the push, so the table never shows the default brushes on this level.
        detail->sections = {{"Pencil", {"Size", "Opacity", "Grain", "Wet edges"}}};
        detail->title = "Pencil";
        nav->pushViewController(detail, false);
    } else if (name == "bubble") {
        auto toolbar = std::static_pointer_cast<ToolbarScreen>(root);
        ViewControllerUtils::presentHelpBubbleIfNeededWithIdentifier(*toolbar, "brush-picker", toolbar->brushButton);
    }
}

}  // namespace lumigra::demo
