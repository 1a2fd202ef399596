/*
 * Builds the fill panel and hands its content to one state object at a time, chosen by the type of
 * the tool case. Buttons are kept by identifier, and their taps go through weak references to
 * panel methods, which switch the case or pass the action to the state. Switching lets the old
 * state leave before the new one gets the controller and enters. Colour notifications and finished
 * pattern fetches lead to a reload, which does nothing until a state exists. The view must be
 * loaded before a state enters, because states change its buttons, mode row and list.
 */
#include "tools/fill/FillToolPanelViewController.h"

#include "app/config/Config.h"
#include "canvas/screen/CanvasViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/view/controls/SystemSymbols.h"
#include "tools/fill/FillToolCell.h"
#include "tools/fill/FillToolPanelStatePattern.h"
#include "tools/fill/FillToolPanelStateShape.h"
#include "tools/fill/FillToolPanelStateText.h"
#include "tools/toolbar/ToolBarViewController.h"
#include "tools/fill/FillToolSectionView.h"
#include "tools/patterns/Pattern.h"
#include "tools/patterns/PatternCase.h"
#include "tools/patterns/PatternCategory.h"
#include "tools/patterns/ShapeCase.h"
#include "tools/patterns/TextCase.h"
#include "ui/foundation/Localization.h"

#include <limits>

#include <algorithm>
#include <cmath>

