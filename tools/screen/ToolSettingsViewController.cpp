/*
 * Runs the tool settings screen: it turns the loaded tool's settings into bindings, shows those of
 * the current tab or style, and drives the stroke and sample previews. setStyle comes first
 * because it picks the layout and starting tab; setToolSettings then stores the source, populate
 * builds bindings and groups, layoutSettings adds their views, and placeViews gives them frames in
 * the root's layout pass. The binding list is the shared state that tabs, sizes, groups and
 * enabling all read. Bindings and previews are released when the screen disappears or is
 * destroyed.
 */
#include "tools/screen/ToolSettingsViewController.h"

#include "app/help/HelpGroup.h"

#include "app/preferences/UserDefaultsKeys.h"
#include "canvas/view/CanvasView.h"
#include "engine/presets/PresetSettings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/view/controls/Button.h"
#include "platform/graphics/Font.h"
#include "platform/view/controls/Label.h"
#include "tools/patterns/Pattern.h"
#include "tools/patterns/PatternPreviewManager.h"
#include "tools/screen/FloatToolSettingBinding.h"
#include "tools/screen/FrameLayoutView.h"
#include "tools/screen/MultiStateToolSettingBinding.h"
#include "tools/screen/ToolSampleView.h"
#include "tools/screen/ToolSettingGroup.h"
#include "tools/screen/ToolSettingsLayout.h"
#include "tools/settings/ToolSettings.h"
#include "tools/sketch/ToolSketchView.h"
#include "platform/system/ApplicationState.h"
#include "ui/foundation/Localization.h"
#include "ui/graphics/ImageUtils.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace lumigra {

using namespace platform;

namespace {
// Both preferredSize and placeViews add this, so the height asked for matches the space used.
constexpr double kTabRowHeight = 36;

// Sets the order of the buttons and also the fallback: the first tab here with settings is chosen
// when the current one has none.
const std::vector<std::string>& tabOrder() {
    static const std::vector<std::string> order{ToolSettingsViewController::kDefaultTab,
                                                ToolSettingsViewController::kSwitchTab,
                                                ToolSettingsViewController::kScaleTab};
    return order;
}
}  // namespace

std::shared_ptr<ToolSettingsViewController> ToolSettingsViewController::toolSettingsViewControllerWithStyle(
    const std::string& style) {
    auto screen = ViewController::make<ToolSettingsViewController>();
    // The style is set before the view is loaded, because loadView reads the layout to decide
    // whether dragging down closes the screen.
    screen->setStyle(style);
    return screen;
}

ToolSettingsViewController::~ToolSettingsViewController() {
    // Bindings are shared pointers and may outlive the screen, so they are unsubscribed here
    // instead of relying on their destruction.
    for (const auto& b : bindings_) b->unsubscribe();
    stopSketching();
}

void ToolSettingsViewController::setStyle(const std::string& style) {
    style_ = style;
    // An unknown style leaves the layout null; preferredSize then returns an empty size and
    // placeViews does nothing.
    layout_ = ToolSettingsLayout::layoutForStyle(style);
    // The panel opens on its first tab; the other styles have none.
    tab_ = style == "panel" ? std::optional<std::string>(kDefaultTab) : std::nullopt;
    tabsNeedLayout_ = tab_.has_value();
}

std::optional<std::string> ToolSettingsViewController::lastTab() {
    return UserDefaults::standard().stringForKey(formattedKey(defaults_keys::kLastToolSettingsTab));
}

void ToolSettingsViewController::setLastTab(const std::optional<std::string>& tab) {
    // No tab is written as an empty Value, which is how layoutTabsIfNeeded drops a remembered tab.
    UserDefaults::standard().setObject(formattedKey(defaults_keys::kLastToolSettingsTab), tab ? Value(*tab) : Value());
}

std::string ToolSettingsViewController::titleForTab(const std::string& tab) {
    if (tab == kSwitchTab) return "Advanced";
    if (tab == kScaleTab) return "Pattern options";
    return "Settings";
}

// "scale" lists no setting and takes none by kind: it never has bindings, so its button
// never shows (the tile's crop is among the sliders, the darkened edges among the switches).
std::string ToolSettingsViewController::tabForSetting(const ToolSettingBinding& binding) {
    // Two identifiers are sorted by name before the kind is looked at. The blending choice is no
    // slider but sits with the sliders, and the fill ratio is a slider but joins the switches,
    // next to the grain mode that ends its group.
    const std::string& id = binding.identifier();
    if (id == "compositingMode") return kDefaultTab;
    if (id == "patternFillRatio") return kSwitchTab;
    return binding.isFloat() ? kDefaultTab : kSwitchTab;
}

// ---- contents

void ToolSettingsViewController::setToolSettings(const std::shared_ptr<ToolSettings>& settings) {
    // Only the source changes here; the rows still belong to the earlier settings until populate
    // runs. The previews may not exist yet, in which case loadView hands them the stored settings.
    settings_ = settings;
    if (sample_) sample_->setSettings(settings);
    if (sketch_) sketch_->setSettings(settings);
    preparePatternSketching();
    startSketching();
}

