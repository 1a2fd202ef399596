#pragma once

// The progress box of a long batch on the files screen. A batch still running after a
// moment (half a second) brings up a small alert over the screen: what is being done, a
// bar that advances as each slice ends with "n of m" under it, and "Stop" (Escape too),
// which ends the batch between slices. The box is modal, so nothing behind it acts while
// it is up; the files screen takes no input before it shows either. When the batch ends
// the box goes first, then the caller's follow-up runs (the report alert).

#include "library/operations/BatchProgress.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace lumigra::platform {
class AlertController;
class Label;
class ProgressView;
class ViewController;
}  // namespace lumigra::platform

namespace lumigra::library {

class FilesBatchProgress : public std::enable_shared_from_this<FilesBatchProgress> {
public:
    // `title` is a text key ("Moving…"); the box shows over `screen`.
    static std::shared_ptr<FilesBatchProgress> make(platform::ViewController& screen, std::string title);

    // What the batch is handed.
    const std::shared_ptr<BatchProgress>& progress() const { return progress_; }
    // The batch ended: the box goes, then `then` runs (at once when no box is up).
    void finish(std::function<void()> then);

    // While it is up.
    std::shared_ptr<platform::AlertController> box() const { return box_; }
    std::shared_ptr<platform::ProgressView> bar() const { return bar_; }
    std::shared_ptr<platform::Label> countLabel() const { return count_; }

    // How long a batch runs before the box shows; tests show it at the first slice.
    static double showDelay();
    static void setShowDelay(double seconds);

    FilesBatchProgress(platform::ViewController& screen, std::string title);

private:
    void sliceDidEnd(std::size_t done, std::size_t total);
    void show();
    void showCount();
    void boxDidClose();

    std::weak_ptr<platform::ViewController> screen_;
    std::string title_;
    std::shared_ptr<BatchProgress> progress_;
    std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
    std::shared_ptr<platform::AlertController> box_;
    std::shared_ptr<platform::ProgressView> bar_;
    std::shared_ptr<platform::Label> count_;
    std::size_t doneSoFar_ = 0, total_ = 0;
    double shownProgress_ = 0;
    bool finished_ = false;
    // Waiting for the box to close (Stop was chosen) before running.
    std::function<void()> afterClose_;
};

}  // namespace lumigra::library
