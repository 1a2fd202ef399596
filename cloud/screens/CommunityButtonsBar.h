#pragma once

// The bar under a drawing: a vote button showing the count (a heart, filled once the
// user voted), and trash (unpost), import and report buttons. The bar holds the state and
// forwards taps; a button without a handler is hidden once the buttons are laid out.

#include "platform/foundation/NotificationCenter.h"
#include "platform/view/collection/CollectionView.h"
#include "platform/view/controls/Button.h"

#include <functional>
#include <string>

namespace lumigra::cloud {

class CommunityButtonsBar : public platform::CollectionReusableView {
public:
    static inline const std::string kReuseIdentifier = "Buttons";
    using Handler = std::function<void()>;

    void setVoteHandler(Handler h) { voteHandler_ = std::move(h); }
    void setImportHandler(Handler h) { importHandler_ = std::move(h); }
    void setTrashHandler(Handler h) { trashHandler_ = std::move(h), updateButtonsLayout(); }
    void setReportHandler(Handler h) { reportHandler_ = std::move(h), updateButtonsLayout(); }
    void updateButtonsLayout();

    bool isVoted() const { return voted_; }
    void setVoted(bool voted);
    // A negative count shows as 0.
    void setVoteCount(std::int64_t count);
    std::int64_t voteCount() const;
    void setVoteCountHidden(bool hidden);
    bool isVoteCountHidden() const { return countHidden_; }

    const std::shared_ptr<platform::Button>& voteButton() const { return vote_; }
    const std::shared_ptr<platform::Button>& trashButton() const { return trash_; }
    const std::shared_ptr<platform::Button>& importButton() const { return import_; }
    const std::shared_ptr<platform::Button>& reportButton() const { return report_; }

    void vote() { if (voteHandler_) voteHandler_(); }
    void trash() { if (trashHandler_) trashHandler_(); }
    void importDrawing() { if (importHandler_) importHandler_(); }
    void report() { if (reportHandler_) reportHandler_(); }

    void prepareForReuse() override;
    void layoutSubviews() override;

protected:
    CommunityButtonsBar() = default;
    void didCreate() override;
    friend class platform::View;

private:
    void updateVoteTitle();
    // The buttons' titles in the current language (again after it changes).
    void readTexts();
    std::shared_ptr<platform::Button> vote_, trash_, import_, report_;
    Handler voteHandler_, trashHandler_, importHandler_, reportHandler_;
    bool voted_ = false, countHidden_ = false;
    std::int64_t count_ = 0;
    platform::NotificationObserver languageObserver_;
};

}  // namespace lumigra::cloud
