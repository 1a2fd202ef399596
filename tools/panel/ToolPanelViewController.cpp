/*
 * Builds and runs the card of tool rows. The case and size class are set first;
 * prepareForSourceView may choose the anchor before or after loadView, which creates the title,
 * rows, help button and drag handling. Title, rows and card height depend on one another through
 * tools() and kRowHeight, so preferredSize, loadView and placeViews must agree. A tap goes through
 * selectRow, which updates the case, posts the change and asks to close. Callbacks hold the panel
 * weakly, and the destructor removes the settings observer.
 */
#include "tools/panel/ToolPanelViewController.h"

#include "app/config/Config.h"
#include "app/help/HelpGroup.h"
#include "canvas/screen/CanvasViewController.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/view/controls/Button.h"
#include "platform/graphics/Font.h"
#include "platform/view/controls/Label.h"
#include "tools/panel/ToolChooserNotifications.h"
#include "tools/panel/ToolPanelButton.h"
#include "tools/screen/FrameLayoutView.h"
#include "tools/settings/ToolSettings.h"
#include "tools/toolbar/ToolCaseLook.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace lumigra {

using namespace platform;

namespace {

// The card: rounded, light, with a soft edge.
class ToolPanelCard : public FrameLayoutView {
public:
    bool compact = false;
    void drawItself() { setDrawsContent(true); }
    void draw(QPainter& painter, const Rect&) override {
        const Rect b = bounds();
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QColor(0, 0, 0, 40));
        painter.setBrush(QColor(244, 244, 247, 250));
        // The half-point inset keeps the one-point outline inside the bounds, where it would
        // otherwise be cut in half.
        painter.drawPath(cardPath(QRectF(b.origin.x + 0.5, b.origin.y + 0.5, b.size.width - 1, b.size.height - 1),
                                  layer()->maskedCorners));
        if (compact) {  // the notch that says the panel can be swiped down
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(0, 0, 0, 60));
            painter.drawRoundedRect(QRectF(b.size.width / 2 - 18, 6, 36, 5), 2.5, 2.5);
        }
        painter.restore();
    }

    // A rectangle whose masked corners are round.
    static QPainterPath cardPath(const QRectF& r, unsigned corners) {
        const double radius = 14;
        auto round = [corners](unsigned corner) { return (corners & corner) != 0; };
        QPainterPath path;
        path.moveTo(r.left() + (round(1) ? radius : 0), r.top());
        path.lineTo(r.right() - (round(2) ? radius : 0), r.top());
        if (round(2)) path.arcTo(r.right() - 2 * radius, r.top(), 2 * radius, 2 * radius, 90, -90);
        path.lineTo(r.right(), r.bottom() - (round(8) ? radius : 0));
        if (round(8)) path.arcTo(r.right() - 2 * radius, r.bottom() - 2 * radius, 2 * radius, 2 * radius, 0, -90);
        path.lineTo(r.left() + (round(4) ? radius : 0), r.bottom());
        if (round(4)) path.arcTo(r.left(), r.bottom() - 2 * radius, 2 * radius, 2 * radius, 270, -90);
        path.lineTo(r.left(), r.top() + (round(1) ? radius : 0));
        if (round(1)) path.arcTo(r.left(), r.top(), 2 * radius, 2 * radius, 180, -90);
        path.closeSubpath();
        return path;
    }
};

}  // namespace

unsigned ToolPanelViewController::cornerMask() const {
    // Compact comes first because the anchor has no meaning for a panel on the bottom edge. Beside
    // the bar the base is 10, the two right corners (2 + 8); a card sticking out at the top adds
    // 1, one sticking out at the bottom adds 4.
    if (compact_) return 3;
    if (anchor_.strategy == 1) return 11;
    if (anchor_.strategy == 2) return 14;
    return 10;
}

std::shared_ptr<ToolPanelViewController> ToolPanelViewController::make(const std::shared_ptr<ToolCase>& toolCase,
                                                                       bool compact) {
    // A null case is accepted, since the chooser factory fills in the case and identifier
    // afterwards.
    auto panel = ViewController::make<ToolPanelViewController>();
    panel->toolCase_ = toolCase;
    if (toolCase) panel->identifier_ = toolCase->identifier();
    panel->setPreferredSizeClass(compact ? "compact" : "regular");
    return panel;
}

