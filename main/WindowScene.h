#pragma once

// The app's window as Config sees it: the scene answers the key window of the view layer,
// whose traits and size every screen's device and layout questions read.

#include "app/config/Config.h"

#include <memory>

namespace lumigra {

class WindowScene : public Config::Scene {
public:
    std::shared_ptr<Config::Window> keyWindow() const override;
};

}  // namespace lumigra