// ---- previews

std::vector<std::shared_ptr<View>> ToolSettingsViewController::settingsRendererViews() const {
    std::vector<std::shared_ptr<View>> views;
    if (sketch_) views.push_back(sketch_);
    if (sample_) views.push_back(sample_);
    return views;
}

// The stroke preview needs an engine preset, one of the two styles with room for it, a tool that
// is neither eraser nor smudge, and a selection mode of 0. A failed condition hides the preview
// but does not end sketching.
bool ToolSettingsViewController::isStrokePreviewShown() const {
    EnginePreset* preset = settings_ ? settings_->engineTool() : nullptr;
    if (!preset || !layout_) return false;
    if (layout_->style() != ToolSettingsLayout::Style::Panel && layout_->style() != ToolSettingsLayout::Style::SlidersPopUp)
        return false;
    auto tool = settings_->tool();
    auto toolCase = tool ? tool->toolCase() : nullptr;
    const std::string caseIdentifier = toolCase ? toolCase->identifier() : std::string();
    if (caseIdentifier == "eraser" || caseIdentifier == "smudge") return false;
    int32_t selectionMode = 0;
    // The preset is read inside the canvas's synchronizing block, as in title. The result leaves
    // through a local captured by reference, so the block has to finish before the call returns.
    CanvasView::classSynchronizeBlock([&] { selectionMode = presetGetSelectionMode(preset); });
    return selectionMode == 0;
}

void ToolSettingsViewController::updateStrokePreview() {
    if (!sketch_) return;
    // Asked again at each layout, since the answer depends on the tool as well as the style. A
    // visible stroke restarts only while the sample is rendering, so laying out a stopped screen
    // does not wake it.
    const bool shown = isStrokePreviewShown();
    sketch_->setHidden(!shown);
    // A hidden preview draws nothing.
    if (!shown) sketch_->stopRendering();
    else if (sample_ && sample_->isRendering()) sketch_->startRendering();
}


// The sample serves as the flag for both previews, because the stroke may be stopped while
// sketching goes on, for example with the eraser.
bool ToolSettingsViewController::isSketching() const { return sample_ && sample_->isRendering(); }

void ToolSettingsViewController::startSketching() {
    // While the sample is rendering a further call returns here, so setToolSettings and
    // didMoveToParentViewController can both call this without registering the observers again.
    if (!sketch_ || !sample_ || !settings_ || isSketching()) return;
    if (isStrokePreviewShown()) sketch_->startRendering();
    sample_->startRendering();
    // The observers are stored in the screen, so they hold it weakly; a strong capture would keep
    // it alive through its own member.
    std::weak_ptr<ToolSettingsViewController> weak = self<ToolSettingsViewController>();
    auto& center = NotificationCenter::defaultCenter();
    applicationObservers_.push_back(center.addObserver(kApplicationDidEnterBackgroundNotification, nullptr,
                                                       [weak](const Notification&) {
                                                           if (auto screen = weak.lock()) {
                                                               screen->sketch_->stopRendering();
                                                               screen->sample_->stopRendering();
                                                           }
                                                       }));
    applicationObservers_.push_back(center.addObserver(kApplicationWillEnterForegroundNotification, nullptr,
                                                       [weak](const Notification&) {
                                                           if (auto screen = weak.lock()) {
                                                               // The condition is checked again on return, because
                                                               // the tool or its mode may have changed since the
                                                               // stroke was stopped.
                                                               if (screen->isStrokePreviewShown())
                                                                   screen->sketch_->startRendering();
                                                               screen->sample_->startRendering();
                                                           }
                                                       }));
}

void ToolSettingsViewController::stopSketching() {
    applicationObservers_.clear();
    // This runs on leaving a parent, on disappearing and in the destructor, so it must stand being
    // called repeatedly and before loadView has made the previews.
    if (sketch_) {
        sketch_->stopRendering();
        sketch_->setSnapshotHandler(nullptr);
    }
    if (sample_) sample_->stopRendering();
}

std::optional<ToolSettingsViewController::PatternRectangle> ToolSettingsViewController::patternRectangleFor(
    Size textureSize, double cropScalePercent, double cropBlurPercent) {
    // A pattern without a source image arrives here as a 0 by 0 texture and gets no rectangle. The
    // same test on the tile below keeps the divisions from dividing by zero.
    if (textureSize.width <= 0 || textureSize.height <= 0) return std::nullopt;
    const Size tile = ImageUtils::patternSizeForImageOfSize(textureSize, float(cropScalePercent / 100),
                                                            float(cropBlurPercent / 100));
    if (tile.width <= 0 || tile.height <= 0) return std::nullopt;
    // The rectangle is at most 120 by 90 points; the preview fills at the scale that
    // makes one tile that size.
    const double factor = std::min(120 / tile.width, 90 / tile.height);
    return PatternRectangle{{std::round(tile.width * factor), std::round(tile.height * factor)}, 200 * factor};
}

