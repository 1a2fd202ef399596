/*
 * Lists the elements of the text case as full-width rows and opens the text overlay on a tap. The
 * row width follows the list, so the metrics need a loaded panel view whenever a controller is
 * set.
 */
#include "tools/fill/FillToolPanelStateText.h"

#include "canvas/screen/CanvasViewController.h"
#include "tools/fill/FillToolCell.h"
#include "tools/fill/FillToolPanelViewController.h"
#include "tools/fill/TextOverlays.h"
#include "tools/patterns/Text.h"

namespace lumigra {

// Leaves 80 points of the list's width free: a list 511 wide gives rows of 431. The lower bound of
// 1 keeps the width positive on a very narrow list, and 400 stands in while there is no
// controller.
FillChooserItemMetrics FillToolPanelStateText::itemMetrics() const {
    double width = 400;
    if (controller_) width = controller_->collectionView()->bounds().size.width;
    return {{std::max(1.0, width - kMinimumInterPageSpacing), 48}, 0, 0};
}

void FillToolPanelStateText::enterFrom(FillToolPanelState* previous) {
    sections_.clear();
    if (auto tc = toolCase()) sections_.emplace_back("Text", tc->elements(), std::nullopt);
    if (controller_) {
        controller_->setFillCaseButtonSelected("text", true);
        controller_->setPatternModeRowVisible(false, true);
    }
    FillToolPanelState::enterFrom(previous);
}

void FillToolPanelStateText::exitTo(FillToolPanelState* next) {
    FillToolPanelState::exitTo(next);
    if (controller_) controller_->setFillCaseButtonSelected("text", false);
}

// A text without a font family of its own is shown in the default family. An element that is no
// text returns the cell as dequeued.
std::shared_ptr<platform::CollectionViewCell> FillToolPanelStateText::cellForItem(platform::CollectionView& list,
                                                                                IndexPath path) {
    auto cell = std::static_pointer_cast<FillToolCell>(list.dequeueReusableCell("text", path));
    auto text = std::dynamic_pointer_cast<Text>(elementAt(path));
    if (!text) return cell;
    cell->titleLabel()->setText(text->title());
    cell->titleLabel()->setFont(QFont(QString::fromStdString(text->fontFamily().value_or(Text::kDefaultFamily)), int(kFontSize)));
    cell->titleLabel()->setTextColor(platform::ViewColor::gray(0.1));
    cell->setRound(false);
    return cell;
}

// The base class handles the tap first, then the overlay opens, but only if none is showing, so a
// second tap does not stack another one. Clearing the selection last lets the same row be tapped
// again.
void FillToolPanelStateText::didSelectItem(platform::CollectionView& list, IndexPath path) {
    auto screen = controller_ ? controller_->canvasViewController() : nullptr;
    auto text = std::dynamic_pointer_cast<Text>(elementAt(path));
    FillToolPanelState::didSelectItem(list, path);
    if (screen && text && !isPresentingTextOverlay(*screen)) presentTextOverlay(screen, text);
    list.selectItem(std::nullopt);
}

}  // namespace lumigra
