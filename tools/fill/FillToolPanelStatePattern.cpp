/*
 * Builds the sections from the pattern case's categories, fills their cells with previews and
 * answers the panel's pattern buttons and menus. Previews of built-in patterns are computed on a
 * serial queue and handed to the main queue, where the cell's tag decides whether they still
 * belong; a user's own patterns are drawn at once. A tap on a pattern goes through the base class
 * and closes the panel. Mode and colour changes are stored in the pattern case, then announced by
 * notifyCanvas, and the panel stays open.
 */
#include "tools/fill/FillToolPanelStatePattern.h"

#include "app/help/HelpGroup.h"
#include "canvas/screen/CanvasViewController.h"
#include "documents/Document.h"
#include "tools/fill/FillToolCell.h"
#include "tools/fill/FillToolPanelViewController.h"
#include "tools/fill/PatternEditor.h"
#include "platform/view/menus/ContextMenuInteraction.h"
#include "platform/view/menus/MenuViewController.h"
#include "tools/patterns/Pattern.h"
#include "tools/patterns/PatternCase.h"
#include "tools/patterns/PatternCategory.h"
#include "tools/patterns/PatternPreviewManager.h"
#include "ui/graphics/ImageUtils.h"
#include "ui/screens/ViewControllerUtils.h"
#include "ui/foundation/Localization.h"

#include <future>