void ToolSettingsViewController::preparePatternSketching() {
    // Hidden before anything else, so the rectangle stays hidden on every path that does not
    // compute a new one.
    if (patternRectangle_) patternRectangle_->setHidden(true);
    if (!sketch_) return;
    auto pattern = settings_ ? settings_->pattern() : nullptr;
    sketch_->setNeedsBackground(pattern != nullptr);
    std::optional<PatternRectangle> rectangle;
    if (pattern && tab_ == std::optional<std::string>(kScaleTab)) {
        Size texture;
        // The size in points times the image's scale gives pixels, so a 100-point image at scale 2
        // counts as 200.
        if (auto image = pattern->sourceImage())
            texture = {image->size().width * image->scale(), image->size().height * image->scale()};
        const PatternCropSettings& crop = pattern->cropSettings();
        rectangle = patternRectangleFor(texture, crop.scale, crop.blur);
    }
    if (rectangle) {
        if (patternRectangle_) {
            patternRectangle_->setHidden(false);
            // Only the size is set here; placeViews centres the rectangle over the stroke and
            // keeps this size.
            patternRectangle_->setFrame({patternRectangle_->frame().origin, rectangle->size});
        }
        const double percent = rectangle->fillScalePercent;
        // The percentage is captured by value because the handler outlives this call. It overrides
        // rotation and scale on the preset it is given, mapping 25 percent to 0 and 200 to 1, so
        // 100 becomes 75 / 175, about 0.43.
        sketch_->setToolSettingsHandler([percent](EnginePreset* preset) {
            presetSetFillRotation(preset, 0);
            presetSetFillScale(preset, float((percent - 25) / 175));
        });
    } else {
        // Clearing the handler keeps the tile's rotation and scale from being applied to the next
        // tool or tab.
        sketch_->setToolSettingsHandler(nullptr);
    }
    sketch_->updateSettings();
}

void ToolSettingsViewController::addSetting(const std::shared_ptr<ToolSettingBinding>& binding) {
    if (!binding) return;
    // The order of adding is the order of the rows, and a group's frame runs from its first row to
    // its last, so the call order in populate matters.
    bindings_.push_back(binding);
    binding->setToolSettingsViewController(self<ToolSettingsViewController>());
}

void ToolSettingsViewController::addGroup(const std::shared_ptr<ToolSettingGroup>& group) {
    if (group) groups_.push_back(group);
}

void ToolSettingsViewController::removeAllSettings() {
    // Unsubscribed before the list is cleared, since afterwards the screen can no longer reach
    // these bindings.
    for (const auto& b : bindings_) b->unsubscribe();
    for (const auto& b : bindings_)
        if (b->view()) b->view()->removeFromSuperview();
    bindings_.clear();
    groups_.clear();
}

// The order of the pair matters: the first becomes the top row of the bar or the right-hand
// slider, the second the lower row or the bottom slider.
std::pair<std::string, std::string> ToolSettingsViewController::shortSettingIdentifiers(const ToolSettings& settings) {
    // A pattern filling a lasso or a bucket is about its fill, not a brush's size.
    if (auto pattern = settings.pattern(); pattern && pattern->patternMode() != "brush")
        return {"fillOpacity", "fillScale"};
    return {"opacity", "size"};
}

void ToolSettingsViewController::populateShortStyle() {
    // The settings are dereferenced without a test, so populate must have checked them first.
    const auto [first, second] = shortSettingIdentifiers(*settings_);
    auto add = [&](std::shared_ptr<ToolSettingBinding> binding) {
        // A binding without a setting behind it is dropped, so the tool gets no dead row for
        // something it lacks.
        if (binding && binding->setting()) addSetting(binding);
    };
    if (style_ != "sliderspopup") {
        add(FloatToolSettingBinding::setting(settings_, first));
        add(FloatToolSettingBinding::setting(settings_, second));
        layoutSettings();
        return;
    }
    // The variants tell placeShortStyleViews which edge each slider takes, and they keep these two
    // out of the row count in the preferred height.
    add(FloatToolSettingBinding::setting(settings_, first, "right"));
    add(FloatToolSettingBinding::setting(settings_, second, "bottom"));
    // Erasing and smudging have no blending to choose.
    auto tool = settings_->tool();
    auto toolCase = tool ? tool->toolCase() : nullptr;
    const std::string caseIdentifier = toolCase ? toolCase->identifier() : std::string();
    if (caseIdentifier != "eraser" && caseIdentifier != "smudge")
        add(MultiStateToolSettingBinding::compositingModeSetting(settings_));
    layoutSettings();
}

