/*
 * Builds a grid of case buttons on a dark card and hands a tapped one to the `casePicked`
 * callback; closing the panel and loading the case are left to whoever set that callback. One
 * function turns a width into a number of columns, both for the height asked for in advance and
 * for the placement at layout, so the two agree. The selected case is stored before the view
 * loads, because the buttons read it once, as they are made.
 */
#include "tools/toolbar/CompactCasePanelViewController.h"

#include "canvas/screen/CanvasViewController.h"
#include "tools/screen/FrameLayoutView.h"
#include "tools/toolbar/ToolCaseButton.h"
#include "tools/toolbar/ToolCaseLook.h"

#include "ui/screens/ViewControllerUtils.h"

#include <QPainter>
#include <algorithm>

namespace lumigra {

using namespace platform;

namespace {
class DarkCard : public FrameLayoutView {
public:
    void drawItself() { setDrawsContent(true); }
    void draw(QPainter& painter, const Rect&) override {
        const Rect b = bounds();
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(38, 38, 44, 245));
        // Drawn 20 points taller than the card: with a radius of 16 the lower round corners fall
        // below its bottom edge, and only the upper ones show.
        painter.drawRoundedRect(QRectF(b.origin.x, b.origin.y, b.size.width, b.size.height + 20), 16, 16);
        painter.setBrush(QColor(255, 255, 255, 70));
        painter.drawRoundedRect(QRectF(b.size.width / 2 - 18, 6, 36, 5), 2.5, 2.5);
        painter.restore();
    }
};
}  // namespace

std::shared_ptr<CompactCasePanelViewController> CompactCasePanelViewController::make(const std::string& selected) {
    auto panel = ViewController::make<CompactCasePanelViewController>();
    panel->selected_ = selected;
    return panel;
}

namespace {
constexpr double kCell = 72, kRow = 62, kTop = 22, kMargin = 12;
// A width of 375 gives (375 - 24) / 72 = 4.875, so 4 columns. At least one column is kept however
// narrow the width, since the callers divide by the result.
int columnsForWidth(double width) { return std::max(1, int((width - 2 * kMargin) / kCell)); }
}  // namespace

double CompactCasePanelViewController::heightForWidth(double width) {
    const int columns = columnsForWidth(width);
    // Rounded up, so a part-filled last row counts: 10 cases in 4 columns give 13 / 4 = 3 rows.
    const int rows = (int(toolBarCaseLooks().size()) + columns - 1) / columns;
    return kTop + kRow * rows + 16;
}

void CompactCasePanelViewController::loadView() {
    auto card = View::make<DarkCard>();
    card->drawItself();
    std::weak_ptr<CompactCasePanelViewController> weak = self<CompactCasePanelViewController>();
    for (const auto& look : toolBarCaseLooks()) {
        auto button = ToolCaseButton::create(look.identifier);
        button->setState(look.identifier == selected_ ? ToolCaseButton::Selected : ToolCaseButton::Normal);
        button->selectionHandler = [weak](ToolCaseButton& b) {
            auto panel = weak.lock();
            if (panel && panel->casePicked)
                panel->casePicked(b.identifier(), b.self<View>());
        };
        card->addSubview(button);
        buttons_.push_back(button);
    }
    card->placeSubviews = [weak](FrameLayoutView& view) {
        auto panel = weak.lock();
        if (!panel) return;
        const Rect b = view.bounds();
        const int columns = columnsForWidth(b.size.width);
        // The cells stretch to share the whole width, 351 / 4 = 87.75 points each at a width of
        // 375, and each 60-point button is centred in its cell.
        const double cell = (b.size.width - 2 * kMargin) / columns;
        for (std::size_t i = 0; i < panel->buttons_.size(); ++i) {
            const double x = kMargin + cell * double(i % columns), y = kTop + kRow * double(i / columns);
            panel->buttons_[i]->setFrame({{x + (cell - 60) / 2, y}, {60, 58}});
        }
    };
    setView(card);
}

void CompactCasePanelViewController::willMoveToParentViewController(const std::shared_ptr<ViewController>& parent) {
    CanvasChildViewController::willMoveToParentViewController(parent);
    if (parent) return;
    if (auto canvas = canvasViewController()) ViewControllerUtils::dismissHelpBubbleWithIdentifier(*canvas, "canvas.patterns.new");
}

void CompactCasePanelViewController::didMoveToParentViewController(const std::shared_ptr<ViewController>& parent) {
    CanvasChildViewController::didMoveToParentViewController(parent);
    if (!parent) return;
    if (auto canvas = canvasViewController()) ViewControllerUtils::dismissHelpBubble(*canvas);
}

}  // namespace lumigra
