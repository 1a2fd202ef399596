/*
 * Builds the help bubbles from the "bubbles" section of the help list, once, and decides whether a
 * bubble has to stay away. Two marks work together: each bubble has its own, and one flag is
 * shared by the whole run. Showing a bubble sets both, while moving on clears only the shared one.
 * The list has a mutex; the marks are atomics and are read without it.
 */
#include "app/help/HelpBubble.h"

#include "app/help/Help.h"
#include "app/help/HelpListReading.h"
#include "ui/graphics/AssetImages.h"

#include <mutex>

namespace lumigra {

using platform::Dictionary;
using namespace help_list;

namespace {
using Bubbles = std::map<std::string, std::shared_ptr<HelpBubble>>;
struct BubbleListState {
    std::mutex mutex;
    std::optional<Bubbles> bubbles;
};
BubbleListState& bubbleListState() {
    static BubbleListState s;
    return s;
}
// One flag for the whole run: a bubble showed since the last move between the canvas
// and the library.
std::atomic<bool>& runWidePreventsDisplay() {
    static std::atomic<bool> flag{false};
    return flag;
}
}  // namespace

const Bubbles& HelpBubble::allHelpBubbles() {
    // Fetched before the lock, so the two list mutexes are not held together.
    const auto& list = Help::propertyList();
    std::lock_guard lock(bubbleListState().mutex);
    if (!bubbleListState().bubbles) {
        Bubbles bubbles;
        for (const auto& [identifier, entry] : section(list, "bubbles"))
            if (auto* bubble = entry.asDictionary()) bubbles[identifier] = helpBubbleWithIdentifier(identifier, *bubble);
        bubbleListState().bubbles = std::move(bubbles);
    }
    return *bubbleListState().bubbles;
}

std::shared_ptr<HelpBubble> HelpBubble::bubbleWithIdentifier(const std::string& identifier) {
    const auto& all = allHelpBubbles();
    auto it = all.find(identifier);
    return it == all.end() ? nullptr : it->second;
}

std::shared_ptr<HelpBubble> HelpBubble::helpBubbleWithIdentifier(const std::string& identifier, const Dictionary& list) {
    auto bubble = std::make_shared<HelpBubble>();
    bubble->identifier_ = identifier;
    bubble->title_ = text(list, "title");
    bubble->group_ = text(list, "group");
    // Without a "display" entry the limit is the largest 64-bit number, in effect no limit.
    bubble->displayCount_ = count(list, "display", defaultDisplayCount());
    bubble->target_ = flag(list, "target", false);
    bubble->iPhone_ = flag(list, "iphone", true);
    bubble->contextual_ = flag(list, "contextual", false);
    if (auto image = text(list, "image")) bubble->image_ = assetImageNamed(*image);
    return bubble;
}

const std::map<std::string, std::string>& HelpBubble::toolHelpBubbleIdentifiers() {
    static const std::map<std::string, std::string> table{
        {"pastel", "canvas.pastel"}, {"pattern", "canvas.pattern"}, {"ruler.straightline", "canvas.rulers-line"}};
    return table;
}

// The bubble's own mark comes first and holds for contextual ones too. Once bubble A has shown, a
// plain bubble B waits and a contextual C may still show; after resetPreventsDisplay() B may show
// as well, but A may not.
bool HelpBubble::preventsDisplay() const {
    if (preventsDisplay_) return true;
    return contextual_ ? false : runWidePreventsDisplay().load();
}

void HelpBubble::setPreventsDisplay() {
    preventsDisplay_ = true;
    runWidePreventsDisplay() = true;
}

// Leaves the bubbles' own marks alone, so one that has shown does not come back.
void HelpBubble::resetPreventsDisplay() { runWidePreventsDisplay() = false; }

// The next use builds new bubbles with clear marks, but from the list Help still holds; a changed
// resource also needs Help::reloadForTesting().
void HelpBubble::reloadForTesting() {
    std::lock_guard lock(bubbleListState().mutex);
    bubbleListState().bubbles.reset();
    runWidePreventsDisplay() = false;
}

}  // namespace lumigra
