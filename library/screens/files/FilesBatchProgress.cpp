/*
 * Shows a batch's progress in an alert and joins the end of the batch with the closing of the box.
 * Each slice's end reaches sliceDidEnd, which updates the box or, once the delay has passed, tries
 * to show it. The batch's end reaches finish, which runs the follow-up at once, after dismissing
 * the box, or from the Stop handler through boxDidClose. An empty box_ means that no box is up,
 * and the other methods decide by it.
 */
#include "library/screens/files/FilesBatchProgress.h"

#include "platform/foundation/Log.h"
#include "platform/view/alerts/AlertController.h"
#include "platform/view/controls/Label.h"
#include "platform/view/controls/SimpleControls.h"
#include "platform/view/core/View.h"
#include "platform/view/layout/LayoutConstraint.h"
#include "ui/alerts/AlertUtils.h"
#include "ui/foundation/Localization.h"

#include <atomic>

namespace lumigra::library {

using platform::AlertAction;
using platform::AlertActionStyle;

namespace {
// Shared by all progress boxes, and read again at each slice that finds no box up.
std::atomic<double> delay{0.5};

constexpr double kBarHeight = 6;
constexpr double kContentHeight = 40;
}  // namespace

double FilesBatchProgress::showDelay() { return delay; }
void FilesBatchProgress::setShowDelay(double seconds) { delay = seconds; }

// Leaves progress_ empty; make fills it in, because the callbacks need a weak pointer to the
// finished object.
FilesBatchProgress::FilesBatchProgress(platform::ViewController& screen, std::string title)
    : screen_(screen.self<platform::ViewController>()), title_(std::move(title)) {}

std::shared_ptr<FilesBatchProgress> FilesBatchProgress::make(platform::ViewController& screen, std::string title) {
    auto shown = std::make_shared<FilesBatchProgress>(screen, std::move(title));
    // The batch keeps the progress and the progress only a weak way back: a batch
    // outliving its screen does not keep the box alive.
    std::weak_ptr<FilesBatchProgress> weak = shown;
    shown->progress_ = BatchProgress::make(
        [weak](std::size_t done, std::size_t total) {
            if (auto self = weak.lock()) self->sliceDidEnd(done, total);
        },
        // Stop closes the box and only then runs its handler: the batch stops as soon
        // as the box starts to go, not a few slices later.
        [weak] {
            auto self = weak.lock();
            return self && self->box_ && self->box_->isBeingDismissed();
        });
    return shown;
}

void FilesBatchProgress::sliceDidEnd(std::size_t done, std::size_t total) {
    // A total of 0 would make the division below meaningless, and a slice reported after finish
    // must not bring up a box.
    if (finished_ || total == 0) return;
    doneSoFar_ = done, total_ = total;
    shownProgress_ = double(done) / double(total);
    if (box_) {
        if (bar_) bar_->setProgress(shownProgress_);
        showCount();
        return;
    }
    const std::chrono::duration<double> running = std::chrono::steady_clock::now() - started_;
    // The time is checked only when a slice ends. With a delay of 0.5 and slices ending at 0.2,
    // 0.4 and 0.6 seconds, the box comes at the third, provided work remains; the last slice never
    // opens one.
    if (done < total && running.count() >= showDelay()) show();
}

void FilesBatchProgress::show() {
    auto screen = screen_.lock();
    // Over another alert (or off screen) the batch goes on unseen; a later slice tries again.
    if (!screen || !screen->isViewLoaded() || !screen->view()->window() || screen->presentedViewController()) return;
    // This object holds the box and the box holds the Stop action, so a strong pointer in the
    // action would keep both alive.
    std::weak_ptr<FilesBatchProgress> weak = weak_from_this();
    auto box = AlertUtils::alertControllerWithTitle(title_, std::nullopt, "Stop", AlertActionStyle::Cancel,
                                                    [weak](AlertAction&) {
                                                        if (auto self = weak.lock()) {
                                                            self->progress_->stop();
                                                            self->boxDidClose();
                                                        }
                                                    });
    // The bar, thick enough to read at a glance, and the count under it.
    auto content = platform::ViewController::make<platform::ViewController>();
    // Of the 40 points, 4 go above the bar, 6 to the bar and 8 to the gap, which leaves 22 for the
    // count.
    content->preferredContentSize = {0, kContentHeight};
    auto area = content->view();
    bar_ = platform::View::make<platform::ProgressView>();
    bar_->setTranslatesAutoresizingMaskIntoConstraints(false);
    // The bar starts at the share already done, such as 0.25 after 30 of 120.
    bar_->setProgress(shownProgress_);
    area->addSubview(bar_);
    count_ = platform::View::make<platform::Label>();
    count_->setTranslatesAutoresizingMaskIntoConstraints(false);
    count_->setFont(platform::systemFont(13));
    count_->setTextColor(platform::ViewColor::gray(0.4));
    count_->textAlignment = platform::TextAlignment::Center;
    area->addSubview(count_);
    platform::LayoutConstraint::activateConstraints({
        bar_->leftAnchor().constraintEqualTo(area->leftAnchor(), 16),
        area->rightAnchor().constraintEqualTo(bar_->rightAnchor(), 16),
        bar_->topAnchor().constraintEqualTo(area->topAnchor(), 4),
        bar_->heightAnchor().constraintEqualToConstant(kBarHeight),
        count_->leftAnchor().constraintEqualTo(area->leftAnchor(), 16),
        area->rightAnchor().constraintEqualTo(count_->rightAnchor(), 16),
        count_->topAnchor().constraintEqualTo(bar_->bottomAnchor(), 8),
    });
    box->setContentViewController(content);
    // Set before presenting, so that later slices update this box and do not open a second one.
    box_ = box;
    showCount();
    platform::logInfo("batch progress shown: " + title_ + " " + std::to_string(doneSoFar_) + " of " +
                      std::to_string(total_));
    screen->presentViewController(box, true);
}

void FilesBatchProgress::showCount() {
    if (count_) count_->setText(localizedFormat("%1$@ of %2$@", {std::to_string(doneSoFar_), std::to_string(total_)}));
}

// Runs from the Stop action. If finish came first, its follow-up is waiting in afterClose_ and
// runs now; if not, a later finish finds no box and runs its follow-up at once.
void FilesBatchProgress::boxDidClose() {
    box_.reset();
    bar_.reset();
    count_.reset();
    if (auto then = std::move(afterClose_)) {
        // A moved-from std::function has no specified content, so it is emptied explicitly before
        // the follow-up runs.
        afterClose_ = nullptr;
        then();
    }
}

void FilesBatchProgress::finish(std::function<void()> then) {
    finished_ = true;
    // An empty follow-up becomes one that does nothing, so the paths below can call it unchecked.
    if (!then) then = [] {};
    if (!box_) return then();
    // Stopped: the box is already going, and its handler follows.
    if (box_->isBeingDismissed()) {
        afterClose_ = std::move(then);
        return;
    }
    // The local pointer keeps the box alive for the dismissal while the fields are cleared, so the
    // follow-up already finds no box.
    auto box = box_;
    box_.reset();
    bar_.reset();
    count_.reset();
    // A box that is not being presented has no dismissal to wait for, so the follow-up runs
    // directly.
    if (box->presentingViewController()) box->dismissViewControllerAnimated(true, std::move(then));
    else then();
}

}  // namespace lumigra::library
