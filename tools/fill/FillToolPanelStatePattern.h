#pragma once

// The patterns of the fill panel: one section per category, the user's category ending
// with the create item while fewer than 25 patterns of their own exist and the drawing
// is no pattern editor. Previews are made on a queue of the state with the colours of
// the moment and land only in the cell they were asked for. It answers the panel's
// pattern buttons: mode (bucket, brush, lasso), colour mode and alpha lock.

#include "platform/foundation/DispatchQueue.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Image.h"
#include "platform/view/controls/Button.h"
#include "tools/fill/FillToolPanelState.h"

namespace lumigra {

class FillToolCell;
class Pattern;
class PatternCase;

// The element that ends the user's category: "Draw your pattern" or "Import a file".
class PatternItemCreate : public ToolCaseElement {
public:
    static std::shared_ptr<PatternItemCreate> item() { return std::make_shared<PatternItemCreate>(); }
};

// The colours a preview is drawn with.
struct PatternPreviewColors {
    platform::Color current = platform::Color::black();
    platform::Color color0 = platform::Color::white();
    platform::Color color1 = platform::Color::black();
};

// A preview of the pattern for a cell: its cached preview, else a picture drawn with the
// colours; `round` for a plain colour swatch.
struct PatternCellPreview {
    platform::Image image;
    bool round = false;
    bool crop = false;  // centred without scaling
};
PatternCellPreview patternCellPreview(const std::shared_ptr<Pattern>& pattern, const PatternPreviewColors& colors);

class FillToolPanelStatePattern : public FillToolPanelState {
public:
    // The previews under way finish first: they read pictures through Qt, which must
    // not be torn down under them.
    ~FillToolPanelStatePattern() override { waitForPreviews(); }
    std::string title() const override { return "Patterns"; }
    FillChooserItemMetrics itemMetrics() const override { return {{60, 60}, 20, 20}; }
    bool answersPatternActions() const override { return true; }
    void colorMode() override;
    // Opens the help group of the pattern tool.
    void help() override;
    // The colour-mode button shows the case's mode in the current colours.
    void updateColorModeButton();
    // The bubble that points at the create item ("patterns.custom"); it goes when the
    // item does, as the panel shows another kind of fill or closes.
    static constexpr const char* kCustomPatternBubble = "patterns.custom";
    void offerCustomPatternBubble(const std::shared_ptr<platform::View>& cell);
    void dismissCustomPatternBubble();
    void alphaLock() override;
    void mode(const std::string& identifier) override;
    void willReloadData() override;
    void didReloadData() override { setSelectedTool(); }
    void enterFrom(FillToolPanelState* previous) override;
    void exitTo(FillToolPanelState* next) override;
    void panelWillDisappear() override { dismissCustomPatternBubble(); }

    std::shared_ptr<platform::CollectionViewCell> cellForItem(platform::CollectionView& list, IndexPath path) override;
    void didSelectItem(platform::CollectionView& list, IndexPath path) override;

    std::shared_ptr<PatternCase> patternCase() const;
    // The menu titles a pattern offers ("Duplicate", "Edit pattern", "Delete pattern").
    std::vector<std::string> menuTitles(const Pattern& pattern) const;
    // The menu a long press on the pattern's cell shows: none for a pattern that offers
    // nothing. Copies and edits open the pattern editor over the panel's canvas screen.
    std::shared_ptr<platform::Menu> menuForPattern(const std::shared_ptr<Pattern>& pattern) const;
    // The create item's menu, shown by a tap on it: "Draw your pattern", "Import a file".
    std::shared_ptr<platform::Menu> createMenu() const;
    // Tells the canvas the tool (the current one or the default) again.
    void notifyCanvas();
    PatternPreviewColors currentColors() const;
    // Waits for the previews queued so far (tests).
    void waitForPreviews();

private:
    void attachMenu(FillToolCell& cell);
    std::shared_ptr<platform::DispatchQueue> queue_;
};

}  // namespace lumigra
