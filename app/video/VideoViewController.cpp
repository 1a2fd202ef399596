/*
 * Pulls decoded frames one at a time and shows whichever is due on the frame clock. Playback rests
 * on an anchor, startClock_ and startTime_: play() and scrubTo() set it, and step() works out the
 * picture time wanted from it at each display link tick. A frame decoded ahead of its time waits
 * in pending_ for a later tick. loadView() makes the views that viewDidLoad() then fills and
 * wires, so it has to run first. The decoder stays null for an unreadable video, and playing and
 * scrubbing then do nothing.
 */
#include "app/video/VideoViewController.h"

#include "platform/foundation/Log.h"
#include "platform/view/animation/FrameClock.h"
#include "platform/view/controls/Button.h"
#include "platform/view/controls/ImageView.h"
#include "platform/view/controls/Label.h"
#include "platform/view/controls/SimpleControls.h"
#include "platform/view/input/KeyInput.h"
#include "ui/foundation/Localization.h"
#include "ui/screens/ViewControllerUtils.h"
#include "ui/views/SmallExtensions.h"

#include <cmath>

namespace lumigra {

using platform::ViewColor;

// Only stores its arguments; the file is opened in viewDidLoad(). That method also reads
// fullscreen and actionTitle, so they have to be set before the view loads.
std::shared_ptr<VideoViewController> VideoViewController::videoViewControllerWithURL(const std::filesystem::path& url,
                                                                                     const QImage& splashImage) {
    auto screen = ViewController::make<VideoViewController>();
    screen->url_ = url;
    screen->splash_ = splashImage;
    return screen;
}

platform::Size VideoViewController::preferredSizeForWindow(platform::Size window, bool fullscreen) {
    if (fullscreen) return window;
    // Working in whole quarters keeps both sides whole and the ratio exact: a window 1023 wide
    // gives 818, then q = 204, so 816 by 612.
    const double w = std::floor(0.8 * std::floor(window.width));
    const double q = std::floor(w / 4);
    return {4 * q, 3 * q};
}

void VideoViewController::loadView() {
    auto root = platform::View::make<platform::View>();
    root->setBackgroundColor(ViewColor::black());
    picture_ = platform::View::make<platform::ImageView>();
    picture_->contentMode = platform::ContentMode::ScaleAspectFit;
    message_ = platform::View::make<platform::Label>();
    message_->setTextColor(ViewColor::white());
    message_->setFont(platform::systemFont(17));
    message_->setNumberOfLines(0);
    message_->textAlignment = platform::TextAlignment::Center;
    message_->setHidden(true);
    playButton_ = platform::Button::create();
    playButton_->titleLabel()->setFont(platform::systemFont(22, true));
    playButton_->setTitleColor(ViewColor::white(), platform::ControlStateNormal);
    closeButton_ = platform::Button::create();
    closeButton_->setTitle(std::string("✕"), platform::ControlStateNormal);
    closeButton_->titleLabel()->setFont(platform::systemFont(20, true));
    closeButton_->setTitleColor(ViewColor::white(), platform::ControlStateNormal);
    actionButton_ = platform::Button::create();
    actionButton_->titleLabel()->setFont(platform::systemFont(16, true));
    actionButton_->setTitleColor(ViewColor::white(), platform::ControlStateNormal);
    actionButton_->layer()->setBorderWidth(1.5);
    actionButton_->layer()->setBorderColor(ViewColor::white());
    actionButton_->layer()->setCornerRadius(8);
    scrubber_ = platform::View::make<platform::Slider>();
    for (const auto& v : std::initializer_list<std::shared_ptr<platform::View>>{picture_, message_, playButton_, closeButton_,
                                                                                actionButton_, scrubber_})
        root->addSubview(v);
    setView(root);
}

void VideoViewController::viewDidLoad() {
    // The buttons and the slider belong to this controller and keep these actions, so a strong
    // pointer in them would form a cycle.
    std::weak_ptr<VideoViewController> weak = self<VideoViewController>();
    decoder_ = VideoDecoder::open(url_, &error_);
    // Set before the first frame is decoded, which replaces it; the splash stays when no frame can
    // be shown.
    if (!splash_.isNull()) picture_->setImage({splash_, 1});
    if (!decoder_) {
        message_->setText(localizedValue("This video is not available.") + "\n" + (error_ ? error_->localizedDescription() : ""));
        message_->setHidden(false);
    } else {
        // Keeps the slider's maximum above zero when the duration is reported as zero.
        scrubber_->maximumValue = std::max(0.001, decoder_->duration());
        sound_ = VideoSoundOutput::open(url_);
        if (auto first = decoder_->nextFrame()) show(*first);
    }
    playButton_->addAction([weak](platform::Control&) {
        if (auto s = weak.lock()) s->isPlaying() ? s->pause() : s->play();
    }, platform::ControlEventTouchUpInside);
    closeButton_->addAction([weak](platform::Control&) {
        if (auto s = weak.lock()) ViewControllerUtils::dismiss(*s);
    }, platform::ControlEventTouchUpInside);
    actionButton_->setTitle(localizedValue(actionTitle), platform::ControlStateNormal);
    actionButton_->setHidden(!fullscreen);
    actionButton_->addAction([weak](platform::Control&) {
        // The strong pointer keeps the controller alive through its own dismissal, so
        // actionHandler can still be read afterwards.
        auto s = weak.lock();
        if (!s) return;
        ViewControllerUtils::dismiss(*s);
        if (s->actionHandler) s->actionHandler();
    }, platform::ControlEventTouchUpInside);
    scrubber_->addAction([weak](platform::Control& c) {
        if (auto s = weak.lock()) s->scrubTo(static_cast<platform::Slider&>(c).value());
    }, platform::ControlEventValueChanged);
    updateControls();
}

void VideoViewController::viewDidLayoutSubviews() {
    const auto size = view()->bounds().size;
    picture_->setFrame({0, 0, size.width, size.height - 56});
    message_->setFrame({20, 0, size.width - 40, size.height - 56});
    playButton_->setFrame({8, size.height - 50, 44, 44});
    // Room taken from the slider for the action button. At a width of 1000 in full screen the
    // slider ends at 808, the action button spans 816 to 936 and the close button starts at 948.
    const double action = fullscreen ? 132 : 0;
    scrubber_->setFrame({60, size.height - 45, size.width - 120 - action, 34});
    actionButton_->setFrame({size.width - 52 - action, size.height - 46, action - 12, 36});
    closeButton_->setFrame({size.width - 52, size.height - 50, 44, 44});
}

// Records the frame's own time, not the time asked for, so whatever starts from shownTime_ starts
// at the picture really on screen.
void VideoViewController::show(const VideoFrame& frame) {
    shownFrame_ = frame.image;
    shownTime_ = frame.time;
    shownIndex_ = frame.index;
    picture_->setImage({frame.image, 1});
    scrubber_->setValue(frame.time);
}

void VideoViewController::play() {
    if (!decoder_ || playing_) return;
    // Has to come before shownTime_ is read below. As playing_ is still false, the rewind leaves
    // the sound alone, and it is started once, further down.
    if (ended_) scrubTo(0);
    playing_ = true;
    startClock_ = platform::FrameClock::shared().now();
    startTime_ = shownTime_;
    if (sound_) sound_->play(shownTime_);
    platform::logInfo("video playing: " + url_.filename().string() + (sound_ ? " with sound" : " without sound"));
    std::weak_ptr<VideoViewController> weak = self<VideoViewController>();
    link_ = platform::DisplayLink::create([weak](platform::DisplayLink& link) {
        if (auto s = weak.lock()) s->step(link.timestamp());
    });
    link_->start();
    updateControls();
}

// Also called when nothing plays, hence the check on link_. pending_ is kept, so a frame already
// decoded is shown after resuming instead of being lost.
void VideoViewController::pause() {
    playing_ = false;
    if (sound_) sound_->pause();
    if (link_) link_->invalidate();
    link_.reset();
    updateControls();
}

void VideoViewController::scrubTo(double seconds) {
    if (!decoder_) return;
    ended_ = false;
    // The frame decoded ahead belongs to the old position and would otherwise be the next one
    // shown.
    pending_.reset();
    if (decoder_->seek(seconds))
        if (auto frame = decoder_->nextFrame()) show(*frame);
    // Done even if the seek gave no frame: playback then goes on from the picture still shown.
    startClock_ = platform::FrameClock::shared().now();
    startTime_ = shownTime_;
    if (sound_ && playing_) sound_->play(shownTime_);
}

void VideoViewController::step(double now) {
    if (!decoder_ || !playing_) return;
    // Started at clock 100.0 on the picture of 12.0 s, a tick at 100.5 wants the picture of 12.5
    // s.
    const double target = startTime_ + (now - startClock_);
    keepSoundInStep(target);
    // Shows the last frame due by now; frames that are late are skipped, not queued.
    for (;;) {
        if (!pending_) pending_ = decoder_->nextFrame();
        if (!pending_) {
            // Makes the next play() rewind first; pause() leaves this flag as it is.
            ended_ = true;  // stays on its last frame
            pause();
            return;
        }
        // With frames 0.04 s apart and a target of 0.10, those at 0.04 and 0.08 are shown in turn
        // and the one at 0.12 stays pending. The small margin keeps rounding from holding back a
        // frame due exactly now.
        if (pending_->time > target + 1e-6) return;
        show(*pending_);
        pending_.reset();
    }
}

void VideoViewController::keepSoundInStep(double pictureTime) {
    // Past the sound's end there is nothing to move to; without this test a sound shorter than the
    // pictures would be restarted at each tick.
    if (!sound_ || pictureTime >= sound_->duration()) return;
    // A sound that ran out early, or one that wandered off, is moved to the picture.
    if (!sound_->isPlaying() || std::abs(sound_->position() - pictureTime) > kSoundDriftTolerance)
        sound_->play(pictureTime);
}

// Has to follow each change of playing_, as play() and pause() do. Without a decoder only the
// close button, and the action button in full screen, remain.
void VideoViewController::updateControls() {
    playButton_->setTitle(std::string(playing_ ? "❚❚" : "▶"), platform::ControlStateNormal);
    playButton_->setHidden(!decoder_);
    scrubber_->setHidden(!decoder_);
}

void VideoViewController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    // How far the picture and the sound got, for whoever watches the log.
    platform::logInfo("video closed: frame " + std::to_string(shownIndex_) + ", sound at " +
                      std::to_string(sound_ ? sound_->position() : 0.0) + " s");
    // Stops the display link and the sound, so neither goes on once the screen is left.
    pause();
}

std::vector<std::shared_ptr<platform::KeyCommand>> VideoViewController::keyCommands() const {
    // The method is const but the commands play, pause and dismiss, so the constness is cast away
    // here.
    std::weak_ptr<VideoViewController> weak = std::const_pointer_cast<VideoViewController>(self<VideoViewController>());
    auto close = [weak](platform::KeyCommand&) {
        if (auto s = weak.lock()) ViewControllerUtils::dismiss(*s);
    };
    return {ResponderUtils::keyCommandWithInput("w", platform::KeyModifierCommand, "Close", close),
            ResponderUtils::keyCommandWithInput(platform::KeyInputEscape, 0, std::nullopt, close),
            ResponderUtils::keyCommandWithInput(" ", 0, "Play or pause", [weak](platform::KeyCommand&) {
                if (auto s = weak.lock()) s->isPlaying() ? s->pause() : s->play();
            })};
}

}  // namespace lumigra