void ToolSettingsViewController::populate() {
    // The old list goes first, so a screen without settings ends up with no bindings instead of
    // the previous tool's.
    removeAllSettings();
    if (!settings_) return;
    if (style_ == "bar" || style_ == "popup" || style_ == "sliderspopup") {
        populateShortStyle();
        return;
    }
    auto pattern = settings_->pattern();
    auto add = [&](std::shared_ptr<ToolSettingBinding> binding) {
        // The same filter as in the short styles: identifiers the tool does not have are skipped,
        // so the lists below may name more than is shown.
        if (binding && binding->setting()) addSetting(binding);
    };
    auto slider = [&](const char* id) { add(FloatToolSettingBinding::setting(settings_, id)); };
    auto toggle = [&](const char* id) { add(MultiStateToolSettingBinding::boolSetting(settings_, id)); };
    if (pattern) {
        // Sliders and switches are mixed here because tabForSetting sorts them later; only the
        // relative order within one tab shows on screen.
        slider("fillOpacity");
        slider("fillScale");
        slider("fillRotation");
        add(MultiStateToolSettingBinding::compositingModeSetting(settings_));
        slider("patternFillRatio");
        add(MultiStateToolSettingBinding::grainModeSetting(settings_));
        toggle("patternInverted");
        if (!pattern->isGrayscaleOnly()) toggle("patternColored");
        toggle("patternRandomOffsetDisabled");
        toggle("fillContour");
        slider("patternCropScale");
        slider("patternCropHorizontalShift");
        slider("patternCropVerticalShift");
        slider("patternCropBlur");
        toggle("fillDarkenEdges");
        // A group is given by its first and last identifiers, and both must land on the same tab
        // for its frame to open and close. Here the fill ratio and the grain mode are both on the
        // switch tab.
        addGroup(ToolSettingGroup::groupWithFirstSettingIdentifier("patternFillRatio", "patternGrainMode", "Mix"));
        addGroup(ToolSettingGroup::groupWithFirstSettingIdentifier("patternCropScale", "patternCropBlur", "Tile"));
    } else {
        slider("size");
        slider("opacity");
        slider("texture");
        slider("contrast");
        add(MultiStateToolSettingBinding::compositingModeSetting(settings_));
        toggle("textureEnabled");
        toggle("colorBlending");
        // The lookup needs the rows to be in the list already, so this follows the sliders. Once
        // linked, a change of textureEnabled makes settingValueDidChange refresh both rows; a
        // slider the tool lacks is skipped.
        for (const char* id : {"texture", "contrast"})
            if (auto b = bindingFor(id)) b->setParent("textureEnabled", true);
        addGroup(ToolSettingGroup::groupWithFirstSettingIdentifier("texture", "contrast", "Texture"));
    }
    // The tab is settled first, because layoutSettings shows only the rows of the current one.
    layoutTabsIfNeeded();
    layoutSettings();
}

std::shared_ptr<ToolSettingBinding> ToolSettingsViewController::bindingFor(const std::string& identifier) const {
    for (const auto& b : bindings_)
        if (b->identifier() == identifier) return b;
    return nullptr;
}

std::vector<std::shared_ptr<ToolSettingBinding>> ToolSettingsViewController::settingsForTab(
    const std::optional<std::string>& tab) const {
    // Having no tab means the whole list, which is how the short styles show everything they hold.
    if (!tab) return bindings_;
    std::vector<std::shared_ptr<ToolSettingBinding>> list;
    for (const auto& b : bindings_)
        if (tabForSetting(*b) == *tab) list.push_back(b);
    return list;
}

std::vector<std::shared_ptr<ToolSettingBinding>> ToolSettingsViewController::settings() const { return settingsForTab(tab_); }

std::vector<std::string> ToolSettingsViewController::availableTabs() const {
    std::vector<std::string> tabs;
    // No tab gives no buttons. A brush with all its settings has five entries on the first tab and
    // two switches on the second, so two buttons appear.
    if (!tab_) return tabs;
    for (const auto& t : tabOrder())
        if (!settingsForTab(t).empty()) tabs.push_back(t);
    return tabs;
}

// ---- tabs

void ToolSettingsViewController::layoutTabsIfNeeded() {
    if (!tab_) return;
    const auto tabs = availableTabs();
    auto last = lastTab();
    // A remembered tab this tool has nothing on is forgotten.
    if (last && std::find(tabs.begin(), tabs.end(), *last) == tabs.end()) {
        setLastTab(std::nullopt);
        last.reset();
    }
    // The remembered tab wins. Otherwise the current one is kept if it has settings, and if not,
    // the first available takes over; with no tabs at all the current value stays.
    if (last) tab_ = *last;
    else if (!tabs.empty() && std::find(tabs.begin(), tabs.end(), *tab_) == tabs.end()) tab_ = tabs.front();
    tabsNeedLayout_ = false;
}

