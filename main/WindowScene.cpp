#include "main/WindowScene.h"

#include "platform/view/core/Window.h"

namespace lumigra {

namespace {

// Holds the window weakly: Config keeps its key window for the process, the window
// belongs to the program's main function.
class KeyWindow : public Config::Window {
public:
    explicit KeyWindow(std::weak_ptr<platform::Window> window) : window_(std::move(window)) {}
    std::optional<platform::TraitCollection> traitCollection() const override {
        auto window = window_.lock();
        if (!window) return std::nullopt;
        return window->windowTraits();
    }
    platform::Size size() const override {
        auto window = window_.lock();
        return window ? window->bounds().size : platform::Size{};
    }

private:
    std::weak_ptr<platform::Window> window_;
};

}  // namespace

std::shared_ptr<Config::Window> WindowScene::keyWindow() const {
    auto window = platform::Window::keyWindow();
    if (!window) return nullptr;
    return std::make_shared<KeyWindow>(window);
}

}  // namespace lumigra
