/*
 * Shows an activity's title with its author's name below as a link. `didCreate` builds the two
 * controls once, and `configure` then fills them for each use and stores the link that a tap
 * reads. `prepareForReuse` runs `configure` with nothing, so no text or link of the last activity
 * stays.
 */
#include "library/screens/files/FilesLinkView.h"

#include "platform/foundation/Log.h"

namespace lumigra::library {

using platform::Rect;
using platform::ViewColor;

// Until another handler is set, a tap only writes a log line. The static local gives every view
// the same hook.
platform::Hook<void(const std::string&)>& FilesLinkView::openLinkHook() {
    static platform::Hook<void(const std::string&)> hook{
        [](const std::string&) { platform::logInfo("No browser is set up to open activity links"); }};
    return hook;
}

void FilesLinkView::didCreate() {
    CollectionReusableView::didCreate();
    titleLabel_ = platform::View::make<platform::Label>();
    titleLabel_->setFont(platform::systemFont(14, true));
    titleLabel_->setTextColor(ViewColor::gray(0.2));
    titleLabel_->textAlignment = platform::TextAlignment::Center;
    authorButton_ = platform::Button::create(platform::ButtonType::Custom);
    authorButton_->titleLabel()->setFont(platform::systemFont(13));
    authorButton_->setTitleColor(ViewColor::gray(0.4), platform::ControlStateNormal);
    authorButton_->setTitleColor(ViewColor::gray(0.15), platform::ControlStateHighlighted);
    authorButton_->setTitleUnderlined(true, platform::ControlStateNormal);
    // The button keeps this action and the view keeps the button, so a strong pointer here would
    // be a cycle that frees neither.
    std::weak_ptr<FilesLinkView> weak = std::static_pointer_cast<FilesLinkView>(shared_from_this());
    authorButton_->addAction([weak](platform::Control&) {
        auto self = weak.lock();
        // The link is read at the tap, not when the action is added, so a reused view opens its
        // current one.
        if (self && !self->url_.empty()) openLinkHook()(self->url_);
    }, platform::ControlEventTouchUpInside);
    addSubview(titleLabel_);
    addSubview(authorButton_);
}

// Missing and empty text count alike and hide their control. An author without a link still shows,
// but the button is disabled.
void FilesLinkView::configure(const std::optional<std::string>& title, const std::optional<std::string>& author,
                              std::string url) {
    url_ = std::move(url);
    titleLabel_->setText(title);
    titleLabel_->setHidden(!title || title->empty());
    const bool named = author && !author->empty();
    authorButton_->setTitle(named ? std::optional<std::string>("by " + *author) : std::nullopt, platform::ControlStateNormal);
    authorButton_->setHidden(!named);
    authorButton_->setEnabled(!url_.empty());
    setNeedsLayout();
}

void FilesLinkView::prepareForReuse() {
    CollectionReusableView::prepareForReuse();
    configure(std::nullopt, std::nullopt, {});
}

void FilesLinkView::layoutSubviews() {
    CollectionReusableView::layoutSubviews();
    const auto b = bounds();
    titleLabel_->setFrame(Rect(0, 6, b.size.width, 20));
    const auto fit = authorButton_->intrinsicContentSize();
    // The width is capped at the view's own: in a view 200 wide, a title of 60 gives 68, placed at
    // x = 66.
    const double width = std::min(b.size.width, fit.width + 8);
    authorButton_->setFrame(Rect((b.size.width - width) / 2, 28, width, 22));
}

}  // namespace lumigra::library
