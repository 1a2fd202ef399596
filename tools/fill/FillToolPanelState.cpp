/*
 * Drives the panel's list through callbacks that enterFrom installs and that ask this state for
 * counts, cells and section views. sections_ must be filled before enterFrom runs here, because
 * the layout choice, the reload and the first selection read it. A collapsed section reports no
 * items to the list, while elementAt and indexPathOfTool still search its full data; scrollToItem
 * therefore expands a section before it selects in it.
 */
#include "tools/fill/FillToolPanelState.h"

#include "tools/fill/FillToolPanelViewController.h"
#include "tools/fill/FillToolSectionView.h"
#include "ui/foundation/Localization.h"

namespace lumigra {

using platform::CollectionView;

std::shared_ptr<ToolCase> FillToolPanelState::toolCase() const {
    return controller_ ? controller_->toolCase() : nullptr;
}

std::shared_ptr<FillChooserCollectionViewLayout> FillToolPanelState::makeLayout() const {
    if (sections_.size() < 2) return std::make_shared<FillChooserCollectionViewLayout>(itemMetrics());
    return std::make_shared<FillChooserCollectionViewLayoutSectioned>();
}

void FillToolPanelState::enterFrom(FillToolPanelState*) {
    if (!controller_) return;
    controller_->titleLabel()->setText(localizedValue(title()));
    controller_->setExtraButtonsVisible(answersPatternActions());
    auto list = controller_->collectionView();
    // The callbacks hold a raw pointer, so the list must not call them once this state is gone.
    // Entering another state through this method replaces all five.
    auto self = this;
    list->numberOfSectionsProvider = [self](CollectionView&) { return self->numberOfSections(); };
    list->numberOfItemsProvider = [self](CollectionView&, long section) { return self->numberOfItemsInSection(section); };
    list->cellProvider = [self](CollectionView& view, IndexPath path) { return self->cellForItem(view, path); };
    list->supplementaryViewProvider = [self](CollectionView& view, const std::string&, IndexPath path) {
        return self->sectionView(view, path);
    };
    list->didSelectItemAtIndexPath = [self](CollectionView& view, IndexPath path) { self->didSelectItem(view, path); };
    // The order matters: selecting the tool asks the layout for an offset, so the new layout and
    // data must be in place first.
    list->setCollectionViewLayout(makeLayout());
    list->reloadData();
    setSelectedTool();
}

long FillToolPanelState::numberOfItemsInSection(long section) const {
    if (section < 0 || section >= long(sections_.size())) return 0;
    const auto& s = sections_[size_t(section)];
    return s.isExpanded() ? long(s.dataSource().size()) : 0;
}

std::shared_ptr<platform::CollectionReusableView> FillToolPanelState::sectionView(CollectionView& list, IndexPath path) {
    auto view = std::dynamic_pointer_cast<FillToolSectionView>(
        list.dequeueReusableSupplementaryView(FillToolPanelCollectionElementKindSection, "Section", path));
    if (!view || path.section >= long(sections_.size())) return view;
    const auto& section = sections_[size_t(path.section)];
    view->setTitle(localizedValue(section.title()));
    view->setExpanded(section.isExpanded());
    if (section.dataSource().empty()) {
        // Section views are reused, so a handler left from another section has to be cleared.
        view->expandHandler = nullptr;
    } else {
        const long index = path.section;
        // Captures the position, not the section; toggleSection checks its range again at the tap.
        view->expandHandler = [this, index] { toggleSection(index); };
    }
    return view;
}

void FillToolPanelState::toggleSection(long section) {
    if (section < 0 || section >= long(sections_.size()) || !controller_) return;
    auto& s = sections_[size_t(section)];
    s.setExpanded(!s.isExpanded());
    controller_->collectionView()->reloadData();
    // An empty section stays collapsed whatever was asked, and leaves here too.
    if (!s.isExpanded()) return;
    auto tc = toolCase();
    auto tool = tc ? tc->tool() : nullptr;
    // Selects without scrolling, and only if the tool's first place is in the section just opened.
    // A tool listed in sections 0 and 2 is not selected by opening section 2.
    if (auto path = indexPathOfTool(tool); path && path->section == section) controller_->collectionView()->selectItem(*path);
}

// Null for a path outside the data, which selectElement ignores.
std::shared_ptr<ToolCaseElement> FillToolPanelState::elementAt(IndexPath path) const {
    if (path.section < 0 || path.section >= long(sections_.size())) return nullptr;
    const auto& data = sections_[size_t(path.section)].dataSource();
    if (path.item < 0 || path.item >= long(data.size())) return nullptr;
    return data[size_t(path.item)];
}

std::optional<IndexPath> FillToolPanelState::indexPathOfTool(const std::shared_ptr<Tool>& tool) const {
    if (!tool) return std::nullopt;
    for (size_t s = 0; s < sections_.size(); ++s) {
        const auto& data = sections_[s].dataSource();
        for (size_t i = 0; i < data.size(); ++i)
            if (data[i] && (data[i] == tool || data[i]->isEqual(*tool))) return IndexPath{long(s), long(i)};
    }
    return std::nullopt;
}

void FillToolPanelState::setSelectedTool() {
    auto tc = toolCase();
    if (!tc) return;
    auto path = indexPathOfTool(tc->currentTool());
    // Reached when the current tool is in no section. If the default is not listed either, nothing
    // is scrolled or selected.
    if (!path) path = indexPathOfTool(tc->defaultTool());
    if (path) scrollToItem(*path, false);
}

void FillToolPanelState::scrollToItem(IndexPath path, bool animated) {
    if (!controller_) return;
    auto list = controller_->collectionView();
    // The path must name an existing section, as those from indexPathOfTool do; there is no range
    // check here.
    auto& section = sections_[size_t(path.section)];
    if (!section.isExpanded()) {
        // Also persisted: showing the current tool reopens a section the user had collapsed.
        section.setExpanded(true);
        list->reloadData();
    }
    // Brings the layout up to date with the reload before it is asked for an offset.
    list->layoutIfNeeded();
    if (auto layout = std::dynamic_pointer_cast<FillChooserCollectionViewLayout>(list->collectionViewLayout()))
        list->setContentOffset(layout->contentOffsetForIndexPath(path), animated);
    list->selectItem(path);
}

void FillToolPanelState::didSelectItem(CollectionView&, IndexPath path) { selectElement(elementAt(path)); }

void FillToolPanelState::selectElement(const std::shared_ptr<ToolCaseElement>& element) {
    auto tool = std::dynamic_pointer_cast<Tool>(element);
    auto tc = toolCase();
    // An element that is not a tool changes nothing and leaves the panel open.
    if (!tool || !tc || !controller_) return;
    // The case and its identifier are set before the announcement, so a listener that reads them
    // finds the new choice.
    tc->setCurrentTool(tool);
    ToolCase::setCurrentToolCaseIdentifier(tc->identifier());
    controller_->announceTool(tool);
    controller_->dismiss();
}

}  // namespace lumigra
