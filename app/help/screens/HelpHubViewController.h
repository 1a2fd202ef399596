#pragma once

// The help screen the library's sidebar shows: the help card groups to open again and
// the tutorial videos ("Auxiliary~tutorials"; entries with "enabled" NO are left out).
// A tutorial's video is fetched from the community database and played over the screen.
// Under them, the full-window pages of the tutorials, the tool previews and the
// adverts. It covers the window, so it has its own way back: the Close button, Escape
// or Ctrl+W.

#include "platform/view/controllers/ViewController.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace lumigra {

namespace platform {
class ScrollView;
class Button;
class Label;
class KeyCommand;
}  // namespace platform

class TutorialVideoPlayback;

struct Tutorial {
    std::string identifier, title, subtitle, imageName;
};

class HelpHubViewController : public platform::ViewController {
public:
    std::string className() const override { return "HelpHubViewController"; }
    static std::shared_ptr<HelpHubViewController> helpHubViewController();

    static std::vector<Tutorial> tutorials();
    ~HelpHubViewController() override;

    void openHelpGroup(const std::string& identifier);
    // Fetches the tutorial's video and plays it (see TutorialVideoPlayback).
    void playTutorial(const std::string& identifier);
    // The full-window page of a help folder ("tutorials", "tools", "adverts"), presented
    // over this screen; nothing when another screen is up or the page is unknown.
    std::shared_ptr<platform::ViewController> openAuxiliaryPage(const std::string& identifier);

    // The button that closes the screen.
    std::shared_ptr<platform::Button> closeButton() const { return close_; }
    std::vector<std::shared_ptr<platform::KeyCommand>> keyCommands() const override;

    void loadView() override;
    void viewDidLayoutSubviews() override;
    void viewWillDisappear(bool animated) override;

private:
    std::unique_ptr<TutorialVideoPlayback> playback_;
    std::shared_ptr<platform::Label> title_;
    std::shared_ptr<platform::Button> close_;
    std::shared_ptr<platform::ScrollView> scroll_;
    std::vector<std::shared_ptr<platform::View>> rows_;
};

// The help screen on its own, for the library's sidebar to embed.
std::shared_ptr<platform::ViewController> makeHelpScreen();

}  // namespace lumigra
