/*
 * Builds a menu row for a share activity in two stages. Only placeholders are requested while the
 * row is built; the real items and the presenting screen are looked up in the row's handler, when
 * it is chosen.
 */
#include "ui/views/ActivityActions.h"

#include "platform/foundation/Log.h"
#include "ui/kxutilities/KXSystem.h"

namespace lumigra {

using namespace platform;

std::optional<MenuAction> ActionUtils::actionWithActivity(const std::shared_ptr<Activity>& activity,
                                                          const std::vector<std::shared_ptr<ActivityItemSource>>& items,
                                                          Handler handler,
                                                          std::function<std::shared_ptr<ViewController>()> presenter) {
    std::vector<ActivityItem> placeholders;
    for (auto& source : items)
        if (auto placeholder = source->placeholderItem(); !placeholder.isNone()) placeholders.push_back(placeholder);
    if (!activity || !activity->canPerformWithActivityItems(placeholders)) return std::nullopt;

    MenuAction action;
    action.title = activity->activityTitle();
    action.image = activity->activityImage();
    // Copied before the handler is set, so the caller's handler receives the title and image
    // without the row's own handler.
    const MenuAction shown = action;
    action.handler = [activity, items, handler, presenter, shown] {
        if (handler) handler(shown);
        const auto type = activity->activityType();
        std::vector<SharedItem> shared;
        for (auto& source : items) {
            auto item = source->itemForActivityType(type);
            // A source with nothing for this activity type is left out, and the rest are still
            // shared.
            if (item.isNone()) continue;
            shared.push_back({item, source->dataTypeIdentifierForActivityType(type), source->subjectForActivityType(type)});
        }
        // Looked up after the caller's handler has run, so any change of screen made there counts.
        auto from = presenter ? presenter() : KXUtilities::topmostViewController(KXUtilities::keyWindowRootController());
        if (!from) {
            logWarning("No screen to perform the activity \"" + type + "\" from");
            return;
        }
        activity->perform(shared, *from, [](bool, ErrorPtr) {});
    };
    return action;
}

}  // namespace lumigra