namespace lumigra {

using platform::Color;
using platform::Image;

// Tries the gradient name first, then a cached rendering, then the pattern's own picture,
// recoloured where needed. It takes the colours as values and reads nothing from the screen, so it
// can run on the preview queue as well as on the main one.
PatternCellPreview patternCellPreview(const std::shared_ptr<Pattern>& self, const PatternPreviewColors& colors) {
    const Pattern& pattern = *self;
    const platform::Size size{60, 60};
    const std::string& gradient = pattern.gradient();
    // The plain gradients fade from clear to the current colour; the "solid-" ones run between the
    // document's two colours. A name matched by none of these lines is treated as a picture
    // pattern.
    if (gradient == "linear") return {ImageUtils::imageWithLinearGradient(size, Color::clear(), colors.current)};
    if (gradient == "solid-linear") return {ImageUtils::imageWithLinearGradient(size, colors.color0, colors.color1)};
    if (gradient == "radial") return {ImageUtils::imageWithRadialGradient(size, Color::clear(), colors.current)};
    if (gradient == "solid-radial") return {ImageUtils::imageWithRadialGradient(size, colors.color0, colors.color1)};
    if (gradient == "dots") return {ImageUtils::imageWithDots(size, Color::white(), colors.current)};
    // The rendered previews are drawn in one colour: a two-colour pattern shows its
    // picture with both of its colours instead.
    const bool twoColours = pattern.colorMode() == "double" && !pattern.isColored();
    if (!twoColours)
        if (auto cached = PatternPreviewManager::sharedManager().preview(self))
            return {*cached, false, pattern.previewScale() == "crop"};
    auto source = pattern.sourceImage();
    // A pattern without a picture fills with the plain colour: a round swatch.
    if (!source || source->isNull()) return {ImageUtils::imageWithColor(colors.current), true};
    // Requests the rendering that a later call may find in the cache; this call goes on with the
    // source picture.
    if (!twoColours) PatternPreviewManager::sharedManager().enqueueOperationWithPattern(self);
    // A coloured pattern keeps its own colours, so no mask is applied. It never counts as
    // two-coloured, which is why it can also use the cache above.
    if (pattern.isColored()) return {*source, false, pattern.previewScale() == "crop"};
    if (twoColours) {
        // A pattern with its own background colour is drawn on it in the current colour; without
        // one, it is color1 on color0.
        const Color ink = pattern.backgroundColor() ? colors.current : colors.color1;
        const Color background = pattern.backgroundColor().value_or(colors.color0);
        return {ImageUtils::imageWithMaskedColor(*source, ink, background, pattern.inverted()), false,
                pattern.previewScale() == "crop"};
    }
    return {ImageUtils::imageWithMaskedColor(*source, colors.current, pattern.inverted()), false,
            pattern.previewScale() == "crop"};
}

std::shared_ptr<PatternCase> FillToolPanelStatePattern::patternCase() const {
    return std::dynamic_pointer_cast<PatternCase>(toolCase());
}

// Without a screen the struct's default colours are returned; without a document only the current
// colour is filled in.
PatternPreviewColors FillToolPanelStatePattern::currentColors() const {
    PatternPreviewColors colors;
    auto screen = controller_ ? controller_->canvasViewController() : nullptr;
    if (!screen) return colors;
    colors.current = screen->tools().currentColor();
    if (auto document = screen->document()) {
        colors.color0 = document->color0();
        colors.color1 = document->color1();
    }
    return colors;
}

void FillToolPanelStatePattern::willReloadData() {
    // Cleared before the case is checked, so a missing case leaves an empty list and not the old
    // sections.
    sections_.clear();
    auto pc = patternCase();
    if (!pc) return;
    auto screen = controller_ ? controller_->canvasViewController() : nullptr;
    const bool editingPattern = screen && screen->canvasView()->isEditingPattern();
    for (const auto& category : pc->categories()) {
        std::vector<std::shared_ptr<ToolCaseElement>> elements;
        for (const auto& pattern : category->elements()) elements.push_back(pattern);
        // The create item goes last: a custom category of 3 patterns has it at item 3. It also
        // keeps a custom category without patterns from being empty, so that section can still be
        // expanded. While a pattern is itself being edited, no new one is offered.
        if (category->isCustom() && pc->canCreatePattern() && !editingPattern) elements.push_back(PatternItemCreate::item());
        // The section looks up its stored collapse state by this identifier, so rebuilding the
        // list does not reopen what the user closed.
        sections_.emplace_back(category->name(), std::move(elements), category->identifier());
    }
}

void FillToolPanelStatePattern::enterFrom(FillToolPanelState* previous) {
    // Must come before the base class enters, which picks the layout by the number of sections and
    // looks for the current tool in them.
    willReloadData();
    // Previews run one at a time, in the order the cells asked for them. Until this queue exists,
    // cellForItem returns pattern cells without a picture.
    queue_ = platform::DispatchQueue::makeSerial("lumigra.fill-panel.previews");
    if (controller_) {
        controller_->setFillCaseButtonSelected("pattern", true);
        controller_->setPatternModeRowVisible(true, true);
        // Passes the stored mode back in: the buttons are brought up to date, and since nothing
        // changed, the canvas is not notified.
        mode(patternCase() ? patternCase()->patternMode() : "lasso");
        updateColorModeButton();
    }
    FillToolPanelState::enterFrom(previous);
}

void FillToolPanelStatePattern::exitTo(FillToolPanelState* next) {
    FillToolPanelState::exitTo(next);
    if (controller_) controller_->setFillCaseButtonSelected("pattern", false);
    // The create item the bubble points at leaves with the patterns.
    dismissCustomPatternBubble();
}

void FillToolPanelStatePattern::dismissCustomPatternBubble() {
    if (auto screen = controller_ ? controller_->canvasViewController() : nullptr)
        ViewControllerUtils::dismissHelpBubbleWithIdentifier(*screen, kCustomPatternBubble);
}

std::shared_ptr<platform::CollectionViewCell> FillToolPanelStatePattern::cellForItem(platform::CollectionView& list,
                                                                                   IndexPath path) {
    auto element = elementAt(path);
    if (std::dynamic_pointer_cast<PatternItemCreate>(element)) {
        // The static cast requires both "custom" and "pattern" to be registered with FillToolCell.
        // Separate reuse names keep the pattern menu off the create cell.
        auto cell = std::static_pointer_cast<FillToolCell>(list.dequeueReusableCell("custom", path));
        cell->imageView()->setImage({});
        cell->titleLabel()->setText("+");
        cell->titleLabel()->setFont(QFont("DejaVu Sans", 28));
        cell->setRound(false);
        offerCustomPatternBubble(cell);
        return cell;
    }
    auto cell = std::static_pointer_cast<FillToolCell>(list.dequeueReusableCell("pattern", path));
    attachMenu(*cell);
    auto pattern = std::dynamic_pointer_cast<Pattern>(element);
    // Section 2, item 5 gives 2 * 65536 + 5 = 131077. If the cell is reused for item 9 before the
    // preview arrives, its tag is 131081 and the preview is dropped.
    const std::uint32_t tag = FillToolCell::tagFor(path.section, path.item);
    cell->tag = tag;
    // Keeps the cell from showing another pattern's picture while its own is being made.
    cell->imageView()->setImage({});
    if (!pattern || !queue_) return cell;
    // Read before the job is queued and copied into it, so the preview queue does not touch the
    // screen or the document.
    const PatternPreviewColors colors = currentColors();
    // Sets content mode, picture and shape together, because a reused cell may still have those of
    // another pattern. It captures nothing, so both the immediate and the queued road can use it.
    auto apply = [](FillToolCell& cell, const PatternCellPreview& preview) {
        cell.imageView()->contentMode = preview.crop ? platform::ContentMode::Center : platform::ContentMode::ScaleAspectFill;
        cell.imageView()->setImage({preview.image.bitmap(), preview.image.scale()});
        cell.setRound(preview.round);
    };
    // A user pattern's picture lives in a store record read on the main queue: its
    // small preview is made here.
    if (pattern->isDeletable()) {
        apply(*cell, patternCellPreview(pattern, colors));
        return cell;
    }
    std::weak_ptr<FillToolCell> weakCell = cell;
    // The job holds the cell weakly and does not capture this state, so either may go away while
    // it runs.
    queue_->async([pattern, colors, weakCell, tag, apply] {
        PatternCellPreview preview = patternCellPreview(pattern, colors);
        // Generated images fill their pixels in the background: ready before they travel.
        if (!preview.image.isNull()) (void)preview.image.bitmap();
        // The tag is compared on the queue that also fills the cells, so no reuse can slip in
        // between the check and the picture.
        platform::DispatchQueue::main()->async([weakCell, tag, preview, apply] {
            auto cell = weakCell.lock();
            if (!cell || cell->tag != tag) return;  // reused meanwhile
            apply(*cell, preview);
        });
    });
    return cell;
}

void FillToolPanelStatePattern::waitForPreviews() {
    if (!queue_) return;
    // A serial queue reaches the empty block only after the jobs queued before it, so the previews
    // are computed when this returns. Their hand-over to the cells is a separate step on the main
    // queue and may still be pending.
    queue_->sync([] {});
}

void FillToolPanelStatePattern::didSelectItem(platform::CollectionView& list, IndexPath path) {
    auto element = elementAt(path);
    if (std::dynamic_pointer_cast<PatternItemCreate>(element)) {
        // The create item is not a tool, so it must not keep the ring the tap gave it.
        list.selectItem(std::nullopt);
        // The create item's menu is its tap's action.
        if (auto cell = list.cellForItem(path))
            platform::MenuViewController::presentFromView(createMenu(), cell, cell->bounds());
        return;
    }
    auto pattern = std::dynamic_pointer_cast<Pattern>(element);
    FillToolPanelState::didSelectItem(list, path);
    // Comes after the base call has closed the panel, and uses only the local pointer, which keeps
    // the pattern alive.
    if (pattern) pattern->setDefault();
}

// A user's pattern gives "Duplicate", "Edit pattern" and "Delete pattern", or just the last two
// when the case cannot create patterns. A built-in one gives "Edit pattern" if its first grain has
// paths and the case can create, otherwise nothing. The order matters to menuForPattern, which
// recognises the copying entry by index 0.
std::vector<std::string> FillToolPanelStatePattern::menuTitles(const Pattern& pattern) const {
    // The emptiness test must stay ahead of front(), which is undefined on an empty list.
    const bool builtInGrain = !pattern.isDeletable() && !pattern.hasGradient() && !pattern.grains().empty() &&
                              !pattern.grains().front()->paths.empty();
    if (!pattern.isDeletable() && !builtInGrain) return {};
    std::vector<std::string> titles;
    auto pc = patternCase();
    if (pc && pc->canCreatePattern()) titles.push_back(pattern.isDeletable() ? "Duplicate" : "Edit pattern");
    if (pattern.isDeletable()) {
        titles.push_back("Edit pattern");
        titles.push_back("Delete pattern");
    }
    return titles;
}

namespace {

// Accepts null because the menu handlers may run after the panel is gone.
std::shared_ptr<CanvasViewController> hostOf(FillToolPanelViewController* panel) {
    return panel ? panel->canvasViewController() : nullptr;
}

}  // namespace

void FillToolPanelStatePattern::attachMenu(FillToolCell& cell) {
    // One interaction per cell: prepareForReuse leaves it in place, so a reused cell arrives here
    // with its menu already attached.
    if (cell.menuInteraction || !controller_) return;
    std::weak_ptr<FillToolPanelViewController> weakPanel = controller_->self<FillToolPanelViewController>();
    std::weak_ptr<FillToolCell> weakCell = cell.self<FillToolCell>();
    // The cell may be reused for another pattern, or the panel switch states: the menu is
    // asked of whatever the cell shows at the press.
    cell.menuInteraction = platform::ContextMenuInteraction::addToView(
        cell.self<platform::View>(), [weakPanel, weakCell](platform::Point) -> std::shared_ptr<platform::Menu> {
            auto panel = weakPanel.lock();
            auto cell = weakCell.lock();
            auto* state = panel ? dynamic_cast<FillToolPanelStatePattern*>(panel->state()) : nullptr;
            if (!state || !cell) return nullptr;
            // Looked up at the press, so the menu follows the cell's present position; a cell no
            // longer in the list gets no menu.
            auto path = panel->collectionView()->indexPathForCell(*cell);
            if (!path) return nullptr;
            return state->menuForPattern(std::dynamic_pointer_cast<Pattern>(state->elementAt(*path)));
        });
}

std::shared_ptr<platform::Menu> FillToolPanelStatePattern::menuForPattern(const std::shared_ptr<Pattern>& pattern) const {
    if (!pattern || !controller_) return nullptr;
    const auto titles = menuTitles(*pattern);
    if (titles.empty()) return nullptr;
    std::weak_ptr<FillToolPanelViewController> weakPanel = controller_->self<FillToolPanelViewController>();
    auto menu = std::make_shared<platform::Menu>();
    for (std::size_t i = 0; i < titles.size(); ++i) {
        platform::MenuAction action;
        action.title = localizedValue(titles[i]);
        // "Edit pattern" copies a built-in pattern and edits a user's own; the copying
        // entry always comes first.
        const bool copies = i == 0 && (titles[i] == "Duplicate" || !pattern->isDeletable());
        // With creation off, a user's pattern has "Edit pattern" at index 0 too, but being
        // deletable it is not copied and falls to the next branch.
        if (copies) {
            // The locked pointer is a temporary that lives to the end of the full expression, so
            // the panel stays alive for the whole call.
            action.handler = [weakPanel, pattern] { PatternEditor::copyPattern(hostOf(weakPanel.lock().get()), pattern); };
        } else if (titles[i] == "Edit pattern") {
            action.handler = [weakPanel, pattern] { PatternEditor::editPattern(hostOf(weakPanel.lock().get()), pattern); };
        } else {
            // Only "Delete pattern" gets this far. A title added to menuTitles without its own
            // branch would end up deleting the pattern.
            action.destructive = true;
            action.handler = [weakPanel, pattern] {
                if (auto panel = weakPanel.lock()) panel->deletePattern(pattern);
            };
        }
        menu->children.push_back(std::move(action));
    }
    return menu;
}

std::shared_ptr<platform::Menu> FillToolPanelStatePattern::createMenu() const {
    std::weak_ptr<FillToolPanelViewController> weakPanel =
        controller_ ? controller_->self<FillToolPanelViewController>() : nullptr;
    auto menu = std::make_shared<platform::Menu>();
    platform::MenuAction draw, import;
    draw.title = localizedValue("Draw your pattern");
    draw.handler = [weakPanel] { PatternEditor::drawPattern(hostOf(weakPanel.lock().get())); };
    import.title = localizedValue("Import a file");
    import.handler = [weakPanel] { PatternEditor::pickImageFromDocuments(hostOf(weakPanel.lock().get())); };
    menu->children = {std::move(draw), std::move(import)};
    return menu;
}

void FillToolPanelStatePattern::colorMode() {
    auto pc = patternCase();
    if (!pc) return;
    // Any value other than "single" turns into "single".
    pc->setColorMode(pc->colorMode() == "single" ? "double" : "single");
    updateColorModeButton();
    notifyCanvas();
}

// The create item tells, once, that a pattern can be drawn or imported; it waits for the
// main queue so the cell is in the list when the bubble points at it.
void FillToolPanelStatePattern::offerCustomPatternBubble(const std::shared_ptr<platform::View>& cell) {
    auto screen = controller_ ? controller_->canvasViewController() : nullptr;
    // Cells are asked for again at each reload, so a bubble already showing is left alone.
    if (!screen || ViewControllerUtils::presentedHelpBubbleIdentifier(*screen) == kCustomPatternBubble) return;
    std::weak_ptr<CanvasViewController> weakScreen = screen->self<CanvasViewController>();
    std::weak_ptr<platform::View> weakCell = cell;
    platform::DispatchQueue::main()->async([weakScreen, weakCell] {
        auto screen = weakScreen.lock();
        auto cell = weakCell.lock();
        // A cell without a window is not on screen, so the bubble would have nothing to point at.
        if (!screen || !cell || !cell->window()) return;
        // Checked again because two requests can both pass the first test before the main queue
        // runs. The second stops here and does not dismiss the bubble the first one put up.
        if (ViewControllerUtils::presentedHelpBubbleIdentifier(*screen) == kCustomPatternBubble) return;
        ViewControllerUtils::dismissHelpBubble(*screen);
        ViewControllerUtils::presentHelpBubbleIfNeededWithIdentifier(*screen, kCustomPatternBubble, cell);
    });
}

void FillToolPanelStatePattern::updateColorModeButton() {
    auto pc = patternCase();
    auto button = controller_ ? controller_->button("colorMode") : nullptr;
    if (!pc || !button) return;
    // The button's picture is drawn with the document's two colours, not the current one.
    const PatternPreviewColors colors = currentColors();
    const Image image = pc->colorModeImage(Color::black(), colors.color0, colors.color1);
    button->setImage({image.bitmap(), image.scale()}, platform::ControlStateNormal);
}

void FillToolPanelStatePattern::help() {
    auto screen = controller_ ? controller_->canvasViewController() : nullptr;
    const auto& groups = HelpGroup::toolHelpIdentifiers();
    auto group = groups.find("pattern");
    if (screen && group != groups.end() && screen->feedback().presentHelpGroup)
        screen->feedback().presentHelpGroup(group->second);
}

void FillToolPanelStatePattern::alphaLock() {
    auto screen = controller_ ? controller_->canvasViewController() : nullptr;
    auto document = screen ? screen->document() : nullptr;
    // Also covers a document without layers: index 0 is not below size 0. With 3 layers, index 3
    // is refused.
    if (!document || document->layerIndex() >= document->layers().size()) return;
    auto layer = document->layers()[document->layerIndex()];
    layer->setAlphaLocked(!layer->alphaLocked);
    // Shows the flag read back from the layer after the change.
    if (controller_) controller_->setFillCaseButtonSelected("alphaLock", layer->alphaLocked);
}

void FillToolPanelStatePattern::mode(const std::string& identifier) {
    auto pc = patternCase();
    if (!pc) return;
    // Compared before the new mode is stored; afterwards the two would be equal and the canvas
    // would not hear of the change.
    const bool changed = pc->patternMode() != identifier;
    pc->setPatternMode(identifier);
    if (controller_)
        for (const char* m : {"bucket", "brush", "lasso"}) controller_->setFillCaseButtonSelected(m, identifier == m);
    if (changed) notifyCanvas();
}

void FillToolPanelStatePattern::notifyCanvas() {
    auto pc = patternCase();
    if (!pc || !controller_) return;
    // Announces the tool already in use, so that it is loaded again with the new settings; unlike
    // selectElement, it does not close the panel.
    if (auto tool = pc->tool()) controller_->announceTool(tool);
}

}  // namespace lumigra
