/*
 * Shows one row of the layers panel: a thumbnail with up to four round buttons for a layer, or a
 * title for the other kinds. create() builds the subviews once for the row's kind; after that the
 * panel pushes state in through the setters, and the row keeps no reference to the layer itself.
 * setHandlers decides which buttons are visible, setLayerState chooses their pictures, and both
 * selection and layer state meet in updateBar, which colours the bar on the left. Changes that
 * affect geometry ask for a layout pass, and layoutSubviews places everything from the row's
 * bounds.
 */
#include "canvas/layerspanel/LayerRowView.h"

#include "canvas/layerspanel/LayerGlyphs.h"
#include "canvas/layerspanel/LayerOptionPanels.h"

#include "platform/graphics/Image.h"
#include "platform/graphics/NamedColors.h"
#include "ui/views/ToolkitSupport.h"
#include "ui/foundation/Localization.h"

#include <QPainter>
#include <QString>

namespace lumigra {

using platform::View;
using platform::ViewColor;
using platform::Control;
using platform::ControlStateNormal;
using platform::ControlStateHighlighted;
using platform::ControlEventTouchUpInside;
using platform::ImageView;
using platform::ViewImage;
using platform::ContentMode;
using platform::mainScreenScale;
using platform::Button;
using platform::ButtonType;
using platform::Label;
using platform::systemFont;
using platform::Rect;

namespace {

constexpr double kButtonSide = 32;
constexpr double kButtonPicture = 22;
constexpr double kBarWidth = 5;

// The panel is dark: the named colours' dark forms.
ViewColor rowNamedColor(const char* name, ViewColor fallback) {
    const auto colour = platform::namedColor(name);
    return colour ? toViewColor(*colour, platform::InterfaceStyle::Dark) : fallback;
}
ViewColor accentColor() { return rowNamedColor("accent", ViewColor::rgb(40, 130, 240)); }
ViewColor groupColor() { return rowNamedColor("layer.group", ViewColor::rgb(150, 110, 220)); }

// The bar of a clipping group's base: the group colour in dashes, 10 points on and 10
// off, long enough for any row.
const ViewImage& layerRowMaskStripe() {
    // Drawn once, on first use, and shared by all rows, so the group colour is fixed from then on.
    // At scale 2 the image is 10 by 4000 pixels, with dashes at pixels 0 to 20, 40 to 60 and so
    // on.
    static const ViewImage stripe = [] {
        const double scale = 2, length = 2000;
        QImage image(int(kBarWidth * scale), int(length * scale), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        for (double y = 0; y < length; y += 20) painter.fillRect(QRectF(0, y * scale, image.width(), 10 * scale), groupColor().toQColor());
        // The painter has to finish with the image before the image is copied into the result.
        painter.end();
        return ViewImage{image, scale};
    }();
    return stripe;
}

// The symbol is what the button shows until showImages finds a picture for it. A corner radius of
// half the side makes the button round.
std::shared_ptr<Button> rowButton(const std::string& symbol) {
    auto button = Button::create(ButtonType::Custom);
    button->setTitle(symbol, ControlStateNormal);
    button->setTitleColor(ViewColor::white(), ControlStateNormal);
    button->setTitleColor(ViewColor::gray(0.7), ControlStateHighlighted);
    button->titleLabel()->setFont(systemFont(15, true));
    button->setBackgroundColor(ViewColor::gray(0.1, 0.55));
    button->layer()->setCornerRadius(kButtonSide / 2);
    return button;
}

}  // namespace

// Building is a separate step because build() calls shared_from_this(), which works only once a
// shared pointer owns the row. It could not be done in the constructor.
std::shared_ptr<LayerRowView> LayerRowView::create(LayerRow::Kind kind) {
    auto row = View::make<LayerRowView>();
    row->build(kind);
    return row;
}

// Meant to run once per row, since it adds subviews without removing earlier ones. Members that
// the kind does not use stay null, which is why the other methods test each one before touching
// it.
void LayerRowView::build(LayerRow::Kind kind) {
    kind_ = kind;
    setClipsToBounds(true);
    layer()->setCornerRadius(6);
    layer()->setBorderColor(accentColor());
    bar_ = View::make();
    addSubview(bar_);
    if (kind == LayerRow::Kind::layer) {
        imageView = ImageView::make<ImageView>();
        imageView->contentMode = ContentMode::ScaleAspectFit;
        addSubview(imageView);
        buttonStrip_ = View::make();
        addSubview(buttonStrip_);
        alphaLockButton = rowButton("α");
        hideButton = rowButton("◉");
        compositingButton = rowButton("N");
        settingsButton = rowButton("⋯");
    } else {
        setBackgroundColor(ViewColor::gray(0.26));
        titleLabel = Label::make<Label>();
        titleLabel->setTextColor(ViewColor::white());
        titleLabel->setFont(systemFont(15, kind == LayerRow::Kind::newLayer));
        addSubview(titleLabel);
        if (kind == LayerRow::Kind::guides) hideButton = rowButton("◉");
    }
    int slot = 0;
    // The order here fixes each button's slot in handlers_: 0 alpha lock, 1 hide, 2 blend mode, 3
    // settings. Missing buttons still use up a number, so the single button of a guides row is
    // slot 1, as setHandlers expects.
    for (const auto& button : {alphaLockButton, hideButton, compositingButton, settingsButton}) {
        const int index = slot++;
        if (!button) continue;
        std::weak_ptr<LayerRowView> weak = std::static_pointer_cast<LayerRowView>(shared_from_this());
        button->addAction(
            [weak, index](Control&) {
                // The row owns the button, so the action holds the row weakly to avoid a cycle.
                // The handler is looked up at the tap, so setHandlers can replace it at any time
                // without touching the buttons.
                auto self = weak.lock();
                if (self && self->handlers_[index]) self->handlers_[index]();
            },
            ControlEventTouchUpInside);
        addSubview(button);
    }
    updateBar();
}

// An empty function hides its button. The layout pass that follows closes the gap, because
// layoutSubviews gives hidden buttons no place.
void LayerRowView::setHandlers(std::function<void()> alphaLock, std::function<void()> hide,
                               std::function<void()> compositing, std::function<void()> settings) {
    handlers_[0] = std::move(alphaLock);
    handlers_[1] = std::move(hide);
    handlers_[2] = std::move(compositing);
    handlers_[3] = std::move(settings);
    int slot = 0;
    // Must list the buttons in the same order as build(), or taps would reach the wrong handler.
    for (const auto& button : {alphaLockButton, hideButton, compositingButton, settingsButton}) {
        if (button) button->setHidden(!handlers_[slot]);
        ++slot;
    }
    setNeedsLayout();
}

void LayerRowView::setSelected(bool selected) {
    selected_ = selected;
    updateBar();
}

// The grouped and clipping flags are kept because updateBar needs them again when only the
// selection changes. The other values go straight into the buttons and the thumbnail.
void LayerRowView::setLayerState(bool alphaLocked, bool grouped, bool clippingBase, bool hidden, int compositingMode) {
    grouped_ = grouped;
    clipping_ = clippingBase;
    if (alphaLockButton) {
        alphaLockButton->setSelected(alphaLocked);
        // The title colour matters only while the button shows its symbol. Pictures are requested
        // in white, and their locked form is a different picture.
        alphaLockButton->setTitleColor(alphaLocked ? accentColor() : ViewColor::white(), ControlStateNormal);
        showImages(alphaLockButton, alphaLockImageNames(alphaLocked, grouped, clippingBase),
                   grouped ? "⤓" : (clippingBase ? "◧" : "α"));
    }
    if (hideButton) showImages(hideButton, hideImageNames(hidden), hidden ? "◌" : "◉");
    if (compositingButton) {
        const std::string picture = compositingImageName(compositingMode);
        // The same picture serves for both states, so this button does not change its image while
        // pressed.
        showImages(compositingButton, {picture, picture}, compositingSymbol(compositingMode));
    }
    if (imageView) imageView->setAlpha(hidden ? 0.35 : 1);
    updateBar();
}

void LayerRowView::setPaperColor(ViewColor color) { setBackgroundColor(color); }

// The image is taken to be in screen pixels: at a screen scale of 2, one 200 pixels wide counts as
// 100 points. Rows without a thumbnail ignore the call.
void LayerRowView::setThumbnail(const QImage& image) {
    if (!imageView) return;
    imageView->setImage(ViewImage{image, mainScreenScale()});
}

void LayerRowView::setTitle(const std::string& title) {
    if (titleLabel) titleLabel->setText(title);
    setNeedsLayout();
}

// The border width is itself the merging state, which isMerging() reads back. Giving the row a
// border for any other purpose would make it report a merge.
void LayerRowView::setMerging(bool merging) { layer()->setBorderWidth(merging ? 3 : 0); }

bool LayerRowView::isMerging() const { return layer()->borderWidth() > 0; }

// A mode outside 0 to 23 is treated as "Normal" and gives its initial. Without that check
// rowTitleForCompositingMode would return "Unknown" and the button would show the initial of that
// word.
std::string LayerRowView::compositingSymbol(int mode) {
    // The initials of the mode's name as the user reads it: "N" normal, "M" multiply, "SL"
    // soft light; in French "P" produit, "LD" lumière douce, "É" éclaircir. Whole letters,
    // not bytes, and capitals whatever case the word starts in.
    const std::string english = mode >= 0 && mode <= 23 ? LayerOptionPanels::rowTitleForCompositingMode(mode) : "Normal";
    const QString name = QString::fromStdString(localizedValue(english));
    QString symbol;
    for (const QString& word : name.split(u' ', Qt::SkipEmptyParts)) symbol += word.left(1).toUpper();
    return symbol.toStdString();
}

// The first name is the resting picture, the second the one shown while pressed. The tests run
// from most to least specific: a locked layer in a group has its own picture, while a locked
// clipping base looks like any other locked layer.
LayerRowView::ButtonImageNames LayerRowView::alphaLockImageNames(bool alphaLocked, bool grouped, bool clippingBase) {
    if (alphaLocked && grouped) return {"lm20.lock32.group.on", "lm20.lock32.group"};
    if (alphaLocked) return {"lm20.lock32.on", "lm20.lock32"};
    if (grouped) return {"lm20.lock32.group", "lm20.lock32.on"};
    if (clippingBase) return {"lm20.lock32.mask", "lm20.lock32.on"};
    return {"lm20.lock32", "lm20.lock32.on"};
}

LayerRowView::ButtonImageNames LayerRowView::hideImageNames(bool hidden) {
    if (hidden) return {"lm20.eye.closed.32", "lm20.eye.closed.32.on"};
    return {"lm20.eye.open.32", "lm20.eye.open.32.on"};
}

// The cases follow the offered modes. Any other mode, such as 3 from an imported file, shares the
// normal picture.
std::string LayerRowView::compositingImageName(int mode) {
    switch (mode) {
    case 1: return "lm20.blending.darken.32";
    case 2: return "lm20.blending.brighten.32";
    case 11: return "lm20.blending.overlay.32";
    case 12: return "lm20.blending.soft.light.32";
    case 13: return "lm20.blending.hard.light.32";
    case 22: return "lm20.blending.color.32";
    default: return "lm20.blending.normal.32";
    }
}

// Returns an empty string for a null button and for one showing its symbol, because showImages
// removes the entry in that case. The raw pointer is only a key and is never followed.
std::string LayerRowView::imageName(const std::shared_ptr<Button>& button) const {
    auto found = button ? imageNames_.find(button.get()) : imageNames_.end();
    return found == imageNames_.end() ? std::string() : found->second;
}

// A button shows either a picture or a symbol, never both, so each branch clears what the other
// one sets. The resting picture alone decides which branch is taken.
void LayerRowView::showImages(const std::shared_ptr<Button>& button, const ButtonImageNames& names,
                              const std::string& fallbackTitle) {
    const ViewColor tint = ViewColor::white();
    const ViewImage normal = LayerGlyphs::image(names.normal, tint, kButtonPicture);
    if (normal.isNull()) {
        // Without its picture the button says it in a symbol.
        imageNames_.erase(button.get());
        button->setImage({}, ControlStateNormal);
        button->setImage({}, ControlStateHighlighted);
        button->setTitle(fallbackTitle, ControlStateNormal);
        return;
    }
    imageNames_[button.get()] = names.normal;
    button->setTitle(std::nullopt, ControlStateNormal);
    button->setImage(normal, ControlStateNormal);
    button->setImage(LayerGlyphs::image(names.highlighted, tint, kButtonPicture), ControlStateHighlighted);
}

// Selection comes first, then the clipping base, then group membership. A selected base gets the
// solid accent bar with its dashes hidden; an unselected one gets a clear bar with the dashes over
// it, even if it is also grouped.
void LayerRowView::updateBar() {
    if (!bar_) return;
    const bool dashed = !selected_ && clipping_;
    if (selected_) bar_->setBackgroundColor(accentColor());
    else if (grouped_ && !clipping_) bar_->setBackgroundColor(groupColor());
    else bar_->setBackgroundColor(ViewColor::clear());
    // The stripe view is made the first time it is needed and then only shown or hidden. Its
    // picture is 2000 points long and drawn unscaled from the top, so the bar has to clip it to
    // the row's height.
    if (dashed && !maskStripe_) {
        maskStripe_ = ImageView::make<ImageView>();
        maskStripe_->contentMode = ContentMode::Top;
        maskStripe_->setImage(layerRowMaskStripe());
        bar_->setClipsToBounds(true);
        bar_->addSubview(maskStripe_);
    }
    if (maskStripe_) maskStripe_->setHidden(!dashed);
    setNeedsLayout();
}

void LayerRowView::layoutSubviews() {
    View::layoutSubviews();
    const Rect b = bounds();
    bar_->setFrame(Rect(0, 0, kBarWidth, b.height()));
    // The bar's frame must be set first, since the stripe fills the bounds that result from it.
    if (maskStripe_) maskStripe_->setFrame(bar_->bounds());
    if (imageView) imageView->setFrame(Rect(kBarWidth, 0, b.width() - kBarWidth, b.height()));
    // The title keeps clear of the row's button only where there is one, so a longer
    // name (the new-layer row in some languages) is not cut short beside an empty space.
    const double buttonRoom = hideButton ? kButtonSide + 12 : 12;
    // In a row 240 points wide the title gets 240 - 17 - 44 = 179 points beside a button, and 240
    // - 17 - 12 = 211 without one.
    if (titleLabel) titleLabel->setFrame(Rect(kBarWidth + 12, 0, b.width() - kBarWidth - 12 - buttonRoom, b.height()));
    // Buttons along the bottom, from the right.
    double x = b.width() - 6 - kButtonSide;
    // A layer's buttons sit 6 points above the bottom edge, over the thumbnail: in a row 80 points
    // high, y is 42. In other rows the button is centred, so a height of 44 gives 6.
    const double y = kind_ == LayerRow::Kind::layer ? b.height() - 6 - kButtonSide : (b.height() - kButtonSide) / 2;
    // Runs from right to left, the reverse of the slot order. In a row 240 points wide the buttons
    // start at 202, 164, 126 and 88; a missing or hidden one is skipped without moving x, so the
    // rest close up to the right.
    for (const auto& button : {settingsButton, compositingButton, hideButton, alphaLockButton}) {
        if (!button || button->isHidden()) continue;
        button->setFrame(Rect(x, y, kButtonSide, kButtonSide));
        x -= kButtonSide + 6;
    }
    if (buttonStrip_) buttonStrip_->setFrame(Rect(0, 0, 0, 0));
}

}  // namespace lumigra
