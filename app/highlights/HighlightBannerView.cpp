/*
 * Draws a highlight's picture and texts by hand and lays three real buttons over them. didCreate()
 * builds the buttons once and wires them to the callbacks, setHighlight() adapts their colours and
 * visibility to the item, and refreshPrice() asks for a new layout and drawing. Layout and drawing
 * share the same insets, so a change of a constant or a text rectangle has to be checked against
 * both. The view opens nothing itself: taps only reach onOpen, onTrailer and onDismiss.
 */
#include "app/highlights/HighlightBannerView.h"

#include "app/highlights/HighlightActions.h"
#include "app/highlights/HighlightCover.h"
#include "platform/view/controls/Button.h"
#include "platform/view/controls/Label.h"
#include "platform/view/input/TapGestureRecognizer.h"
#include "platform/view/input/Touch.h"
#include "ui/foundation/LanguageChange.h"
#include "ui/foundation/Localization.h"

#include <QPainter>
#include <QPainterPath>

namespace lumigra {

using platform::ViewColor;

namespace {
constexpr double kInset = 10, kButtonHeight = 28, kMinimumButtonWidth = 60, kButtonMargin = 10;

std::shared_ptr<platform::Button> makeButton(double size) {
    auto button = platform::Button::create();
    button->titleLabel()->setFont(platform::systemFont(size, true));
    // Half of the 28 point height, 14, gives the two lower buttons fully round ends.
    button->layer()->setCornerRadius(kButtonHeight / 2);
    return button;
}
}  // namespace

void HighlightBannerView::didCreate() {
    View::didCreate();
    setDrawsContent(true);
    setClipsToBounds(true);
    layer()->setCornerRadius(12);
    trailer_ = makeButton(13);
    trailer_->layer()->setBorderWidth(1.5);
    price_ = makeButton(13);
    price_->setBackgroundColor(ViewColor::white());
    price_->setTitleColor(ViewColor::black(), platform::ControlStateNormal);
    close_ = makeButton(15);
    close_->setTitle(std::string("✕"), platform::ControlStateNormal);
    // The closures are held by the view's own buttons and recognizer, so a strong pointer here
    // would be a cycle that keeps the view alive. shared_from_this() needs an owner to exist
    // already, which is why this is done in didCreate() and not in the constructor.
    std::weak_ptr<HighlightBannerView> weak = std::static_pointer_cast<HighlightBannerView>(shared_from_this());
    // Takes a pointer to the callback member rather than its present value: the member is read at
    // the tap, so an owner can set or replace a callback after creation, and an unset one is
    // ignored.
    auto call = [weak](std::function<void()> HighlightBannerView::*member) {
        return [weak, member](platform::Control&) {
            auto self = weak.lock();
            if (self && (self.get()->*member)) (self.get()->*member)();
        };
    };
    trailer_->addAction(call(&HighlightBannerView::onTrailer), platform::ControlEventTouchUpInside);
    price_->addAction(call(&HighlightBannerView::onOpen), platform::ControlEventTouchUpInside);
    close_->addAction(call(&HighlightBannerView::onDismiss), platform::ControlEventTouchUpInside);
    for (const auto& button : {trailer_, price_, close_}) addSubview(button);
    auto tap = platform::TapGestureRecognizer::create([weak](platform::GestureRecognizer&) {
        auto self = weak.lock();
        if (self && self->onOpen) self->onOpen();
    });
    // A tap on one of the buttons is the button's alone: the close button must not open
    // the page it closes.
    tap->shouldReceiveTouch = [weak](platform::GestureRecognizer&, const platform::Touch& touch) {
        // The touch is converted to this view's coordinates, the space the button frames are in.
        // Hidden buttons are passed over, so the place of an absent trailer button still opens the
        // page.
        auto self = weak.lock();
        if (!self) return false;
        const platform::Point at = touch.locationInView(self.get());
        for (const auto& button : {self->trailer_, self->price_, self->close_})
            if (!button->isHidden() && button->frame().contains(at)) return false;
        return true;
    };
    addGestureRecognizer(tap);
    // The observer only reports later changes, so the first titles are read here.
    readTexts();
    languageObserver_ = observeLanguageChange([weak] {
        if (auto self = weak.lock()) self->readTexts();
    });
}

// The price is refreshed too, because its title can be a word to translate, such as "Open", rather
// than an amount.
void HighlightBannerView::readTexts() {
    trailer_->setTitle(localizedValue("Trailer"), platform::ControlStateNormal);
    refreshPrice();
}

void HighlightBannerView::setHighlight(std::shared_ptr<Highlight> highlight) {
    highlight_ = std::move(highlight);
    if (!highlight_) return;
    // The buttons take the same ink as the drawn texts. The price button keeps its black on white
    // from didCreate().
    const auto ink = highlightTextColor(*highlight_);
    const auto colour = ViewColor::rgb(ink.red(), ink.green(), ink.blue());
    trailer_->setTitleColor(colour, platform::ControlStateNormal);
    trailer_->layer()->setBorderColor(colour);
    close_->setTitleColor(colour, platform::ControlStateNormal);
    trailer_->setHidden(!highlight_->trailerURL());
    price_->setHidden(!highlight_->url());
    // Comes after the hidden flags, since the layout it requests gives room only to visible
    // buttons.
    refreshPrice();
}

// A new price can change the width of its button, and with it the place of the trailer button, so
// a new title needs a new layout as well.
void HighlightBannerView::refreshPrice() {
    if (highlight_) price_->setTitle(localizedValue(HighlightActions::priceTitle(*highlight_)), platform::ControlStateNormal);
    setNeedsLayout();
    setNeedsDisplay();
}

void HighlightBannerView::layoutSubviews() {
    View::layoutSubviews();
    const auto size = bounds().size;
    close_->setFrame({size.width - 36, 6, 30, 30});
    // Each button as wide as its title with a margin each side, 60 points at least.
    double x = size.width - kInset;
    // At a height of 132 this gives 132 - 10 - 28 = 94, just below the subtitle's rectangle, which
    // ends at 92.
    const double y = size.height - kInset - kButtonHeight;
    // Placed from the right edge leftwards, the price first. When the price is hidden the trailer
    // button moves into the corner.
    for (const auto& button : {price_, trailer_}) {
        if (button->isHidden()) continue;
        // A title 70 wide gives 70 + 20 = 90, while one 30 wide gives 50 and is raised to 60. In a
        // 300 wide card a 90 wide price button starts at 200, and the trailer button then ends at
        // 192.
        const double width = std::max(kMinimumButtonWidth, button->titleLabel()->intrinsicContentSize().width + 2 * kButtonMargin);
        x -= width;
        button->setFrame({x, y, width, kButtonHeight});
        x -= 8;
    }
}

void HighlightBannerView::draw(QPainter& p, const platform::Rect&) {
    if (!highlight_) return;
    p.setRenderHint(QPainter::Antialiasing);
    const auto size = bounds().size;
    const QRectF all(0, 0, size.width, size.height);
    p.fillRect(all, QColor(52, 60, 110));
    const auto picture = HighlightActions::image(highlight_->sidebarImageName).pixels;
    if (!picture.isNull()) {
        // In the right half, behind the texts.
        const QRectF room(size.width * 0.5, 8, size.width * 0.5 - 8, size.height - 16);
        // Fitted whole into the room and centred. A 300 by 132 card leaves 142 by 116, so a square
        // picture is drawn 116 by 116.
        const QSizeF fitted = QSizeF(picture.size()).scaled(room.size(), Qt::KeepAspectRatio);
        p.setOpacity(0.55);
        p.drawImage(QRectF(room.center().x() - fitted.width() / 2, room.center().y() - fitted.height() / 2, fitted.width(),
                           fitted.height()),
                    picture);
        // Back to full opacity, or the shade and the texts would be drawn faint as well.
        p.setOpacity(1);
    }
    // A shade from the left keeps the texts readable on any picture.
    QLinearGradient shade(all.topLeft(), all.topRight());
    shade.setColorAt(0, QColor(0, 0, 0, 170));
    shade.setColorAt(1, QColor(0, 0, 0, 40));
    p.fillRect(all, shade);
    const QColor ink = highlightTextColor(*highlight_);
    // The extra 30 keeps the header and title clear of the close button: in a 300 wide card they
    // end at 260 and the button starts at 264.
    const double width = size.width - 2 * kInset - 30;
    p.setPen(ink);
    p.setFont(platform::systemFont(11, true));
    p.drawText(QRectF(kInset, 10, width, 16), Qt::AlignLeft | Qt::AlignVCenter,
               QString::fromStdString(localizedValue(highlight_->header)).toUpper());
    const std::string& title = highlight_->sidebarTitle.empty() ? highlight_->title : highlight_->sidebarTitle;
    const QFont titleFont = platform::systemFont(15, true);
    p.setFont(titleFont);
    p.drawText(QRectF(kInset, 27, width, 24), Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(titleFont).elidedText(QString::fromStdString(localizedValue(title)), Qt::ElideRight, int(width)));
    // The subtitle in the regular font at the title's size, on two lines at most.
    p.setFont(platform::systemFont(15, false));
    // This starts below the close button, which ends at 36, so it can use the full width between
    // the insets.
    p.drawText(QRectF(kInset, 52, size.width - 2 * kInset, 40), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
               QString::fromStdString(localizedValue(highlight_->subtitle)));
}

}  // namespace lumigra
