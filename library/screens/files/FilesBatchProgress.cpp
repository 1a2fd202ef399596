#include "library/screens/files/FilesBatchProgress.h"

#include "platform/foundation/Log.h"
#include "platform/view/alerts/AlertController.h"
#include "platform/view/controls/SimpleControls.h"
#include "platform/view/core/View.h"
#include "ui/alerts/AlertUtils.h"

#include <atomic>

namespace lumigra::library {

using platform::AlertAction;
using platform::AlertActionStyle;

namespace {
std::atomic<double> delay{0.5};
}

double FilesBatchProgress::showDelay() { return delay; }
void FilesBatchProgress::setShowDelay(double seconds) { delay = seconds; }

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
    if (finished_ || total == 0) return;
    doneSoFar_ = done, total_ = total;
    shownProgress_ = double(done) / double(total);
    if (box_) {
        if (bar_) bar_->setProgress(shownProgress_);
        return;
    }
    const std::chrono::duration<double> running = std::chrono::steady_clock::now() - started_;
    if (done < total && running.count() >= showDelay()) show();
}

void FilesBatchProgress::show() {
    auto screen = screen_.lock();
    // Over another alert (or off screen) the batch goes on unseen; a later slice tries again.
    if (!screen || !screen->isViewLoaded() || !screen->view()->window() || screen->presentedViewController()) return;
    std::weak_ptr<FilesBatchProgress> weak = weak_from_this();
    auto box = AlertUtils::alertControllerWithTitle(title_, std::nullopt, "Stop", AlertActionStyle::Cancel,
                                                    [weak](AlertAction&) {
                                                        if (auto self = weak.lock()) {
                                                            self->progress_->stop();
                                                            self->boxDidClose();
                                                        }
                                                    });
    bar_ = AlertUtils::addProgressView(*box);
    bar_->setProgress(shownProgress_);
    box_ = box;
    platform::logInfo("batch progress shown: " + title_ + " " + std::to_string(doneSoFar_) + " of " +
                      std::to_string(total_));
    screen->presentViewController(box, true);
}

void FilesBatchProgress::boxDidClose() {
    box_.reset();
    bar_.reset();
    if (auto then = std::move(afterClose_)) {
        afterClose_ = nullptr;
        then();
    }
}

void FilesBatchProgress::finish(std::function<void()> then) {
    finished_ = true;
    if (!then) then = [] {};
    if (!box_) return then();
    // Stopped: the box is already going, and its handler follows.
    if (box_->isBeingDismissed()) {
        afterClose_ = std::move(then);
        return;
    }
    auto box = box_;
    box_.reset();
    bar_.reset();
    if (box->presentingViewController()) box->dismissViewControllerAnimated(true, std::move(then));
    else then();
}

}  // namespace lumigra::library
