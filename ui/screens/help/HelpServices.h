#pragma once

// What the toolkit needs of the help layer to show help cards and help bubbles: the
// display counters, the limits the help lists give, the screens to show and the saving
// of the counters. The help layer (which owns the stored counters and the help lists)
// installs these at launch; until then no help is shown.

#include "platform/foundation/Error.h"
#include "platform/view/controllers/ViewController.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace lumigra {

// How often one help item was shown; the largest 64-bit count means switched off.
class HelpCounter {
public:
    virtual ~HelpCounter() = default;
    virtual std::int64_t displayCount() const = 0;
    // Adds one (a switched-off counter stays off); saved with `saveCounters`.
    virtual void increment() = 0;
    // Switches the item off for good (the user found what it points at); saved with
    // `saveCounters`.
    virtual void disable() {}
};

class HelpBubbleCounter : public HelpCounter {
public:
    // Already shown in this run, or another bubble was shown since the last move between
    // the canvas and the library (for bubbles that are not contextual).
    virtual bool preventsDisplay() const = 0;
    // Marked for the phone-like layout.
    virtual bool isIPhone() const = 0;
};

struct HelpServices {
    // The display limit of a help group among the current help groups; none when no
    // group has that identifier.
    std::function<std::optional<std::int64_t>(const std::string& identifier)> helpGroupDisplayLimit;
    std::function<std::shared_ptr<HelpCounter>(const std::string& identifier)> helpGroupInfo;
    // The help cards screen for a group.
    std::function<std::shared_ptr<platform::ViewController>(const std::shared_ptr<HelpCounter>& info)>
        helpGroupViewController;

    std::function<std::optional<std::int64_t>(const std::string& identifier)> helpBubbleDisplayLimit;
    std::function<std::shared_ptr<HelpBubbleCounter>(const std::string& identifier)> helpBubbleInfo;
    std::function<std::shared_ptr<platform::ViewController>(const std::shared_ptr<HelpBubbleCounter>& info)>
        helpBubbleViewController;

    // Saves the counters on the store's own queue; `done` gets the error or nullptr.
    std::function<void(std::function<void(platform::ErrorPtr)> done)> saveCounters;

    static HelpServices& shared();
};

}  // namespace lumigra