void ToolSettingsViewController::selectTab(const std::string& tab) {
    // All bindings are released here and subscribed again by layoutSettings at the end. The tab
    // has to change in between, because both preparePatternSketching and layoutSettings read it.
    for (const auto& b : bindings_) b->unsubscribe();
    tab_ = tab;
    setLastTab(tab);
    preparePatternSketching();
    layoutSettings();
}

std::string ToolSettingsViewController::shownTitle() const {
    return titleLabel_ ? titleLabel_->text().value_or("") : std::string();
}

std::string ToolSettingsViewController::title() const {
    // The preset's own tip name comes first, if it has one. Then a panel uses its tab's title and
    // the short styles the tool case's identifier, so "eraser" reads "Eraser"; with no tool case
    // the title is "Tool".
    if (settings_ && settings_->engineTool()) {
        const char* tipName = nullptr;
        CanvasView::classSynchronizeBlock([&] { tipName = presetGetTipName(settings_->engineTool()); });
        if (tipName && *tipName) return tipName;
    }
    if (tab_) return titleForTab(*tab_);
    auto tool = settings_ ? settings_->tool() : nullptr;
    auto toolCase = tool ? tool->toolCase() : nullptr;
    std::string name = toolCase ? toolCase->identifier() : std::string("Tool");
    // The cast matters: std::toupper is undefined for a negative char, which a non-ASCII first
    // byte can be.
    if (!name.empty()) name[0] = char(std::toupper(static_cast<unsigned char>(name[0])));
    return name;
}

// ---- changes

void ToolSettingsViewController::settingValueDidChange(const std::string& identifier) {
    // Only rows whose parent is the changed setting are refreshed, so switching textureEnabled
    // updates texture and contrast and leaves the others alone.
    for (const auto& b : bindings_)
        if (b->parent() && *b->parent() == identifier) b->updateEnabled();
    if (identifier == "compositingMode" && presentToast && settings_) {
        // A missing value counts as 0 and so announces "Normal", as does any mode not listed
        // below.
        const int mode = int(settings_->valueOf(identifier).value_or(0));
        if (mode == 1 || mode == 5) presentToast("Darken", "lm20.blending.darken");
        else if (mode == 2) presentToast("Lighten", "lm20.blending.brighten");
        else if (mode == 11) presentToast("Overlay", "lm20.blending.overlay");
        else presentToast("Normal", "lm20.blending.normal");
    }
    // Queued for each changed setting while a pattern is loaded, whichever setting it was.
    if (auto pattern = settings_ ? settings_->pattern() : nullptr)
        PatternPreviewManager::sharedManager().enqueueOperationWithPattern(pattern);
}

void ToolSettingsViewController::trackingBegan() {
    // Two sliders can be dragged at once, so drags are counted. The bar reports true at each start
    // but false only when the count is back at 0: with two fingers, the first one lifted is
    // silent.
    ++trackingCount_;
    if (trackingHandler && style_ == "bar") trackingHandler(*this, true);
}

void ToolSettingsViewController::trackingEnded() {
    // Held at 0 so that an unmatched end cannot make the count negative, which would leave
    // isTracking false during the next drag.
    trackingCount_ = std::max(0, trackingCount_ - 1);
    if (trackingHandler && style_ == "bar" && trackingCount_ == 0) trackingHandler(*this, false);
}

bool ToolSettingsViewController::isTracking() const { return trackingCount_ > 0; }

std::optional<std::string> ToolSettingsViewController::helpGroupIdentifier() const {
    auto tool = settings_ ? settings_->tool() : nullptr;
    auto toolCase = tool ? tool->toolCase() : nullptr;
    // No tool case, or one without a help entry, gives no group; layoutSettings then hides the "?"
    // button.
    if (!toolCase) return std::nullopt;
    const auto& groups = HelpGroup::toolSettingsHelpIdentifiers();
    auto it = groups.find(toolCase->identifier());
    return it == groups.end() ? std::nullopt : std::optional<std::string>(it->second);
}

void ToolSettingsViewController::help() {
    if (auto group = helpGroupIdentifier(); group && presentHelpGroup) presentHelpGroup(*group);
}

void ToolSettingsViewController::dismiss() {
    // The screen does not remove itself; without a handler the request has no effect.
    if (dismissHandler) dismissHandler(*this);
}

// ---- views

platform::Size ToolSettingsViewController::preferredSize() const {
    if (!layout_) return {};
    // Every tab is measured, not just the current one, so the panel's size does not depend on
    // which is open. Empty tabs add no height.
    std::vector<std::vector<std::shared_ptr<ToolSettingBinding>>> tabs;
    if (tab_)
        for (const auto& t : tabOrder()) tabs.push_back(settingsForTab(t));
    else
        tabs.push_back(bindings_);
    const bool panel = layout_->style() == ToolSettingsLayout::Style::Panel;
    const double top = layout_->titleHeight(true) + (panel ? kPreviewHeight : 0) + (tab_ ? kTabRowHeight : 0);
    // The window width and orientation stay at their defaults, so the sliders pop-up measures 320
    // wide here; its placement widens it in a compact window.
    return layout_->preferredContentSize(top, tabs, groups_);
}