namespace lumigra {

using namespace platform;

namespace {

const ViewColor kAccent = ViewColor::rgb(0, 122, 255);

// An empty title or symbol leaves that part of the button unset, so one helper serves both text
// and image buttons.
std::shared_ptr<Button> panelButton(const std::string& title, const std::string& symbol) {
    auto button = Button::create(ButtonType::System);
    if (!title.empty()) button->setTitle(title, ControlStateNormal);
    button->setTitleColor(ViewColor::gray(0.15), ControlStateNormal);
    if (!symbol.empty()) button->setImage(systemSymbolImage(symbol, 15, ViewColor::gray(0.15)), ControlStateNormal);
    button->setContentEdgeInsets({4, 8, 4, 8});
    button->layer()->setCornerRadius(8);
    button->setBackgroundColor(ViewColor::gray(0.9));
    return button;
}

}  // namespace

// The compact width is the largest double, which sets no limit of its own. Otherwise the height
// stays 40 points short of the screen: 1024 gives 984.
Size FillChooserGeometry::preferredContentSize(Size screen) const {
    if (isCompact()) return {std::numeric_limits<double>::max(), 636};
    return {511, screen.height - 40};
}

// Only stores the case. The state is made later, when the panel has appeared or a case is applied.
// The size class is set here, before the view loads, because loadView reads the geometry derived
// from it.
std::shared_ptr<FillToolPanelViewController> FillToolPanelViewController::fillToolPanel(
    const std::shared_ptr<ToolCase>& toolCase, const std::string& sizeClass) {
    auto panel = ViewController::make<FillToolPanelViewController>();
    panel->toolCase_ = toolCase;
    panel->identifier_ = "fill";
    panel->setPreferredSizeClass(sizeClass);
    return panel;
}

// The corners and the notch are read from the geometry once, in loadView. A change after that
// reaches only what layoutList reads, the bottom margin of the list.
void FillToolPanelViewController::setPreferredSizeClass(const std::string& sizeClass) {
    ToolChooserViewController::setPreferredSizeClass(sizeClass);
    geometry_ = FillChooserGeometry::forSizeClass(sizeClass);
}

void FillToolPanelViewController::loadView() {
    auto root = View::make();
    containerView_ = View::make();
    containerView_->setBackgroundColor(ViewColor::gray(0.98));
    containerView_->layer()->setCornerRadius(18);
    // A mask of 15 has all four corner bits set and rounds every corner; any other value rounds
    // just the two at the top.
    containerView_->layer()->maskedCorners = geometry_.cornerMask() == 15
                                                 ? (MinXMinYCorner | MaxXMinYCorner | MinXMaxYCorner | MaxXMaxYCorner)
                                                 : (MinXMinYCorner | MaxXMinYCorner);
    containerView_->layer()->setBorderWidth(1);
    containerView_->layer()->setBorderColor(ViewColor::gray(0.8));
    containerView_->setClipsToBounds(true);
    root->addSubview(containerView_);

    notchView_ = View::make();
    notchView_->setBackgroundColor(ViewColor::gray(0.7));
    notchView_->layer()->setCornerRadius(2.5);
    notchView_->setHidden(!geometry_.isNotchVisible());
    containerView_->addSubview(notchView_);

    titleLabel_ = View::make<Label>();
    titleLabel_->setFont(QFont("DejaVu Sans", 17, QFont::DemiBold));
    titleLabel_->setTextColor(ViewColor::gray(0.1));
    containerView_->addSubview(titleLabel_);

    // The panel owns the buttons and the buttons own their actions, so a strong reference in an
    // action would keep the panel alive for good.
    std::weak_ptr<FillToolPanelViewController> weak = self<FillToolPanelViewController>();
    auto add = [&](const std::string& identifier, const std::string& title, const std::string& symbol,
                   std::function<void(FillToolPanelViewController&)> action, const std::shared_ptr<View>& parent) {
        auto button = panelButton(localizedValue(title), symbol);
        button->addAction(
            [weak, action](Control&) {
                if (auto panel = weak.lock()) action(*panel);
            },
            ControlEventTouchUpInside);
        // layoutList looks these identifiers up without a check, so each one it places must be
        // added here first.
        buttons_[identifier] = button;
        parent->addSubview(button);
    };
    for (const char* fillCase : {"pattern", "text", "shape"}) {
        const std::string id = fillCase;
        const std::string title = id == "pattern" ? "Patterns" : id == "text" ? "Text" : "Shapes";
        add(id, title, "", [id](FillToolPanelViewController& p) { p.tool(id); }, containerView_);
    }
    add("close", "", "xmark", [](FillToolPanelViewController& p) { p.dismiss(); }, containerView_);
    add("help", "?", "", [](FillToolPanelViewController& p) { p.help(); }, containerView_);
    add("colorMode", "Colours", "", [](FillToolPanelViewController& p) { p.colorMode(); }, containerView_);
    add("alphaLock", "Lock alpha", "", [](FillToolPanelViewController& p) { p.alphaLock(); }, containerView_);

    // The three mode buttons live in a row of their own so that they can be shown and hidden
    // together. The row's alpha also decides where the list starts.
    patternModeRow_ = View::make();
    containerView_->addSubview(patternModeRow_);
    for (const char* m : {"bucket", "brush", "lasso"}) {
        const std::string id = m;
        const std::string title = id == "bucket" ? "Bucket" : id == "brush" ? "Brush" : "Lasso";
        add(id, title, "", [id](FillToolPanelViewController& p) { p.mode(id); }, patternModeRow_);
    }

    collectionView_ = CollectionView::create({}, std::make_shared<FillChooserCollectionViewLayout>(FillChooserItemMetrics{}));
    collectionView_->setBackgroundColor(ViewColor::clear());
    // The states dequeue cells by these names, so a new kind of cell has to be registered here as
    // well.
    for (const char* identifier : {"pattern", "custom", "text", "shape"})
        collectionView_->registerCell(identifier, [] { return View::make<FillToolCell>(); });
    collectionView_->registerSupplementaryView(FillToolPanelCollectionElementKindSection, "Section",
                                               [] { return View::make<FillToolSectionView>(); });
    containerView_->addSubview(collectionView_);
    setView(root);
}

void FillToolPanelViewController::viewDidLayoutSubviews() {
    ViewController::viewDidLayoutSubviews();
    layoutList();
}

// Places everything by hand from the view's bounds. Besides the layout pass it is called directly
// after the mode row or the state changes, so it must give the same result however often it runs.
void FillToolPanelViewController::layoutList() {
    const Rect b = view()->bounds();
    containerView_->setFrame(b);
    const double w = b.size.width;
    notchView_->setFrame({{w / 2 - 20, 6}, {40, 5}});
    double x = 16;
    const double topRow = 20;
    titleLabel_->setFrame({{16, topRow}, {160, 30}});
    x = w - 16 - 36;
    buttons_["close"]->setFrame({{x, topRow}, {36, 30}});
    // The fill-case buttons in the second row.
    double cx = 16;
    // With a step of 104 the buttons start at 16, 120 and 224, and the last ends at 320.
    for (const char* id : {"pattern", "text", "shape"}) {
        buttons_[id]->setFrame({{cx, 56}, {96, 30}});
        cx += 104;
    }
    buttons_["help"]->setFrame({{w - 16 - 36, 56}, {36, 30}});
    // Each as wide as its title and image need, so neither is cut short.
    auto fitting = [this](const char* id, double least) {
        return std::max(least, std::ceil(buttons_[id]->intrinsicContentSize().width));
    };
    const double lockWidth = fitting("alphaLock", 110);
    // On a narrow panel "Colours" shows its image alone, so that the mode buttons keep
    // room for their titles.
    auto colours = buttons_["colorMode"];
    // An earlier pass may have removed the title. Putting it back before measuring lets it return
    // when the panel grows wider.
    colours->setTitle(localizedValue("Colours"), ControlStateNormal);
    double colourWidth = fitting("colorMode", 84);
    const double leastModeWidth = std::max({fitting("bucket", 60), fitting("brush", 60), fitting("lasso", 60)});
    // Compares the room left for the mode row with three buttons at their least width and two gaps
    // of 6. With least widths of 110, 84 and 60, a panel 511 wide leaves 269 against 192 and keeps
    // the title; one 375 wide leaves 133 and drops it.
    if (w - 16 - lockWidth - 8 - colourWidth - 8 - 16 < 3 * leastModeWidth + 2 * 6) {
        colours->setTitle(std::nullopt, ControlStateNormal);
        colourWidth = fitting("colorMode", 36);
    }
    buttons_["alphaLock"]->setFrame({{w - 16 - lockWidth, 92}, {lockWidth, 30}});
    const double colourX = w - 16 - lockWidth - 8 - colourWidth;
    buttons_["colorMode"]->setFrame({{colourX, 92}, {colourWidth, 30}});
    // The mode buttons keep a gap before "Colours": on a narrow panel they narrow instead
    // of running into it.
    const double modeRowWidth = std::clamp(colourX - 8 - 16, 0.0, 240.0);
    patternModeRow_->setFrame({{16, 92}, {modeRowWidth, 30}});
    // The row's limit of 240 is three buttons of 76 and two gaps of 6. In the 375 wide case, with
    // an image button of 36, the row gets 181 and each button about 56.
    const double modeWidth = std::min(76.0, (modeRowWidth - 2 * 6) / 3);
    double mx = 0;
    for (const char* id : {"bucket", "brush", "lasso"}) {
        buttons_[id]->setFrame({{mx, 0}, {modeWidth, 30}});
        mx += modeWidth + 6;
    }
    const double top = collectionViewTop();
    const double bottom = geometry_.bottomMargin() - 25;
    // The height is held at zero or more when the panel is shorter than the space above and below
    // the list.
    collectionView_->setFrame({{0, top}, {w, std::max(0.0, b.size.height - top - bottom)}});
}

// The alpha is set to 0 or 1 by setPatternModeRowVisible, so 0.5 tells the two apart. Before the
// view is loaded there is no row and the default applies.
double FillToolPanelViewController::collectionViewTop() const {
    return patternModeRow_ && patternModeRow_->alpha() > 0.5 ? kCollectionViewPatternTopConstant
                                                             : kCollectionViewDefaultTopConstant;
}

// Uses find, as indexing the map with an unknown identifier would insert an empty entry.
std::shared_ptr<Button> FillToolPanelViewController::button(const std::string& identifier) const {
    auto it = buttons_.find(identifier);
    return it == buttons_.end() ? nullptr : it->second;
}

// These are the buttons whose actions are dropped unless the state answers pattern actions.
void FillToolPanelViewController::setExtraButtonsVisible(bool visible) {
    for (const char* id : {"help", "colorMode", "alphaLock"})
        if (auto b = button(id)) b->setHidden(!visible);
}

// The alpha has to change before the layout, since the top of the list is worked out from it.
// Laying out at once moves the list within this call instead of waiting for the next pass.
void FillToolPanelViewController::setPatternModeRowVisible(bool visible, bool) {
    patternModeRow_->setAlpha(visible ? 1 : 0);
    patternModeRow_->setHidden(!visible);
    view()->setNeedsLayout();
    layoutList();
}

void FillToolPanelViewController::setFillCaseButtonSelected(const std::string& identifier, bool selected) {
    auto b = button(identifier);
    if (!b) return;
    b->setBackgroundColor(selected ? kAccent : ViewColor::gray(0.9));
    b->setTitleColor(selected ? ViewColor::white() : ViewColor::gray(0.15), ControlStateNormal);
}

// Registers for colour changes while the panel is shown; the two document colours are tied to the
// document of the current screen. The callbacks hold the panel weakly, since the panel itself
// keeps the observers.
void FillToolPanelViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    auto screen = canvasViewController();
    auto& center = NotificationCenter::defaultCenter();
    std::weak_ptr<FillToolPanelViewController> weak = self<FillToolPanelViewController>();
    auto reload = [weak](const Notification&) {
        if (auto panel = weak.lock()) panel->reloadData();
    };
    observers_.push_back(center.addObserver("ColorMixerColorDidChangeNotification", nullptr, reload));
    const void* document = screen ? screen->document().get() : nullptr;
    observers_.push_back(center.addObserver("DocumentColor0DidUpdateNotification", document, reload));
    observers_.push_back(center.addObserver("DocumentColor1DidUpdateNotification", document, reload));
    // The user's patterns, read from the store.
    if (auto patternCase = std::dynamic_pointer_cast<PatternCase>(ToolCase::currentToolCases().count("pattern")
                                                                      ? ToolCase::currentToolCases().at("pattern")
                                                                      : nullptr))
        if (auto custom = patternCase->customCategory())
            custom->fetch(patternCase, false, [weak] {
                if (auto panel = weak.lock()) panel->reloadData();
            });
}

