/*
 * Builds the root screen for a demo name and later presents what belongs on top of it.
 * makeScreenDemo asks the navigation and drag groups first and falls back to a numbered swatch
 * grid, which four names share; showOverlay then uses the name again to choose a stack of panels,
 * an alert, an option panel or a menu. The two calls must get the same name, and the root should
 * be in a window and laid out between them, because overlays are presented from it or placed
 * against its views.
 */
#include "ScreenDemos.h"

#include "platform/view/collection/DiffableDataSource.h"
#include "platform/view/controls/Label.h"
#include "platform/view/menus/MenuViewController.h"
#include "ui/alerts/AlertUtils.h"
#include "ui/layouts/GridLayout.h"
#include "ui/optionpanel/OptionPanelViewController.h"
#include "ui/screens/ViewControllerUtils.h"
#include "ui/screens/stack/StackViewController.h"

namespace lumigra::demo {

using namespace lumigra::platform;

namespace {

// Constant answers: the layout's line count, gaps and insets do not depend on the size of the
// grid.
class SwatchGrid : public GridLayout {
public:
    unsigned long lineCount() const override { return 6; }
    double aspectRatio() const override { return 1; }
    double minimumLineSpacing() const override { return 12; }
    double minimumInteritemSpacing() const override { return 12; }
    EdgeInsets sectionInset() const override { return {24, 24, 24, 24}; }
};

class SwatchCell : public CollectionViewCell {
public:
    std::shared_ptr<Label> label;
    // The label is built once per cell. A reused cell keeps it, and the grid's cell provider
    // changes only the text and the colour.
    void didCreate() override {
        CollectionViewCell::didCreate();
        layer()->setCornerRadius(12);
        label = View::make<Label>();
        label->setFont(systemFont(13, true));
        label->setTextColor(ViewColor::white());
        label->textAlignment = TextAlignment::Center;
        label->autoresizingMask = FlexibleWidth | FlexibleHeight;
        contentView()->addSubview(label);
    }
    void layoutSubviews() override {
        CollectionViewCell::layoutSubviews();
        // The label is created without a frame, so each layout pass fits it to the content view.
        label->setFrame(contentView()->bounds());
    }
};

class GridScreen : public ViewController {
public:
    std::shared_ptr<CollectionView> grid;
    std::shared_ptr<CollectionViewDiffableDataSource<int, int>> source;
    void viewDidLoad() override {
        view()->setBackgroundColor(ViewColor::gray(0.95));
        grid = CollectionView::create(view()->bounds(), std::shared_ptr<SwatchGrid>(new SwatchGrid()));
        grid->autoresizingMask = FlexibleWidth | FlexibleHeight;
        // Registered before the data source exists, since its provider dequeues by this identifier
        // and casts the result to SwatchCell.
        grid->registerCell("swatch", [] { return View::make<SwatchCell>(); });
        view()->addSubview(grid);
        source = CollectionViewDiffableDataSource<int, int>::create(grid, [](CollectionView& cv, IndexPath ip, const int& n) {
            auto cell = std::static_pointer_cast<SwatchCell>(cv.dequeueReusableCell("swatch", ip));
            // The modulo keeps the hue within QColor's range: 15 gives 345, and 16 gives 368,
            // which wraps to 8. As 23 and 360 share no factor, the 36 swatches all get different
            // hues.
            cell->setBackgroundColor(ViewColor::fromQColor(QColor::fromHsv((n * 23) % 360, 150, 210)));
            cell->label->setText(std::to_string(n));
            return cell;
        });
        DiffableDataSourceSnapshot<int, int> snapshot;
        // The section has to exist first, because appendItems is called without naming one.
        snapshot.appendSections({0});
        std::vector<int> items;
        for (int i = 1; i <= 36; ++i) items.push_back(i);
        snapshot.appendItems(items);
        source->applySnapshot(snapshot, false);
    }
};

// Text and colour are read once, when the view loads, so setting them later has no effect on what
// is shown.
class TextPanel : public ViewController {
public:
    std::string text;
    ViewColor colour;
    void viewDidLoad() override {
        view()->setBackgroundColor(colour);
        auto label = View::make<Label>();
        label->setText(text);
        label->setFont(systemFont(17, true));
        label->setFrame(Rect(20, 24, 260, 30));
        view()->addSubview(label);
    }
};

// Fills the fields between creation and first use of the view, as TextPanel requires. Callers vary
// the width alone; the height is passed as 0.
std::shared_ptr<TextPanel> panel(const std::string& text, ViewColor colour, double width) {
    auto p = ViewController::make<TextPanel>();
    p->text = text;
    p->colour = colour;
    p->preferredContentSize = Size(width, 0);
    return p;
}

}  // namespace

std::shared_ptr<ViewController> makeScreenDemo(const std::string& name) {
    if (auto screen = makeNavigationDemo(name)) return screen;
    if (auto screen = makeDragDemo(name)) return screen;
    // Checked only after both groups have declined the name. "controls" also ends in null here,
    // since main builds that screen itself.
    if (name != "stack" && name != "alert" && name != "options" && name != "menu") return nullptr;
    ViewControllerUtils::installPresentReplacement();
    return ViewController::make<GridScreen>();
}

void showOverlay(const std::shared_ptr<ViewController>& root, const std::string& name) {
    // Both helpers compare the name themselves and are called for every screen, including those of
    // the grid.
    showNavigationOverlay(root, name);
    showDragOverlay(root, name);
    if (name == "stack") {
        auto layers = panel("Layers", ViewColor::white(), 300);
        auto stack = StackViewController::stackViewControllerWithRootViewController(layers, StackViewController::Trailing);
        root->presentViewController(stack, false);
        // Pushed once the stack is on screen; layers is kept in a local because the push refers to
        // it again.
        stack->pushViewController(panel("Layer options", ViewColor::gray(0.9), 280), layers, false);
    } else if (name == "alert") {
        auto alert = AlertUtils::alertControllerWithTitle(std::string("Rename"), std::string("Give the drawing a name."),
                                                          std::string("Untitled drawing"), std::string("Name"),
                                                          "Rename", {});
        root->presentViewController(alert, false);
    } else if (name == "options") {
        auto options = OptionPanelViewController::optionPanelViewControllerWithTitle("Blend mode");
        options->setModalPresentationStyle(ModalPresentationStyle::Custom);
        for (auto mode : {"Normal", "Multiply", "Screen", "Overlay"})
            options->addOption(SelectableOption::optionWithTitle(mode, std::nullopt, std::string("blend"),
                                                                 std::string(mode) == "Multiply", {}));
        options->addOption(SwitchOption::optionWithTitle("Clipping mask", std::nullopt, true, {}));
        options->addOption(SlidableOption::optionWithTitle("Opacity", std::nullopt, 0.7, {}));
        root->presentViewController(options, false);
    } else if (name == "menu") {
        auto menu = std::make_shared<Menu>();
        auto sort = std::make_shared<Menu>();
        sort->displayInline = true;
        sort->children = {{"By name", {}}, {"By date", {}}};
        // The braces give only a title and an empty handler, so state, submenus and the
        // destructive mark are set afterwards by index. In the main menu 1 is "Export as", 2 is
        // "Sort" and 3 is "Delete"; inserting an entry shifts these.
        sort->children[0].state = MenuAction::State::On;
        auto more = std::make_shared<Menu>();
        more->title = "Export as";
        menu->children = {{"Duplicate", {}}, {"Export as", {}}, {"Sort", {}}, {"Delete", {}}};
        menu->children[1].submenu = more;
        menu->children[2].submenu = sort;
        menu->children[3].destructive = true;
        MenuViewController::presentFromView(menu, root->view(), Rect(100, 100, 80, 40));
    }
}

}  // namespace lumigra::demo
