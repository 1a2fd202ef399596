#pragma once

// What the user sees when a screen recording stops: the video plays back in the tutorial
// player, and they keep it ("Save") or throw it away ("Discard"). Closing the player or
// pressing Escape discards, as cancelling a preview does. The choice is made once; the
// screen then goes and `finished` is told whether to keep the file.

#include "platform/view/controllers/ViewController.h"

#include <filesystem>
#include <functional>
#include <memory>

namespace lumigra {

namespace platform {
class Button;
}
class VideoViewController;

class RecordingPreviewViewController : public platform::ViewController {
public:
    static std::shared_ptr<RecordingPreviewViewController> previewWithURL(const std::filesystem::path& video,
                                                                          std::function<void(bool keep)> finished);
    std::string className() const override { return "RecordingPreviewViewController"; }

    const std::filesystem::path& videoURL() const { return video_; }
    const std::shared_ptr<VideoViewController>& player() const { return player_; }
    const std::shared_ptr<platform::Button>& saveButton() const { return saveButton_; }
    const std::shared_ptr<platform::Button>& discardButton() const { return discardButton_; }

    void save() { finish(true); }
    void discard() { finish(false); }
    bool isFinished() const { return finished_ == nullptr; }

    void loadView() override;
    void viewDidLayoutSubviews() override;
    void viewDidAppear(bool animated) override;
    std::vector<std::shared_ptr<platform::KeyCommand>> keyCommands() const override;

    static constexpr double barHeight = 56;

private:
    RecordingPreviewViewController() = default;
    friend class platform::ViewController;
    void finish(bool keep);
    std::filesystem::path video_;
    std::function<void(bool)> finished_;
    std::shared_ptr<VideoViewController> player_;
    std::shared_ptr<platform::Button> saveButton_, discardButton_;
    bool leaveOnceShown_ = false;  // chosen while still sliding in
};

}  // namespace lumigra