// Makes the first state. One that already exists, from an earlier appearance or an applied case,
// is kept.
void FillToolPanelViewController::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    if (!state_) applyToolCaseAnimated(false);
}

// Undoes the registrations of viewWillAppear; without this the list of observers would grow by
// three with each appearance. The state stays, so it is told to take down what it shows outside
// the list.
void FillToolPanelViewController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    observers_.clear();
    if (state_) state_->panelWillDisappear();
}

// A null parent means the panel is being removed. The state may hear of this here and again from
// viewWillDisappear, so its panelWillDisappear must bear being called twice.
void FillToolPanelViewController::willMoveToParentViewController(const std::shared_ptr<ViewController>& parent) {
    ToolChooserViewController::willMoveToParentViewController(parent);
    if (!parent && state_) state_->panelWillDisappear();
}

// The old state leaves while it is still the current one, and the new one is in place before it
// enters, so code that asks the panel for its state then finds the new one. The old state lives
// until this returns, which lets enterFrom read it. A pattern state waits for its previews as it
// is destroyed, so a switch away from it can take that long. A null state leaves the panel without
// one.
void FillToolPanelViewController::setState(std::unique_ptr<FillToolPanelState> state) {
    if (state_) state_->exitTo(state.get());
    auto previous = std::move(state_);
    state_ = std::move(state);
    if (!state_) return;
    state_->setController(this);
    state_->enterFrom(previous.get());
}