void ToolPanelViewController::setPreferredSizeClass(const std::string& sizeClass) {
    ToolChooserViewController::setPreferredSizeClass(sizeClass);
    // Set this before the view loads: loadView copies the flag into the card's notch and the drag
    // handling once.
    compact_ = sizeClass == "compact";
}

std::shared_ptr<View> ToolPanelViewController::anchorView() const { return viewIfLoaded(); }

bool ToolPanelViewController::shouldBePresentedOnToolCaseChooserAppearance() { return !Config::isVerticalDisplay(); }

ToolPanelViewController::~ToolPanelViewController() {
    // The observer is added in loadView, so a panel whose view was not loaded still has -1 and
    // nothing to remove.
    if (settingsObserver_ >= 0) ToolSettings::removeChangeObserver(settingsObserver_);
}

std::vector<std::shared_ptr<BasicTool>> ToolPanelViewController::tools() const {
    std::vector<std::shared_ptr<BasicTool>> list;
    if (!toolCase_) return list;
    for (const auto& element : toolCase_->elements())
        if (auto tool = std::dynamic_pointer_cast<BasicTool>(element); tool && tool->type() == "tool") list.push_back(tool);
    return list;
}

Size ToolPanelViewController::preferredSize() const {
    const std::size_t count = tools().size();
    const double minimum = kRowHeight + bottomMargin();
    // A lone tool gets no row, matching loadView. Beside the bar, three tools give 195 + 65 + 20 =
    // 280 and one gives 85; compact, three give 195 + 65 + 90 = 350.
    return {kWidth, count < 2 ? minimum : kRowHeight * double(count) + minimum};
}

ToolPanelAnchor ToolPanelViewController::chooseAnchor(double height, double centreY, double safeHeight) {
    ToolPanelAnchor best;
    bool taken = false;
    // The order is a preference, as the first offset that fits wins. For a card 280 high in a safe
    // height of 700, a button at 100 rejects 130 (top at -30) and takes 65. A button at 650
    // rejects 130, 65 and 195, whose bottoms lie at 800, 865 and 735, and takes 260, with the
    // bottom at 670.
    for (double rows : {2.0, 1.0, 3.0, 4.0}) {
        const double anchor = rows * kRowHeight;
        if (anchor > height) continue;
        const double top = centreY - anchor, bottom = top + height;
        if (top > 0 && bottom < safeHeight) return {anchor, 0, 0};
        const double overflow = top < 0 ? -top : std::abs(bottom - safeHeight);
        // The strict comparison keeps the earlier, preferred offset when two stick out equally.
        if (!taken || overflow < best.overflow) {
            best = {anchor, top < 0 ? 1 : 2, overflow};
            taken = true;
        }
    }
    if (taken)
        logWarning("No satisfying anchor. Defaulting to: " + std::to_string(best.anchor) + " (" +
                   std::to_string(best.overflow) + ")");
    // A card lower than one row has no candidate and returns the default anchor of -1. Heights
    // from preferredSize are at least 85, so they have one.
    return best;
}

void ToolPanelViewController::prepareForSourceView(double centreY, double safeHeight) {
    anchor_ = chooseAnchor(preferredSize().height, centreY, safeHeight);
    // If the view is not loaded yet nothing is lost, because loadView asks cornerMask itself.
    if (isViewLoaded()) view()->layer()->maskedCorners = cornerMask();
}

void ToolPanelViewController::selectRow(std::size_t index) {
    if (index >= rows_.size() || pickedRow_ == index) return;
    auto tool = std::static_pointer_cast<Tool>(rows_[index]->tool());
    UserInfo info{{"kNewTool", tool}};
    // The old tool is the one picked earlier in this showing, so a first pick posts without
    // kOldTool.
    if (pickedRow_) info["kOldTool"] = std::static_pointer_cast<Tool>(rows_[*pickedRow_]->tool());
    // The case, the row states and the picked index change before the post, so observers find them
    // updated. The request to close comes last, after the announcement has gone out.
    if (toolCase_) toolCase_->setCurrentTool(tool);
    for (std::size_t i = 0; i < rows_.size(); ++i) rows_[i]->setButtonState(i == index ? 1 : 0);
    pickedRow_ = index;
    NotificationCenter::defaultCenter().post(ToolChooserToolDidChangeNotification, this, std::move(info));
    if (dismissRequested) dismissRequested();
}

