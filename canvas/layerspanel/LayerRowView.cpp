#include "canvas/layerspanel/LayerRowView.h"

#include "canvas/layerspanel/LayerOptionPanels.h"

#include "platform/graphics/Image.h"
#include "ui/foundation/Localization.h"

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
constexpr double kBarWidth = 5;

ViewColor accentColor() { return ViewColor::rgb(40, 130, 240); }
ViewColor groupColor() { return ViewColor::rgb(150, 110, 220); }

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

std::shared_ptr<LayerRowView> LayerRowView::create(LayerRow::Kind kind) {
    auto row = View::make<LayerRowView>();
    row->build(kind);
    return row;
}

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
    for (const auto& button : {alphaLockButton, hideButton, compositingButton, settingsButton}) {
        const int index = slot++;
        if (!button) continue;
        std::weak_ptr<LayerRowView> weak = std::static_pointer_cast<LayerRowView>(shared_from_this());
        button->addAction(
            [weak, index](Control&) {
                auto self = weak.lock();
                if (self && self->handlers_[index]) self->handlers_[index]();
            },
            ControlEventTouchUpInside);
        addSubview(button);
    }
    updateBar();
}

void LayerRowView::setHandlers(std::function<void()> alphaLock, std::function<void()> hide,
                               std::function<void()> compositing, std::function<void()> settings) {
    handlers_[0] = std::move(alphaLock);
    handlers_[1] = std::move(hide);
    handlers_[2] = std::move(compositing);
    handlers_[3] = std::move(settings);
    int slot = 0;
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

void LayerRowView::setLayerState(bool alphaLocked, bool grouped, bool clippingBase, bool hidden, int compositingMode) {
    grouped_ = grouped;
    clipping_ = clippingBase;
    if (alphaLockButton) {
        alphaLockButton->setSelected(alphaLocked);
        alphaLockButton->setTitleColor(alphaLocked ? accentColor() : ViewColor::white(), ControlStateNormal);
        alphaLockButton->setTitle(grouped ? "⤓" : (clippingBase ? "◧" : "α"), ControlStateNormal);
    }
    if (hideButton) {
        hideButton->setTitle(hidden ? "◌" : "◉", ControlStateNormal);
    }
    if (compositingButton) compositingButton->setTitle(compositingSymbol(compositingMode), ControlStateNormal);
    if (imageView) imageView->setAlpha(hidden ? 0.35 : 1);
    updateBar();
}

void LayerRowView::setPaperColor(ViewColor color) { setBackgroundColor(color); }

void LayerRowView::setThumbnail(const QImage& image) {
    if (!imageView) return;
    imageView->setImage(ViewImage{image, mainScreenScale()});
}

void LayerRowView::setTitle(const std::string& title) {
    if (titleLabel) titleLabel->setText(title);
    setNeedsLayout();
}

void LayerRowView::setMerging(bool merging) { layer()->setBorderWidth(merging ? 3 : 0); }

bool LayerRowView::isMerging() const { return layer()->borderWidth() > 0; }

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

void LayerRowView::updateBar() {
    if (!bar_) return;
    if (selected_) bar_->setBackgroundColor(accentColor());
    else if (clipping_ || grouped_) bar_->setBackgroundColor(groupColor());
    else bar_->setBackgroundColor(ViewColor::clear());
}

void LayerRowView::layoutSubviews() {
    View::layoutSubviews();
    const Rect b = bounds();
    bar_->setFrame(Rect(0, 0, kBarWidth, b.height()));
    if (imageView) imageView->setFrame(Rect(kBarWidth, 0, b.width() - kBarWidth, b.height()));
    // The title keeps clear of the row's button only where there is one, so a longer
    // name (the new-layer row in some languages) is not cut short beside an empty space.
    const double buttonRoom = hideButton ? kButtonSide + 12 : 12;
    if (titleLabel) titleLabel->setFrame(Rect(kBarWidth + 12, 0, b.width() - kBarWidth - 12 - buttonRoom, b.height()));
    // Buttons along the bottom, from the right.
    double x = b.width() - 6 - kButtonSide;
    const double y = kind_ == LayerRow::Kind::layer ? b.height() - 6 - kButtonSide : (b.height() - kButtonSide) / 2;
    for (const auto& button : {settingsButton, compositingButton, hideButton, alphaLockButton}) {
        if (!button || button->isHidden()) continue;
        button->setFrame(Rect(x, y, kButtonSide, kButtonSide));
        x -= kButtonSide + 6;
    }
    if (buttonStrip_) buttonStrip_->setFrame(Rect(0, 0, 0, 0));
}

}  // namespace lumigra
