/*
 * Builds and lays out a title, a subtitle and an optional row of two buttons for one cover.
 * didCreate makes the subviews once and starts without buttons; setNeedsButtons and setButtons
 * then decide what shows and what a tap runs. The taps read left_ and right_ when they happen, so
 * an action can be replaced without touching the buttons. needsButtons_ is shared by the
 * visibility rules and by the height the layout works from.
 */
#include "library/screens/folders/FolderTitleView.h"

#include "platform/view/controls/Button.h"
#include "platform/view/controls/Label.h"

namespace lumigra::library {

namespace {

constexpr double kTitleHeight = 30, kSubtitleHeight = 22, kButtonsHeight = 34, kButtonWidth = 120;

QFont font(int pixels, bool bold) {
    QFont f;
    f.setPixelSize(pixels);
    f.setWeight(bold ? QFont::DemiBold : QFont::Normal);
    return f;
}

}  // namespace

void FolderTitleView::didCreate() {
    View::didCreate();
    titleLabel = platform::View::make<platform::Label>();
    titleLabel->setFont(font(22, true));
    titleLabel->textAlignment = platform::TextAlignment::Center;
    // The subtitle in the regular weight at the title's size would crowd it: a step smaller.
    subtitleLabel = platform::View::make<platform::Label>();
    subtitleLabel->setFont(font(15, false));
    subtitleLabel->textAlignment = platform::TextAlignment::Center;
    addSubview(titleLabel);
    addSubview(subtitleLabel);
    // The buttons belong to this view, so their actions hold it weakly; a strong pointer would
    // form a cycle and keep the view alive.
    std::weak_ptr<FolderTitleView> weak = std::static_pointer_cast<FolderTitleView>(shared_from_this());
    auto makeButton = [&](bool isLeft) {
        auto button = platform::Button::create(platform::ButtonType::System);
        button->setTitleColor(platform::ViewColor::black(), platform::ControlStateNormal);
        button->setBackgroundColor(platform::ViewColor::white().withAlpha(0.9));
        button->layer()->setCornerRadius(kButtonsHeight / 2);
        button->addAction(
            [weak, isLeft](platform::Control&) {
                auto self = weak.lock();
                if (!self) return;
                if (const auto& action = isLeft ? self->left_ : self->right_) action();
            },
            platform::ControlEventTouchUpInside);
        addSubview(button);
        return button;
    };
    leftButton = makeButton(true);
    rightButton = makeButton(false);
    setNeedsButtons(false);
    setUserInteractionEnabled(true);
}

void FolderTitleView::setTexts(const std::string& title, const std::string& subtitle, const platform::ViewColor& colour) {
    titleLabel->setText(title);
    subtitleLabel->setText(subtitle);
    titleLabel->setTextColor(colour);
    subtitleLabel->setTextColor(colour.withAlpha(0.8));
}

// Call this before setButtons. Switching off drops both actions, and switching on shows both
// buttons whatever their titles; the blank ones are hidden by setButtons, which reads
// needsButtons_.
void FolderTitleView::setNeedsButtons(bool needsButtons) {
    needsButtons_ = needsButtons;
    leftButton->setHidden(!needsButtons);
    rightButton->setHidden(!needsButtons);
    if (!needsButtons) left_ = right_ = nullptr;
    setNeedsLayout();
}

void FolderTitleView::setButtons(const std::string& leftTitle, std::function<void()> left, const std::string& rightTitle,
                                 std::function<void()> right) {
    leftButton->setTitle(leftTitle, platform::ControlStateNormal);
    rightButton->setTitle(rightTitle, platform::ControlStateNormal);
    // A blank button is no button: it shows nothing.
    leftButton->setHidden(!needsButtons_ || leftTitle.empty());
    rightButton->setHidden(!needsButtons_ || rightTitle.empty());
    left_ = std::move(left);
    right_ = std::move(right);
}

// 30 + 22 = 52 without buttons, and 52 + 8 + 34 = 94 with them.
double FolderTitleView::preferredHeight() const {
    return kTitleHeight + kSubtitleHeight + (needsButtons_ ? 8 + kButtonsHeight : 0);
}

void FolderTitleView::layoutSubviews() {
    const auto b = bounds();
    // Bottom-aligned: the texts stand just above the cover whatever room there is.
    double y = b.height() - preferredHeight();
    titleLabel->setFrame({0, y, b.width(), kTitleHeight});
    subtitleLabel->setFrame({0, y + kTitleHeight, b.width(), kSubtitleHeight});
    y += kTitleHeight + kSubtitleHeight + 8;
    const double gap = 12;
    // The pair is centred with a gap of 12 between: at a width of 400 the left button starts at
    // 200 - 6 - 120 = 74 and the right one at 206. The frames are set even while the buttons are
    // hidden.
    leftButton->setFrame({b.width() / 2 - gap / 2 - kButtonWidth, y, kButtonWidth, kButtonsHeight});
    rightButton->setFrame({b.width() / 2 + gap / 2, y, kButtonWidth, kButtonsHeight});
}

}  // namespace lumigra::library