void ToolPanelViewController::loadView() {
    auto card = View::make<ToolPanelCard>();
    card->compact = compact_;
    card->drawItself();
    card->layer()->maskedCorners = cornerMask();
    titleLabel_ = View::make<Label>();
    // The case's name, as the bar names it.
    titleLabel_->setText(toolCase_ ? toolCaseLook(toolCase_->identifier()).title : std::string());
    titleLabel_->setFont(Font::systemFont(17, FontWeight::bold).qfont());
    card->addSubview(titleLabel_);
    const auto list = tools();
    auto current = toolCase_ ? toolCase_->tool() : nullptr;
    // The panel owns the rows and the card that store these callbacks. Strong references would
    // form a cycle, and the destructor that removes the settings observer would not run.
    std::weak_ptr<ToolPanelViewController> weak = self<ToolPanelViewController>();
    if (list.size() > 1) {
        for (const auto& tool : list) {
            auto row = ToolPanelButton::create(tool);
            // Compared by isEqual, so the current tool may be a different object from the one
            // listed.
            row->setButtonState(current && current->isEqual(*tool) ? 1 : 0);
            // Taken before the push below, so it equals the row's position in rows_, which
            // selectRow relies on.
            const std::size_t index = rows_.size();
            row->addAction(
                [weak, index](Control&) {
                    if (auto panel = weak.lock()) panel->selectRow(index);
                },
                ControlEventTouchUpInside);
            card->addSubview(row);
            rows_.push_back(row);
        }
    }
    helpButton_ = Button::create(ButtonType::System);
    helpButton_->setTitle("?", ControlStateNormal);
    helpButton_->setTitleColor(ViewColor::gray(0.15), ControlStateNormal);
    helpButton_->setBackgroundColor(ViewColor::gray(0.88));
    helpButton_->layer()->setCornerRadius(14);
    helpButton_->setHidden(!toolCase_ || !(toolCase_->options() & ToolCaseHelp));
    helpButton_->addAction(
        [weak](Control&) {
            if (auto panel = weak.lock()) panel->help();
        },
        ControlEventTouchUpInside);
    card->addSubview(helpButton_);
    dragDown_ = std::make_unique<DragDownToClose>(
        card,
        [weak] {
            if (auto panel = weak.lock(); panel && panel->dismissRequested) panel->dismissRequested();
        },
        true);
    dragDown_->setEnabled(compact_);
    // The first frame shows the rows at once; their samples fill in as they are made.
    for (const auto& row : rows_) row->requestSample();
    // Settings belong to a tool through their identifier, which is matched with the tool's path;
    // just the matching rows ask for a new sample.
    settingsObserver_ = ToolSettings::addChangeObserver([weak](ToolSettings& settings, const std::string&) {
        auto panel = weak.lock();
        if (!panel) return;
        for (const auto& row : panel->rows_)
            if (row->tool() && row->tool()->path() == settings.identifier()) row->requestSample();
    });
    card->placeSubviews = [weak](FrameLayoutView&) {
        if (auto panel = weak.lock()) panel->placeViews();
    };
    setView(card);
}


std::optional<std::string> ToolPanelViewController::helpGroupIdentifier() const {
    if (!toolCase_) return std::nullopt;
    const auto& groups = HelpGroup::toolHelpIdentifiers();
    auto it = groups.find(toolCase_->identifier());
    return it == groups.end() ? std::nullopt : std::optional<std::string>(it->second);
}

void ToolPanelViewController::help() {
    auto group = helpGroupIdentifier();
    // A case with the help option but no help group of its own shows nothing.
    if (!group) return;
    if (auto screen = canvasViewController(); screen && screen->feedback().presentHelpGroup)
        screen->feedback().presentHelpGroup(*group);
}

void ToolPanelViewController::placeViews() {
    const Rect b = view()->bounds();
    // The extra 14 clears the notch, which the card draws from 6 to 11.
    const double top = compact_ ? 14 : 0;
    // At a width of 300 the title spans 18 to 246 and the help button 254 to 282.
    titleLabel_->setFrame({{18, top + 18}, {b.size.width - 36 - 36, 28}});
    helpButton_->setFrame({{b.size.width - 18 - 28, top + 18}, {28, 28}});
    // The title takes one row height. With three rows beside the bar they end at 260, leaving the
    // margin of 20 that preferredSize counted.
    double y = top + kRowHeight;
    for (const auto& row : rows_) {
        row->setFrame({{0, y}, {b.size.width, kRowHeight}});
        y += kRowHeight;
    }
}

}  // namespace lumigra
