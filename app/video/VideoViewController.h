#pragma once

// The tutorial video player: the video's frames drawn by the view layer at their own
// times on the frame clock, a play/pause button, a scrubbing slider and a close button
// (Escape and Ctrl+W too); in full screen an action button beside them. Inline it is 80% of the window wide in 4:3, rounded down to a
// multiple of 4. A video that cannot be read says so instead of waiting for it. The
// sound plays through its own output and is kept on the picture's time: started where
// the picture is, moved with every scrub and again whenever it drifts away.

#include "app/video/VideoDecoder.h"
#include "app/video/VideoSoundOutput.h"
#include "platform/view/controllers/ViewController.h"

#include <filesystem>
#include <functional>
#include <memory>

namespace lumigra {

namespace platform {
class DisplayLink;
class ImageView;
class Label;
class Button;
class Slider;
}  // namespace platform

class VideoViewController : public platform::ViewController {
public:
    std::string className() const override { return "VideoViewController"; }
    static std::shared_ptr<VideoViewController> videoViewControllerWithURL(const std::filesystem::path& url,
                                                                           const QImage& splashImage = {});

    // 4:3 at 80% of the width, rounded down to a multiple of 4 (full screen: the window).
    static platform::Size preferredSizeForWindow(platform::Size window, bool fullscreen);

    bool isPlaying() const { return playing_; }
    bool isAvailable() const { return decoder_ != nullptr; }
    void play();
    void pause();
    // Shows the frame at that time (and plays on from there when playing).
    void scrubTo(double seconds);
    double currentTime() const { return shownTime_; }
    long shownFrameIndex() const { return shownIndex_; }
    const QImage& shownFrame() const { return shownFrame_; }
    // The video's sound, or nothing for a silent video or a machine without output.
    const VideoSoundOutput* sound() const { return sound_.get(); }
    // How far the sound may wander from the picture before it is moved back.
    static constexpr double kSoundDriftTolerance = 0.12;
    // Steps playback to `now` on the frame clock (the display link calls it).
    void step(double now);

    // Full screen (a highlight's trailer): the player fills the window and shows an
    // action button that closes it and runs `actionHandler`; closing runs nothing.
    bool fullscreen = false;
    std::string actionTitle = "Open";
    std::function<void()> actionHandler;
    const std::shared_ptr<platform::Button>& actionButton() const { return actionButton_; }

    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void viewWillDisappear(bool animated) override;
    std::vector<std::shared_ptr<platform::KeyCommand>> keyCommands() const override;

private:
    void show(const VideoFrame& frame);
    void updateControls();
    std::filesystem::path url_;
    QImage splash_;
    void keepSoundInStep(double pictureTime);
    std::unique_ptr<VideoDecoder> decoder_;
    std::unique_ptr<VideoSoundOutput> sound_;
    platform::ErrorPtr error_;
    std::shared_ptr<platform::DisplayLink> link_;
    std::shared_ptr<platform::ImageView> picture_;
    std::shared_ptr<platform::Label> message_;
    std::shared_ptr<platform::Button> playButton_, closeButton_, actionButton_;
    std::shared_ptr<platform::Slider> scrubber_;
    std::optional<VideoFrame> pending_;
    bool playing_ = false, ended_ = false;
    double startClock_ = 0, startTime_ = 0, shownTime_ = 0;
    long shownIndex_ = -1;
    QImage shownFrame_;
};

}  // namespace lumigra
