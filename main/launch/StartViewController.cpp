/*
 * Shows a splash view and runs the launch work behind it, calling back when both the library task
 * and the analytics start have reported. runLaunchTasks loads the view, starts the message fade
 * and queues the work. The two reports meet in a shared Progress object guarded by a mutex, and
 * the later one posts `ready` to the main thread. findLastDrawing has to be set before
 * runLaunchTasks, which copies it. transitionOut is separate: the caller decides when the splash
 * leaves.
 */
#include "main/launch/StartViewController.h"

#include "app/help/StartMessage.h"
#include "app/services/ServiceBridge.h"
#include "app/sound/AudioManager.h"
#include "library/disk/LibraryLayout.h"
#include "main/launch/CloudAccessCheck.h"
#include "main/launch/LaunchTasks.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"
#include "platform/view/controls/ImageView.h"
#include "platform/view/controls/Label.h"

#include <atomic>
#include <mutex>

namespace lumigra {

namespace {
// The launch here takes about a second, so the message comes in at once rather than after
// a second's pause: otherwise it would leave before anyone could read it.
constexpr double kMessageDelay = 0.15, kMessageFade = 0.3, kSlideDuration = 0.5;

// The mark, the name and the message, centred one above the other at any window size.
class StartView : public platform::View {
public:
    std::shared_ptr<platform::ImageView> mark = View::make<platform::ImageView>();
    std::shared_ptr<platform::Label> title = View::make<platform::Label>();
    std::shared_ptr<platform::Label> message = View::make<platform::Label>();

    void layoutSubviews() override {
        View::layoutSubviews();
        const auto size = bounds().size;
        // The stack is 128 + 20 + 44 + 20 + 48 = 260 high. In a 1024 by 768 view, top is 254, the
        // title starts at 402 and the message at 466; the mark sits at x 448 and the message,
        // capped at 560 wide, at x 232. Below 600 wide the message keeps a margin of 20 on each
        // side.
        const double markSide = 128, titleHeight = 44, messageHeight = 48, gap = 20;
        const double top = (size.height - (markSide + gap + titleHeight + gap + messageHeight)) / 2;
        mark->setFrame({(size.width - markSide) / 2, top, markSide, markSide});
        title->setFrame({0, top + markSide + gap, size.width, titleHeight});
        const double messageWidth = std::min(size.width - 40, 560.0);
        message->setFrame({(size.width - messageWidth) / 2, top + markSide + gap + titleHeight + gap, messageWidth,
                           messageHeight});
    }
};
}  // namespace

void StartViewController::loadView() {
    auto view = platform::View::make<StartView>();
    view->setBackgroundColor(platform::ViewColor::rgb(43, 28, 97));
    QImage mark(QString::fromStdString(platform::Bundle::main().path() + "/icons/lumigra-256.png"));
    view->mark->setImage({mark, 2});
    view->title->setText(std::string("Lumigra"));
    view->title->setFont(platform::systemFont(32, true));
    view->title->setTextColor(platform::ViewColor::white());
    view->title->textAlignment = platform::TextAlignment::Center;
    view->message->setFont(platform::systemFont(16));
    view->message->setTextColor(platform::ViewColor::rgb(222, 214, 250));
    view->message->textAlignment = platform::TextAlignment::Center;
    view->message->setNumberOfLines(2);
    // The element type is spelled out because the pointers differ in type, and a bare braced list
    // could not be deduced.
    for (const auto& subview : std::initializer_list<std::shared_ptr<platform::View>>{view->mark, view->title, view->message})
        view->addSubview(subview);
    messageLabel_ = view->message;
    setView(view);
}

void StartViewController::viewDidLoad() {
    // Needs messageLabel_ from loadView. The text is set now but stays invisible until
    // animateMessageLabel fades it in.
    messageLabel_->setText(StartMessage::nextMessage());
    messageLabel_->setAlpha(0);
}

void StartViewController::animateMessageLabel() {
    std::weak_ptr<platform::Label> weakLabel = messageLabel_;
    platform::DispatchQueue::main()->asyncAfter(kMessageDelay, [weakLabel] {
        if (auto label = weakLabel.lock()) platform::View::animate(kMessageFade, [label] { label->setAlpha(1); });
        AudioManager::sharedManager().playSoundNamed("wind 3s1");
    });
}

void StartViewController::runLaunchTasks(Ready ready) {
    // A second call does nothing, and its `ready` is dropped.
    if (initialized_) return;
    initialized_ = true;
    loadViewIfNeeded();
    animateMessageLabel();

    // The root screens wait for two of the tasks: the last drawing and the analytics.
    struct Progress {
        std::mutex mutex;
        int waiting = 2;
        std::optional<std::filesystem::path> lastDrawing;
        Ready ready;
    };
    auto progress = std::make_shared<Progress>();
    progress->ready = std::move(ready);
    auto finished = [progress] {
        std::lock_guard lock(progress->mutex);
        // The first report takes waiting from 2 to 1 and returns; the second takes it to 0 and
        // posts `ready`. Each of the two tasks must therefore report exactly once.
        if (--progress->waiting > 0) return;
        platform::DispatchQueue::main()->async([progress] { progress->ready(progress->lastDrawing); });
    };
    auto tasks = platform::DispatchQueue::global();
    std::function<std::optional<std::filesystem::path>()> find = findLastDrawing;
    if (!find) find = [] { return LaunchTasks::lastDrawing(); };
    // Syncing on with the synced folder out of reach: the user is asked over this screen.
    CloudAccessCheck checkCloudAccess(self<platform::ViewController>());
    tasks->async([progress, finished, find, checkCloudAccess] {
        const auto documents = library::LibraryLayout::documentsDirectory();
        // Before anything else moves: a killed move's leftovers are settled first.
        LaunchTasks::finishInterruptedMoves();
        LaunchTasks::moveOrphanFiles(documents);
        LaunchTasks::prepareRootDirectory(checkCloudAccess);
        // The cloud choice may have changed where the library is.
        LaunchTasks::createFirstDirectoryIfNeeded(library::LibraryLayout::documentsDirectory());
        {
            std::lock_guard lock(progress->mutex);
            progress->lastDrawing = find();
        }
        // Called after the block above has released the mutex: finished locks it too, and a thread
        // must not lock a std::mutex it already holds.
        finished();
    });
    // The two sweeps do not report to progress, so `ready` waits for neither.
    tasks->async([] { LaunchTasks::deleteOldTrashFiles(); });
    tasks->async([] { LaunchTasks::deleteTemporaryFiles(); });
    platform::logWarning("Starting analytics flow");
    ServiceBridge::startAnalyticsWithCompletionHandler([finished] {
        platform::logWarning("Analytics flow completed");
        finished();
    });
}

void StartViewController::transitionOut(std::function<void()> completion) {
    auto view = this->view();
    // Screens added to the window meanwhile may lie above this view; it has to be in front to be
    // seen sliding away.
    if (auto parent = view->superview()) parent->bringSubviewToFront(view);
    platform::View::animate(
        kSlideDuration,
        [view] {
            // Ends exactly one height above the top edge: a view 768 high goes to y -768.
            auto frame = view->frame();
            frame.origin.y = -frame.size.height;
            view->setFrame(frame);
        },
        [view, completion = std::move(completion)](bool) {
            view->removeFromSuperview();
            if (completion) completion();
        });
}

}  // namespace lumigra
