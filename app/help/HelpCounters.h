#pragma once

// The stored display counters seen through the toolkit's help counters: a help group's
// or help bubble's counter with its model object attached, so the presentation rules
// (ViewControllerUtils' help functions) and the help screens share one record.

#include "app/coredata/DisplayInfo.h"
#include "app/help/HelpBubble.h"
#include "app/help/HelpGroup.h"
#include "ui/screens/help/HelpServices.h"

namespace lumigra {

class StoredHelpGroupCounter : public HelpCounter {
public:
    explicit StoredHelpGroupCounter(std::shared_ptr<HelpGroupInfo> info) : info_(std::move(info)) {}
    std::int64_t displayCount() const override { return info_->displayCount(); }
    void increment() override { info_->increment(); }
    const std::shared_ptr<HelpGroupInfo>& info() const { return info_; }

private:
    std::shared_ptr<HelpGroupInfo> info_;
};

class StoredHelpBubbleCounter : public HelpBubbleCounter {
public:
    explicit StoredHelpBubbleCounter(std::shared_ptr<HelpBubbleInfo> info) : info_(std::move(info)) {}
    std::int64_t displayCount() const override { return info_->displayCount(); }
    void increment() override { info_->increment(); }
    void disable() override { info_->disable(); }
    bool preventsDisplay() const override {
        auto bubble = info_->helpBubble();
        return bubble && bubble->preventsDisplay();
    }
    bool isIPhone() const override {
        auto bubble = info_->helpBubble();
        return !bubble || bubble->isIPhone();
    }
    const std::shared_ptr<HelpBubbleInfo>& info() const { return info_; }

private:
    std::shared_ptr<HelpBubbleInfo> info_;
};

// Installs the help model and its screens behind the toolkit's help functions and the
// display counters; run once at launch (and by tests), before any help is asked for.
void installHelp();

}  // namespace lumigra