void ToolSettingsViewController::loadView() {
    auto root = View::make<FrameLayoutView>();
    root->setBackgroundColor(ViewColor::gray(0.13, 0.96));
    root->layer()->setCornerRadius(14);
    titleLabel_ = View::make<Label>();
    titleLabel_->setFont(Font::systemFont(17, FontWeight::semibold).qfont());
    titleLabel_->setTextColor(ViewColor::white());
    titleLabel_->textAlignment = TextAlignment::Center;
    root->addSubview(titleLabel_);
    container_ = View::make<View>();
    root->addSubview(container_);
    closeButton_ = Button::create(ButtonType::System);
    closeButton_->setTitle(localizedValue("Done"), ControlStateNormal);
    closeButton_->setTitleColor(ViewColor::rgb(120, 180, 255), ControlStateNormal);
    // The screen owns the views and the views own these handlers, so a strong capture would form a
    // cycle and the screen would never be destroyed.
    std::weak_ptr<ToolSettingsViewController> weak = self<ToolSettingsViewController>();
    closeButton_->addAction(
        [weak](Control&) {
            if (auto screen = weak.lock()) screen->dismiss();
        },
        ControlEventTouchUpInside);
    root->addSubview(closeButton_);
    helpButton_ = Button::create(ButtonType::System);
    helpButton_->setTitle("?", ControlStateNormal);
    helpButton_->setTitleColor(ViewColor::rgb(120, 180, 255), ControlStateNormal);
    helpButton_->addAction(
        [weak](Control&) {
            if (auto screen = weak.lock()) screen->help();
        },
        ControlEventTouchUpInside);
    root->addSubview(helpButton_);
    sketch_ = View::make<ToolSketchView>();
    // A light plate, as paper under the stroke: the panel around it is dark.
    sketch_->setBackgroundColor(ViewColor::rgb(242, 242, 247));
    sketch_->layer()->setCornerRadius(12);
    sketch_->setClipsToBounds(true);
    // Settings given before the view was loaded could not reach the previews then, so they are
    // passed on here and to the sample below.
    sketch_->setSettings(settings_);
    root->addSubview(sketch_);
    patternRectangle_ = View::make<View>();
    patternRectangle_->layer()->setBorderWidth(2);
    patternRectangle_->layer()->setBorderColor(ViewColor::rgb(0, 122, 255));
    // The rectangle is only a marker over the preview and must not take touches meant for what
    // lies under it.
    patternRectangle_->setUserInteractionEnabled(false);
    patternRectangle_->setHidden(true);
    // Added after the stroke preview, so it is drawn on top of it.
    root->addSubview(patternRectangle_);
    sample_ = View::make<ToolSampleView>();
    sample_->setSettings(settings_);
    root->addSubview(sample_);
    // Frames are computed by the screen whenever the root lays out its subviews, so layoutSettings
    // only has to ask for a layout.
    root->placeSubviews = [weak](FrameLayoutView&) {
        if (auto screen = weak.lock()) screen->placeViews();
    };
    // The whole panel closes when dragged down, as its "Done" does; the short styles are
    // mostly sliders and close with what opened them.
    dragDown_ = std::make_unique<DragDownToClose>(root, [weak] {
        if (auto screen = weak.lock()) screen->dismiss();
    });
    // Decided once, from the layout present at this moment.
    dragDown_->setEnabled(layout_ && layout_->style() == ToolSettingsLayout::Style::Panel);
    // Set last, when all the views exist, because layoutSettings and placeViews use them without
    // null tests once there is a root view.
    setView(root);
}

void ToolSettingsViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    // viewDidDisappear unsubscribes the bindings, so a screen shown again needs this pass to
    // subscribe them and pick up current titles and states.
    layoutSettings();
}

void ToolSettingsViewController::didMoveToParentViewController(const std::shared_ptr<ViewController>& parent) {
    ViewController::didMoveToParentViewController(parent);
    if (parent) {
        preparePatternSketching();
        startSketching();
    }
}

void ToolSettingsViewController::willMoveToParentViewController(const std::shared_ptr<ViewController>& parent) {
    ViewController::willMoveToParentViewController(parent);
    // Only leaving a parent stops the previews; a move to another parent keeps them running.
    if (!parent) stopSketching();
}

void ToolSettingsViewController::viewDidDisappear(bool animated) {
    ViewController::viewDidDisappear(animated);
    for (const auto& b : bindings_) b->unsubscribe();
    stopSketching();
}

