/*
 * Connects the toolkit's help functions to the stored counters and the help model. The
 * display-counter hooks are set first, because infoWithIdentifier() uses them to attach a group or
 * bubble. The service functions then answer limits from the model, wrap records as counters, and
 * unwrap such a counter again to build its screen. Counter and screen therefore work on the same
 * record.
 */
#include "app/help/HelpCounters.h"

#include "app/coredata/CoreDataManager.h"
#include "app/help/screens/HelpBubbleViewController.h"
#include "app/help/screens/HelpGroupViewController.h"
#include "platform/foundation/Log.h"

#include <mutex>

namespace lumigra {

void installHelp() {
    static std::once_flag presentation;
    // Registered once per process, while the assignments below merely replace the earlier
    // functions, so installHelp() can run again.
    std::call_once(presentation, [] { HelpGroupViewController::registerPresentation(); });
    HelpGroupInfo::setGroupLookup([](const std::string& id) { return HelpGroup::currentGroupWithIdentifier(id); });
    HelpBubbleInfo::setBubbleLookup([](const std::string& id) { return HelpBubble::bubbleWithIdentifier(id); });
    HelpBubbleInfo::setPreventsDisplayAction([](HelpBubble& bubble) { bubble.setPreventsDisplay(); });

    auto& services = HelpServices::shared();
    // No value means that the identifier has no group in the current layout, which differs from a
    // limit of 0.
    services.helpGroupDisplayLimit = [](const std::string& id) -> std::optional<std::int64_t> {
        auto group = HelpGroup::currentGroupWithIdentifier(id);
        if (!group) return std::nullopt;
        return group->displayCount();
    };
    // The counter is returned even when no group belongs to it; helpGroupViewController below
    // refuses that case.
    services.helpGroupInfo = [](const std::string& id) -> std::shared_ptr<HelpCounter> {
        auto info = HelpGroupInfo::infoWithIdentifier(id);
        return info ? std::make_shared<StoredHelpGroupCounter>(info) : nullptr;
    };
    services.helpGroupViewController = [](const std::shared_ptr<HelpCounter>& counter) -> std::shared_ptr<platform::ViewController> {
        // A counter of another class casts to null and gets no screen.
        auto stored = std::dynamic_pointer_cast<StoredHelpGroupCounter>(counter);
        // A group with no cards is not shown (nor counted).
        if (!stored || !stored->info()->group() || stored->info()->group()->helps().empty()) return nullptr;
        return HelpGroupViewController::helpGroupViewControllerWithInfo(stored->info());
    };
    services.helpBubbleDisplayLimit = [](const std::string& id) -> std::optional<std::int64_t> {
        auto bubble = HelpBubble::bubbleWithIdentifier(id);
        if (!bubble) return std::nullopt;
        return bubble->displayCount();
    };
    services.helpBubbleInfo = [](const std::string& id) -> std::shared_ptr<HelpBubbleCounter> {
        auto info = HelpBubbleInfo::infoWithIdentifier(id);
        // Unlike the group version, this gives no counter without a bubble, though the lookup may
        // already have inserted an unsaved record for the identifier.
        if (!info || !info->helpBubble()) return nullptr;
        return std::make_shared<StoredHelpBubbleCounter>(info);
    };
    services.helpBubbleViewController =
        [](const std::shared_ptr<HelpBubbleCounter>& counter) -> std::shared_ptr<platform::ViewController> {
        auto stored = std::dynamic_pointer_cast<StoredHelpBubbleCounter>(counter);
        if (!stored) return nullptr;
        platform::logInfo("help bubble: " + stored->info()->identifier());
        return HelpBubbleViewController::helpBubbleViewControllerWithInfo(stored->info());
    };
    // Calls `done` once on either path: directly with an error when there is no store, otherwise
    // from the context's queue after the save. The error stays null unless the save sets it.
    services.saveCounters = [](std::function<void(platform::ErrorPtr)> done) {
        auto context = CoreDataManager::sharedManager().persistentContext();
        if (!context) {
            done(platform::Error::make("Lumigra", 1, "The store is not loaded"));
            return;
        }
        context->perform([done] {
            platform::ErrorPtr error;
            CoreDataManager::sharedManager().saveContextWithError(&error);
            done(error);
        });
    };
}

}  // namespace lumigra
