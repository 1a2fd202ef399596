/*
 * Plays a video above a bar with two buttons and reports a single keep-or-discard answer. The
 * buttons, the player's close action and the key commands all end in finish, which uses up the
 * stored callback, so the first choice decides and later ones do nothing. These handlers hold the
 * screen weakly, because it owns the player and buttons that store them and a strong pointer would
 * form a cycle. The video file is not touched here; acting on the answer is left to the callback.
 */
#include "canvas/screen/RecordingPreviewViewController.h"

#include "app/video/VideoViewController.h"
#include "platform/view/controls/Button.h"
#include "platform/view/input/KeyInput.h"
#include "ui/screens/ViewControllerUtils.h"
#include "ui/views/SmallExtensions.h"
#include "ui/foundation/Localization.h"

namespace lumigra {

using namespace platform;

std::shared_ptr<RecordingPreviewViewController> RecordingPreviewViewController::previewWithURL(
    const std::filesystem::path& video, std::function<void(bool keep)> finished) {
    auto preview = ViewController::make<RecordingPreviewViewController>();
    // Has to be set before the view loads, since loadView builds the player from this path. The
    // callback must not be empty: finish would then return at once and no choice could close the
    // screen.
    preview->video_ = video;
    preview->finished_ = std::move(finished);
    return preview;
}

void RecordingPreviewViewController::loadView() {
    auto root = View::make();
    root->setBackgroundColor(ViewColor::black());
    player_ = VideoViewController::videoViewControllerWithURL(video_);
    std::weak_ptr<RecordingPreviewViewController> weak = self<RecordingPreviewViewController>();
    // The player's own close button cancels the preview.
    player_->actionHandler = [weak] {
        if (auto preview = weak.lock()) preview->discard();
    };
    addChildViewController(player_);
    root->addSubview(player_->view());
    player_->didMoveToParentViewController(self<ViewController>());

    // This helper borrows loadView's locals and runs only inside it; the tap action outlives the
    // call, so it copies the weak pointer and the member to run.
    auto button = [&](const std::string& title, ViewColor color, void (RecordingPreviewViewController::*action)()) {
        auto made = Button::create(ButtonType::System);
        made->setTitle(localizedValue(title), ControlStateNormal);
        made->setTitleColor(color, ControlStateNormal);
        made->titleLabel()->setFont(systemFont(17, true));
        made->addAction(
            [weak, action](Control&) {
                if (auto preview = weak.lock()) (preview.get()->*action)();
            },
            ControlEventTouchUpInside);
        root->addSubview(made);
        return made;
    };
    discardButton_ = button("Discard", ViewColor::rgb(255, 90, 80), &RecordingPreviewViewController::discard);
    saveButton_ = button("Save", ViewColor::white(), &RecordingPreviewViewController::save);
    setView(root);
}

void RecordingPreviewViewController::viewDidLayoutSubviews() {
    const Size size = view()->bounds().size;
    // In an 800 by 600 view the player is 544 high, and both buttons start at y 550 and are 44
    // high. Save starts at x 664, which leaves 16 points on its right.
    player_->view()->setFrame({0, 0, size.width, size.height - barHeight});
    discardButton_->setFrame({16, size.height - barHeight + 6, 120, barHeight - 12});
    saveButton_->setFrame({size.width - 136, size.height - barHeight + 6, 120, barHeight - 12});
}

void RecordingPreviewViewController::finish(bool keep) {
    if (!finished_) return;
    // Taken out and cleared before anything else runs, so a choice made during the dismissal or
    // from inside the callback stops at the check above.
    auto finished = std::move(finished_);
    finished_ = nullptr;
    if (player_) player_->pause();
    // A screen still sliding in cannot leave yet: it goes as soon as it is in place.
    if (isBeingPresented()) leaveOnceShown_ = true;
    else ViewControllerUtils::dismiss(*this);
    // May run while the screen is still up: after an early choice, the dismissal waits for
    // viewDidAppear.
    finished(keep);
}

void RecordingPreviewViewController::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    if (leaveOnceShown_) ViewControllerUtils::dismiss(*this);
}

std::vector<std::shared_ptr<KeyCommand>> RecordingPreviewViewController::keyCommands() const {
    // The commands call the non-const discard and save from a const method, hence the cast.
    std::weak_ptr<RecordingPreviewViewController> weak =
        std::const_pointer_cast<RecordingPreviewViewController>(self<RecordingPreviewViewController>());
    return {ResponderUtils::keyCommandWithInput(KeyInputEscape, 0, "Discard",
                                                [weak](KeyCommand&) {
                                                    if (auto preview = weak.lock()) preview->discard();
                                                }),
            ResponderUtils::keyCommandWithInput("s", KeyModifierCommand, "Save", [weak](KeyCommand&) {
                if (auto preview = weak.lock()) preview->save();
            })};
}

}  // namespace lumigra
