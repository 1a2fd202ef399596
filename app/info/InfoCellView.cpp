/*
 * Builds and lays out one row of the info screen and passes its input on. cellWithInfo creates the
 * subviews the row's type calls for, then prepareInfo fills them from the row and its preference.
 * Subviews a type lacks stay null, which layoutSubviews tests for. A moved switch goes through
 * valueDidChange, which may store the value and then shows what the preference holds; social
 * buttons open their address directly, and a touch ending on the row runs the tapped handler.
 */
#include "app/info/InfoCellView.h"

#include "app/info/ExternalLinks.h"
#include "app/preferences/Preferences.h"
#include "ui/foundation/Localization.h"
#include "ui/graphics/AssetImages.h"

namespace lumigra {

using platform::ViewColor;

namespace {
constexpr double kCellInset = 20;
const ViewColor kSelected = ViewColor::rgb(209, 224, 250);
}  // namespace

std::shared_ptr<InfoCellView> InfoCellView::cellWithInfo(std::shared_ptr<Info> info) {
    auto cell = View::make<InfoCellView>();
    cell->info_ = std::move(info);
    cell->setBackgroundColor(ViewColor::white());
    cell->title_ = View::make<platform::Label>();
    cell->title_->setFont(platform::systemFont(16, true));
    cell->subtitle_ = View::make<platform::Label>();
    cell->subtitle_->setFont(platform::systemFont(13));
    cell->subtitle_->setTextColor(ViewColor::rgb(110, 110, 115));
    cell->subtitle_->setNumberOfLines(2);
    cell->addSubview(cell->title_);
    cell->addSubview(cell->subtitle_);
    std::weak_ptr<InfoCellView> weak = cell;
    // The views follow the type string while prepareInfo goes by class and uses switch_ and
    // rightImage_ without a null check. The two must agree, as they do for rows made by
    // infoWithPropertyList.
    const auto& type = cell->info_->type;
    if (type == "subpanel") {
        cell->chevron_ = View::make<platform::Label>();
        cell->chevron_->setText("›");
        cell->chevron_->setFont(platform::systemFont(24));
        cell->chevron_->setTextColor(ViewColor::rgb(160, 160, 165));
        cell->addSubview(cell->chevron_);
    } else if (type == "switch") {
        cell->switch_ = View::make<platform::Switch>();
        cell->switch_->addAction([weak](platform::Control& c) {
            if (auto s = weak.lock()) s->valueDidChange(static_cast<platform::Switch&>(c).isOn());
        }, platform::ControlEventValueChanged);
        cell->activeImage_ = View::make<platform::ImageView>();
        cell->addSubview(cell->switch_);
        cell->addSubview(cell->activeImage_);
    } else if (type == "action") {
        cell->rightImage_ = View::make<platform::ImageView>();
        cell->addSubview(cell->rightImage_);
    } else if (auto social = std::dynamic_pointer_cast<SocialInfo>(cell->info_)) {
        const std::pair<const char*, std::optional<std::string>> buttons[] = {
            {"Website", social->websiteURL}, {"Facebook", social->facebookURL},
            {"Instagram", social->instagramURL}, {"Mail", social->emailURL}};
        for (const auto& [title, url] : buttons) {
            auto button = platform::Button::create();
            button->setTitle(localizedValue(title), platform::ControlStateNormal);
            button->setBackgroundColor(ViewColor::rgb(236, 240, 248));
            button->layer()->setCornerRadius(16);
            // A missing address hides the button but keeps it in social_, where layout skips it.
            button->setHidden(!url);
            button->addAction([url = url](platform::Control&) { ExternalLinks::open(url); },
                              platform::ControlEventTouchUpInside);
            cell->addSubview(button);
            cell->social_.push_back(button);
        }
    }
    cell->prepareInfo();
    return cell;
}

void InfoCellView::prepareInfo() {
    title_->setText(info_->title ? localizedValue(*info_->title) : std::string());
    // Hidden first, so a refill without a subtitle does not keep the former one showing.
    subtitle_->setHidden(true);
    if (auto link = std::dynamic_pointer_cast<LinkInfo>(info_); link && link->subtitle) {
        subtitle_->setText(localizedValue(*link->subtitle));
        subtitle_->setHidden(false);
    }
    if (auto row = std::dynamic_pointer_cast<SwitchInfo>(info_)) {
        const auto& preference = row->preference;
        if (preference) {
            // The preference's own texts stand for the row.
            title_->setText(localizedValue(preference->title().value_or("")));
            if (preference->subtitle()) {
                subtitle_->setText(localizedValue(*preference->subtitle()));
                subtitle_->setHidden(false);
            }
        }
        const bool on = preference && preference->value().boolValue();
        switch_->setOn(on);
        // Locked means on and not to be turned off. If the row's image is found it takes the
        // switch's place; otherwise the switch stays visible but disabled. A preference that is
        // off is never locked, so it can still be turned on.
        const bool locked = on && preference && !preference->isDisableable();
        const auto image = locked && row->activeImage ? assetImageNamed(*row->activeImage) : platform::ViewImage{};
        switch_->setEnabled(!locked);
        switch_->setHidden(!image.isNull());
        activeImage_->setImage(image);
        activeImage_->setHidden(image.isNull());
    }
    if (auto action = std::dynamic_pointer_cast<ActionInfo>(info_))
        rightImage_->setImage(action->imageName ? assetImageNamed(*action->imageName) : platform::ViewImage{});
    // The title's position depends on whether the subtitle shows, so a refill needs a new layout.
    setNeedsLayout();
}

void InfoCellView::setSelected(bool selected) {
    selected_ = selected;
    setBackgroundColor(selected ? kSelected : ViewColor::white());
}

void InfoCellView::valueDidChange(bool on) {
    auto row = std::dynamic_pointer_cast<SwitchInfo>(info_);
    auto preference = row ? row->preference : nullptr;
    // Turning on is let through for any preference, turning off only for a disableable one. The
    // handler, when set, then decides: if it returns false, nothing is stored here.
    if (preference && (preference->isDisableable() || on)) {
        if (!valueChangeHandler || valueChangeHandler(*preference)) preference->setValue(platform::Value(on));
    }
    // Whatever was stored is what the switch shows.
    switch_->setOn(preference && preference->value().boolValue());
}

void InfoCellView::touchesEnded(const platform::TouchSet& touches, const platform::Event& event) {
    View::touchesEnded(touches, event);
    if (tapped) tapped();
}

void InfoCellView::layoutSubviews() {
    View::layoutSubviews();
    const double w = bounds().size.width, h = bounds().size.height;
    // right is the edge still free, moved left by each view's width plus a 10-point gap. In a
    // 320-wide row it starts at 300; a switch takes 249 to 300 and leaves 239, so the text is 219
    // wide.
    double right = w - kCellInset;
    if (chevron_) chevron_->setFrame({right - 14, (h - 30) / 2, 14, 30}), right -= 24;
    if (switch_) switch_->setFrame({right - 51, (h - 31) / 2, 51, 31});
    if (activeImage_) activeImage_->setFrame({right - 31, (h - 31) / 2, 31, 31});
    // Moved once for both, as the switch and its image share one place and only one of them shows.
    if (switch_) right -= 61;
    if (rightImage_) rightImage_->setFrame({right - 28, (h - 28) / 2, 28, 28}), right -= 38;
    if (!social_.empty()) {
        double x = kCellInset;
        for (const auto& button : social_) {
            // Hidden buttons leave no gap: with only the first and last shown, they sit at x = 20
            // and 140.
            if (button->isHidden()) continue;
            button->setFrame({x, (h - 32) / 2, 110, 32});
            x += 120;
        }
        title_->setFrame({});
        subtitle_->setFrame({});
        return;
    }
    const double textWidth = right - kCellInset;
    const double subtitleHeight = subtitle_->isHidden() ? 0 : subtitle_->sizeThatFits({textWidth, 1e6}).height;
    // Centres title and subtitle as one block: in a 60-high row with a 16-high subtitle, top is 11
    // and the subtitle starts at 33.
    const double top = (h - 22 - subtitleHeight) / 2;
    title_->setFrame({kCellInset, top, textWidth, 22});
    subtitle_->setFrame({kCellInset, top + 22, textWidth, subtitleHeight});
}

}  // namespace lumigra
