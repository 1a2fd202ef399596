/*
 * Builds the stylus models from a property list in the main bundle, once, and hands out the same
 * shared objects on each call.
 */
#include "app/stylus/Stylus.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/DictionaryAccess.h"

namespace lumigra {

using platform::stringForKey;

std::shared_ptr<Stylus> Stylus::stylusWithPropertyList(const platform::Dictionary& list) {
    auto stylus = std::make_shared<Stylus>();
    stylus->identifier_ = stringForKey(list, "identifier");
    stylus->title_ = stringForKey(list, "title");
    stylus->imageName_ = stringForKey(list, "image");
    stylus->url_ = stringForKey(list, "link");
    // Only a real boolean replaces the default of true, so an entry without the key stays
    // adaptive.
    if (auto* adaptive = platform::valueForKey(list, "adaptive"); adaptive && adaptive->isBool())
        stylus->adaptive_ = *adaptive->asBool();
    return stylus;
}

const std::vector<std::shared_ptr<Stylus>>& Stylus::allStyluses() {
    static const std::vector<std::shared_ptr<Stylus>> styluses = [] {
        std::vector<std::shared_ptr<Stylus>> all;
        // A missing list, or one that is not an array, leaves an empty result that is kept from
        // then on.
        if (auto list = platform::Bundle::main().propertyListForResource("Styluses"); list && list->isArray())
            for (const auto& item : *list->asArray())
                if (item.isDictionary()) all.push_back(stylusWithPropertyList(*item.asDictionary()));
        return all;
    }();
    return styluses;
}

}  // namespace lumigra
