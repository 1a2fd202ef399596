/*
 * Builds four buttons and keeps their titles, visibility and frames in step with the state and
 * handlers the bar holds. A tap reaches the bar's own method, which calls the matching handler if
 * one is set. The vote setters rebuild the heart title, while updateButtonsLayout hides buttons
 * and asks for a layout pass that shares out the width again. Setting the vote handler doesn't
 * refresh visibility by itself: that waits for the next updateButtonsLayout.
 */
#include "cloud/screens/CommunityButtonsBar.h"

#include "ui/foundation/LanguageChange.h"
#include "ui/foundation/Localization.h"

namespace lumigra::cloud {

using namespace platform;

namespace {
const ViewColor kInk = ViewColor::gray(0.25);
const ViewColor kVoted = ViewColor::rgb(226, 62, 87);
}  // namespace

void CommunityButtonsBar::didCreate() {
    CollectionReusableView::didCreate();
    auto make = [this](const std::string& title, void (CommunityButtonsBar::*action)()) {
        auto button = Button::create(ButtonType::Custom);
        button->setTitle(localizedValue(title), ControlStateNormal);
        button->setTitleColor(kInk, ControlStateNormal);
        button->setTitleColor(ViewColor::gray(0.6), ControlStateHighlighted);
        button->titleLabel()->setFont(systemFont(14));
        // The bar owns the button and the button owns this action, so a strong reference here
        // would keep the bar alive forever.
        std::weak_ptr<CommunityButtonsBar> weak = self<CommunityButtonsBar>();
        button->addAction([weak, action](Control&) {
            if (auto bar = weak.lock()) ((*bar).*action)();
        }, ControlEventTouchUpInside);
        addSubview(button);
        return button;
    };
    vote_ = make("", &CommunityButtonsBar::vote);
    vote_->titleLabel()->setFont(systemFont(15, true));
    trash_ = make("Unpost", &CommunityButtonsBar::trash);
    import_ = make("Import", &CommunityButtonsBar::importDrawing);
    report_ = make("Report", &CommunityButtonsBar::report);
    updateVoteTitle();
    // No handler is set yet, so vote, trash and report start hidden.
    updateButtonsLayout();
    std::weak_ptr<CommunityButtonsBar> weak = self<CommunityButtonsBar>();
    languageObserver_ = observeLanguageChange([weak] {
        if (auto bar = weak.lock()) bar->readTexts();
    });
}

// The vote button is left out because its title has no words, only a heart and a number.
void CommunityButtonsBar::readTexts() {
    trash_->setTitle(localizedValue("Unpost"), ControlStateNormal);
    import_->setTitle(localizedValue("Import"), ControlStateNormal);
    report_->setTitle(localizedValue("Report"), ControlStateNormal);
    setNeedsLayout();
}

void CommunityButtonsBar::updateButtonsLayout() {
    report_->setHidden(!reportHandler_);
    trash_->setHidden(!trashHandler_);
    vote_->setHidden(!voteHandler_);
    setNeedsLayout();
}

void CommunityButtonsBar::setVoted(bool voted) {
    voted_ = voted;
    updateVoteTitle();
}

void CommunityButtonsBar::setVoteCount(std::int64_t count) {
    // Clamped when stored, not just when shown: after setting -3, voteCount() answers 0 as well.
    count_ = std::max<std::int64_t>(count, 0);
    updateVoteTitle();
}

std::int64_t CommunityButtonsBar::voteCount() const { return count_; }

void CommunityButtonsBar::setVoteCountHidden(bool hidden) {
    countHidden_ = hidden;
    updateVoteTitle();
}

void CommunityButtonsBar::updateVoteTitle() {
    // A heart, filled once voted, and the count unless it is hidden (in "New").
    std::string heart = voted_ ? "\u2665" : "\u2661";
    // With 12 votes the title is the heart, a space and "12"; with the count hidden it is the
    // heart alone.
    vote_->setTitle(countHidden_ ? heart : heart + " " + std::to_string(count_), ControlStateNormal);
    vote_->setTitleColor(voted_ ? kVoted : kInk, ControlStateNormal);
}

void CommunityButtonsBar::prepareForReuse() {
    CollectionReusableView::prepareForReuse();
    // Dropping the handlers keeps a reused bar from acting on its former drawing. The fields are
    // reset directly, so the title is rebuilt once, after all of them have changed.
    voteHandler_ = trashHandler_ = importHandler_ = reportHandler_ = nullptr;
    voted_ = false;
    count_ = 0;
    countHidden_ = false;
    updateVoteTitle();
    updateButtonsLayout();
}

void CommunityButtonsBar::layoutSubviews() {
    CollectionReusableView::layoutSubviews();
    // The shown buttons share the width evenly, in the order vote, trash, import, report.
    std::vector<std::shared_ptr<Button>> shown;
    for (const auto& b : {vote_, trash_, import_, report_})
        if (!b->isHidden()) shown.push_back(b);
    if (shown.empty()) return;
    const Rect b = bounds();
    // A hidden button leaves no gap: at a width of 300 with three shown, each gets 100, at x 0,
    // 100 and 200.
    const double width = b.size.width / double(shown.size());
    const double height = std::min(b.size.height, 36.0);
    for (std::size_t i = 0; i < shown.size(); ++i) shown[i]->setFrame(Rect(width * double(i), 4, width, height));
}

}  // namespace lumigra::cloud
