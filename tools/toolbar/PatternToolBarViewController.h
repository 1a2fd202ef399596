#pragma once

// The compact tool bar of the patterns: the tools and settings buttons, nothing else.

#include "tools/toolbar/CompactToolBarViewController.h"

namespace lumigra {

class PatternToolBarViewController : public CompactToolBarViewController {
public:
    std::string className() const override { return "PatternToolBarViewController"; }
    std::string toolButtonImage() const override { return "lm20.tip.pattern"; }

protected:
    PatternToolBarViewController() = default;
    friend class platform::ViewController;
};

}  // namespace lumigra
