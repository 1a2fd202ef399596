#pragma once

// A one-line hint that points at a control, from the "bubbles" of the "Help" list.
// A bubble is shown at most once per run; after any bubble showed, the bubbles that do
// not answer a user action ("contextual") wait until the user next moves between the
// canvas and the library (`resetPreventsDisplay`).

#include "platform/foundation/Value.h"
#include "platform/view/controls/ImageView.h"

#include <atomic>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace lumigra {

class HelpBubble {
public:
    static constexpr std::int64_t defaultDisplayCount() { return std::numeric_limits<std::int64_t>::max(); }

    static const std::map<std::string, std::shared_ptr<HelpBubble>>& allHelpBubbles();
    static std::shared_ptr<HelpBubble> bubbleWithIdentifier(const std::string& identifier);
    static std::shared_ptr<HelpBubble> helpBubbleWithIdentifier(const std::string& identifier,
                                                                const platform::Dictionary& list);
    // Tool identifiers to the bubble shown when that tool's settings first open.
    static const std::map<std::string, std::string>& toolHelpBubbleIdentifiers();

    const std::string& identifier() const { return identifier_; }
    const std::optional<std::string>& title() const { return title_; }
    const platform::ViewImage& image() const { return image_; }
    const std::optional<std::string>& groupIdentifier() const { return group_; }
    bool isIPhone() const { return iPhone_; }
    bool isContextual() const { return contextual_; }
    bool shouldDisplayTarget() const { return target_; }
    std::int64_t displayCount() const { return displayCount_; }

    bool preventsDisplay() const;
    // This bubble, and every other one that is not contextual, stays away for now.
    void setPreventsDisplay();
    static void resetPreventsDisplay();

    static void reloadForTesting();

private:
    std::string identifier_;
    std::optional<std::string> title_, group_;
    platform::ViewImage image_;
    bool iPhone_ = true, contextual_ = false, target_ = false;
    std::int64_t displayCount_ = defaultDisplayCount();
    std::atomic<bool> preventsDisplay_{false};
};

}  // namespace lumigra