void ToolSettingsViewController::layoutSettings() {
    auto root = view();
    if (!root) return;
    // Views of all bindings are taken out, not just the shown ones, since the tab may have changed
    // since they were added.
    for (const auto& b : bindings_)
        if (b->view()) b->view()->removeFromSuperview();
    for (const auto& b : groupBackgrounds_) b->removeFromSuperview();
    groupBackgrounds_.clear();
    for (const auto& b : tabButtons_) b->removeFromSuperview();
    tabButtons_.clear();

    // Tabs: one button a tab that has settings, the current one tinted.
    std::weak_ptr<ToolSettingsViewController> weak = self<ToolSettingsViewController>();
    // Empty for the short styles, so they get no buttons.
    for (const auto& t : availableTabs()) {
        auto button = Button::create(ButtonType::System);
        // Short names on the buttons; the panel's title says the tab in full.
        button->setTitle(localizedValue(t == kScaleTab ? std::string("Pattern") : titleForTab(t)), ControlStateNormal);
        button->setTitleColor(t == tab_ ? ViewColor::rgb(120, 180, 255) : ViewColor::gray(0.6), ControlStateNormal);
        button->titleLabel()->setFont(Font::systemFont(14, t == tab_ ? FontWeight::semibold : FontWeight::regular).qfont());
        button->addAction(
            [weak, t](Control&) {
                if (auto screen = weak.lock()) screen->selectTab(t);
            },
            ControlEventTouchUpInside);
        root->addSubview(button);
        tabButtons_.push_back(button);
    }
    // Group backgrounds go under the settings they frame.
    const auto shown = settings();
    // Backgrounds are made in group order, but placeViews hands them out in the order the groups
    // end. Groups must therefore be added from top to bottom, or a frame would carry another
    // group's title.
    for (const auto& group : groups_)
        if (group->spans(shown)) {
            auto background = View::make<View>();
            background->setBackgroundColor(ViewColor::gray(0.22));
            background->layer()->setCornerRadius(ToolSettingGroup::kBackgroundCornerRadius);
            auto label = View::make<Label>();
            label->setText(localizedValue(group->title()));
            label->setFont(Font::systemFont(11, FontWeight::semibold).qfont());
            label->setTextColor(ViewColor::gray(0.6));
            background->addSubview(label);
            container_->addSubview(background);
            groupBackgrounds_.push_back(background);
        }
    for (const auto& b : shown) {
        if (b->view()) container_->addSubview(b->view());
        // A row may have been off screen when its parent switch changed, so its state is worked
        // out again as it is shown.
        b->updateEnabled();
    }
    // Every binding is subscribed, including those on other tabs.
    for (const auto& b : bindings_) b->subscribe();
    titleLabel_->setText(localizedValue(title()));
    const bool panel = layout_ && layout_->style() == ToolSettingsLayout::Style::Panel;
    closeButton_->setHidden(!panel);
    helpButton_->setHidden(!panel || !helpGroupIdentifier());
    // Hidden outside the panel, yet its rendering state still decides whether the stroke preview
    // runs.
    sample_->setHidden(!panel);
    updateStrokePreview();
    // The stroke is drawn in the colour the user paints with.
    if (currentColor) sketch_->setStrokeColor(currentColor());
    // Views just added have no useful frames yet; placeViews sets them in the layout pass this
    // asks for.
    root->setNeedsLayout();
}

void ToolSettingsViewController::placeShortStyleViews(const Rect& bounds) {
    const auto shown = settings();
    const double w = bounds.size.width, h = bounds.size.height;
    if (style_ != "sliderspopup") {
        // The bar and the pop-up: the two settings share the height.
        titleLabel_->setHidden(true);
        sketch_->setHidden(true);
        container_->setFrame(bounds);
        // A bar 380 tall with two settings gives rows of 190. An empty list is tested to avoid
        // dividing by zero.
        const double rowHeight = shown.empty() ? 0 : h / double(shown.size());
        for (std::size_t i = 0; i < shown.size(); ++i)
            if (shown[i]->view()) shown[i]->view()->setFrame({{0, rowHeight * double(i)}, {w, rowHeight}});
        return;
    }
    // The sliders pop-up: the title, the blending below it, one slider down the right
    // edge and one along the bottom.
    constexpr double kTop = 44, kEdge = 56, kRow = 40;
    titleLabel_->setHidden(false);
    titleLabel_->setFrame({{16, 10}, {w - 32, 26}});
    container_->setFrame(bounds);
    // Only settings without a variant advance this. At 320 by 440 the right slider starts at x 264
    // and is 340 tall, the bottom one starts at y 384 and is 264 wide, and one blending row moves
    // this from 44 to 84. The preview then starts at 92 and is 240 by 284; in a smaller view its
    // sides stop at 0 instead of going negative.
    double rowY = kTop;
    for (const auto& b : shown) {
        if (!b->view()) continue;
        if (b->variant == std::optional<std::string>("right")) {
            b->view()->setFrame({{w - kEdge, kTop}, {kEdge, h - kTop - kEdge}});
        } else if (b->variant == std::optional<std::string>("bottom")) {
            b->view()->setFrame({{0, h - kEdge}, {w - kEdge, kEdge}});
        } else {
            b->view()->setFrame({{0, rowY}, {w - kEdge, kRow}});
            rowY += kRow;
        }
    }
    // The stroke preview in the middle, framed by the two sliders.
    sketch_->setFrame({{16, rowY + 8}, {std::max(0.0, w - kEdge - 24), std::max(0.0, h - kEdge - rowY - 16)}});
}

