#pragma once

// What the fill panel shows: patterns, texts or shapes. The panel owns one state at a
// time and hands it its list: the state names the panel, sizes the items, builds the
// sections, fills the cells and turns a tap into a tool change. Shared here: entering
// (title, which extra buttons show, the layout and the list's height), the sections'
// counts and boxes, scrolling to and selecting the current tool, and the tap's road: the
// element becomes the current tool of the panel's case, the change is announced to the
// canvas screen, and the panel closes.

#include "canvas/tools/ToolCase.h"
#include "platform/view/collection/CollectionView.h"
#include "tools/fill/FillChooserCollectionViewLayout.h"
#include "tools/fill/FillToolPanelSection.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lumigra {

class FillToolPanelViewController;

class FillToolPanelState {
public:
    virtual ~FillToolPanelState() = default;

    virtual std::string title() const = 0;
    virtual FillChooserItemMetrics itemMetrics() const = 0;
    // The pattern state answers the panel's pattern buttons; the others do not.
    virtual bool answersPatternActions() const { return false; }
    virtual void colorMode() {}
    virtual void help() {}
    virtual void alphaLock() {}
    virtual void mode(const std::string& identifier) { (void)identifier; }
    virtual void willReloadData() {}
    virtual void didReloadData() {}

    virtual void enterFrom(FillToolPanelState* previous);
    virtual void exitTo(FillToolPanelState* next) { (void)next; }
    // The panel is leaving the screen with this state shown.
    virtual void panelWillDisappear() {}

    FillToolPanelViewController* controller() const { return controller_; }
    void setController(FillToolPanelViewController* panel) { controller_ = panel; }
    const std::vector<FillToolPanelSection>& sections() const { return sections_; }
    // The plain grid for fewer than two sections, else the sectioned one.
    std::shared_ptr<FillChooserCollectionViewLayout> makeLayout() const;

    // The list's data source and delegate.
    long numberOfSections() const { return long(sections_.size()); }
    long numberOfItemsInSection(long section) const;
    virtual std::shared_ptr<platform::CollectionViewCell> cellForItem(platform::CollectionView& list, IndexPath path) = 0;
    std::shared_ptr<platform::CollectionReusableView> sectionView(platform::CollectionView& list, IndexPath path);
    virtual void didSelectItem(platform::CollectionView& list, IndexPath path);

    std::shared_ptr<ToolCaseElement> elementAt(IndexPath path) const;
    // The first place of the tool, sections in order (collapsed ones too).
    std::optional<IndexPath> indexPathOfTool(const std::shared_ptr<Tool>& tool) const;
    // Scrolls to and selects the case's current tool (or its default).
    void setSelectedTool();
    void scrollToItem(IndexPath path, bool animated);
    // Toggles a section (persisted) and reloads.
    void toggleSection(long section);

    // Makes the element the current tool of the panel's case, announces it, and closes
    // the panel.
    void selectElement(const std::shared_ptr<ToolCaseElement>& element);

protected:
    std::shared_ptr<ToolCase> toolCase() const;
    std::vector<FillToolPanelSection> sections_;
    FillToolPanelViewController* controller_ = nullptr;
};

}  // namespace lumigra