// The type of the case picks the state, and a null or unknown case leaves none. Applying the same
// case again still makes a fresh state. The view is loaded first because entering touches the list
// and the mode row.
void FillToolPanelViewController::applyToolCaseAnimated(bool animated) {
    loadViewIfNeeded();
    std::unique_ptr<FillToolPanelState> state;
    if (std::dynamic_pointer_cast<PatternCase>(toolCase_)) state = std::make_unique<FillToolPanelStatePattern>();
    else if (std::dynamic_pointer_cast<TextCase>(toolCase_)) state = std::make_unique<FillToolPanelStateText>();
    else if (std::dynamic_pointer_cast<ShapeCase>(toolCase_)) state = std::make_unique<FillToolPanelStateShape>();
    setState(std::move(state));
    (void)animated;
    layoutList();
}

// The order matters: the state prepares its data before the list asks for cells, and acts on the
// rebuilt list only afterwards, where the pattern state sets the selected tool again.
void FillToolPanelViewController::reloadData() {
    if (!state_) return;
    state_->willReloadData();
    collectionView_->reloadData();
    state_->didReloadData();
}

// An unknown identifier changes nothing. The case is stored first, as applyToolCaseAnimated
// chooses the state from it.
void FillToolPanelViewController::tool(const std::string& identifier) {
    const auto& cases = ToolCase::currentToolCases();
    auto it = cases.find(identifier);
    if (it == cases.end()) return;
    toolCase_ = it->second;
    // Through the tool bar, which announces the fill case it now stands for.
    auto screen = canvasViewController();
    if (auto bar = screen ? ToolBarViewController::toolBarOf(*screen) : nullptr) bar->setFillCase(toolCase_);
    else ToolCase::setFillCase(toolCase_);
    applyToolCaseAnimated(true);
}