void ToolSettingsViewController::placeViews() {
    auto root = view();
    if (!root || !layout_) return;
    const Rect bounds = root->bounds();
    // The short styles have no buttons, sample or tabs to place, so they leave before the panel's
    // geometry.
    if (layout_->style() != ToolSettingsLayout::Style::Panel) {
        placeShortStyleViews(bounds);
        return;
    }
    titleLabel_->setHidden(false);
    const double titleHeight = layout_->titleHeight(true);
    titleLabel_->setFrame({{16, 14}, {bounds.size.width - 32, 26}});
    // As wide as its word needs ("Terminé" is longer than "Done"), at least the usual 60.
    const double doneWidth = std::max(60.0, std::ceil(closeButton_->intrinsicContentSize().width));
    closeButton_->setFrame({{bounds.size.width - 10 - doneWidth, 12}, {doneWidth, 30}});
    helpButton_->setFrame({{bounds.size.width - 104, 12}, {30, 30}});
    // The stroke on the left, the round sample on the right, on one row under the title.
    const double previewTop = titleHeight - 8;
    sample_->setFrame({{bounds.size.width - 16 - kPreviewHeight, previewTop}, {kPreviewHeight, kPreviewHeight}});
    const Rect stroke{{16, previewTop + 5}, {bounds.size.width - 32 - kPreviewHeight - 8, kPreviewHeight - 10}};
    sketch_->setFrame(stroke);
    // preparePatternSketching chose this size, so only the origin is recomputed to centre it over
    // the stroke.
    const Size rectangle = patternRectangle_->frame().size;
    patternRectangle_->setFrame({{stroke.origin.x + (stroke.size.width - rectangle.width) / 2,
                                  stroke.origin.y + (stroke.size.height - rectangle.height) / 2},
                                 rectangle});
    double y = titleHeight + kPreviewHeight;
    if (!tabButtons_.empty()) {
        // The buttons share the width between two 16-point margins: in a panel 320 wide, two tabs
        // get 144 points each.
        const double width = (bounds.size.width - 32) / double(tabButtons_.size());
        for (std::size_t i = 0; i < tabButtons_.size(); ++i)
            tabButtons_[i]->setFrame({{16 + width * double(i), y - 8}, {width, 30}});
        y += kTabRowHeight;
    }
    // The rows are children of the container, so their y values below start from 0 again.
    container_->setFrame({{0, y}, {bounds.size.width, bounds.size.height - y}});
    const double rowHeight = layout_->settingHeight();
    const auto shown = settings();
    // Rows top to bottom; a group's header opens a 20-point gap before its first row and
    // its background runs from the middle of that gap to the bottom of its last row.
    double rowY = 0;
    std::size_t background = 0;
    // Groups whose first row has been met but not their last, each with the y where its frame
    // begins.
    std::vector<std::pair<double, const ToolSettingGroup*>> open;
    for (const auto& b : shown) {
        for (const auto& group : groups_)
            if (group->spans(shown) && group->firstIdentifier() == b->identifier()) {
                // With the 20-point header, a group starting at y 94 opens at 104 and its first
                // row moves to 114. After two rows of 47 it ends at 208, so its background starts
                // at 100 and is 108 tall.
                open.emplace_back(rowY + ToolSettingGroup::kHeaderHeight / 2, group.get());
                rowY += ToolSettingGroup::kHeaderHeight;
            }
        if (b->view()) b->view()->setFrame({{0, rowY}, {bounds.size.width, rowHeight}});
        rowY += rowHeight;
        // Checked after the row's height is added, so the frame includes its last row, and a group
        // of a single row can open and close in the same pass.
        for (auto it = open.begin(); it != open.end();)
            if (it->second->lastIdentifier() == b->identifier()) {
                // The backgrounds come from the last layoutSettings, and a layout pass may find
                // fewer of them than groups, so the index is tested.
                if (background < groupBackgrounds_.size()) {
                    auto& view = groupBackgrounds_[background++];
                    const double top = it->first - 4;
                    view->setFrame({{ToolSettingGroup::kBackgroundMargin, top},
                                    {bounds.size.width - 2 * ToolSettingGroup::kBackgroundMargin, rowY - top}});
                    // The first subview is the title label that layoutSettings put into the
                    // background.
                    if (!view->subviews().empty()) view->subviews().front()->setFrame({{12, 2}, {200, 12}});
                }
                it = open.erase(it);
            } else {
                ++it;
            }
    }
}

}  // namespace lumigra