void FillToolPanelViewController::mode(const std::string& identifier) {
    if (state_ && state_->answersPatternActions()) state_->mode(identifier);
}

// Reloads after the change so that the cells are asked for again under the new colour mode; the
// other pattern actions leave the list as it is.
void FillToolPanelViewController::colorMode() {
    if (!state_ || !state_->answersPatternActions()) return;
    state_->colorMode();
    reloadData();
}

void FillToolPanelViewController::help() {
    if (state_ && state_->answersPatternActions()) state_->help();
}

void FillToolPanelViewController::alphaLock() {
    if (state_ && state_->answersPatternActions()) state_->alphaLock();
}

// The panel can be presented as a compact panel or as a tool chooser, so it asks the presenters
// which one to close. Without a canvas screen nothing happens.
void FillToolPanelViewController::dismiss() {
    auto screen = canvasViewController();
    if (!screen) return;
    if (screen->presenters().isPresenting(CanvasPanelKinds::compactPanel))
        screen->presenters().dismiss(CanvasPanelKinds::compactPanel, {}, true);
    else
        screen->presenters().dismissKind(CanvasPanelKinds::toolChooser, true);
}

// Posted with the panel as the sender and the tool under "kNewTool"; a null tool is not announced.
void FillToolPanelViewController::announceTool(const std::shared_ptr<Tool>& tool) {
    if (!tool) return;
    NotificationCenter::defaultCenter().post(ToolChooserToolDidChangeNotification, this, {{"kNewTool", tool}});
}

// The completion runs only if there is a custom category and the panel still exists when the work
// ends, so callers must not rely on it. It can receive a null tool when the case has neither a
// current nor a default one.
void FillToolPanelViewController::synchronize(const std::function<void(std::shared_ptr<Tool>)>& completion) {
    const auto& cases = ToolCase::currentToolCases();
    auto it = cases.find("pattern");
    auto patternCase = it == cases.end() ? nullptr : std::dynamic_pointer_cast<PatternCase>(it->second);
    auto custom = patternCase ? patternCase->customCategory() : nullptr;
    if (!custom) return;
    std::weak_ptr<FillToolPanelViewController> weak = self<FillToolPanelViewController>();
    // The pattern case is held strongly until the callback has run, while the panel is held weakly
    // and may go in the meantime.
    custom->synchronize(patternCase, [weak, patternCase, completion] {
        auto panel = weak.lock();
        if (!panel) return;
        if (panel->canvasViewController()) panel->reloadData();
        // Settles the current tool before it is announced, so that listeners and the completion
        // get the same one.
        if (!patternCase->currentTool() && patternCase->defaultTool()) patternCase->setCurrentTool(patternCase->defaultTool());
        auto tool = patternCase->currentTool();
        if (tool) panel->announceTool(tool);
        if (completion) completion(tool);
    });
}

// Ignores patterns that may not be deleted. The pattern is trashed before the synchronization,
// whose callback then reloads the list and announces the tool that is current afterwards.
void FillToolPanelViewController::deletePattern(const std::shared_ptr<Pattern>& pattern) {
    if (!pattern || !pattern->isDeletable()) return;
    pattern->trash();
    synchronize();
}

}  // namespace lumigra
