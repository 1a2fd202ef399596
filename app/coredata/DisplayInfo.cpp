/*
 * Keeps the display counters as records in the app's store and ties them to the help model.
 * registerEntities() has to run before the store is first opened; from then on
 * infoWithIdentifier() fetches the record of an identifier or inserts a new one, and the group and
 * bubble kinds also attach the model object that a hook returns. The hooks are process-wide, share
 * one mutex, and leave the attached object null until they are set. An increment stays in the
 * context until something saves it, while disable() queues a save itself.
 */
#include "app/coredata/DisplayInfo.h"

#include "app/coredata/CoreDataManager.h"
#include "platform/foundation/Log.h"

#include <mutex>

namespace lumigra {

using platform::AttributeType;
using platform::EntityDescription;
using platform::ErrorPtr;
using platform::Value;

namespace {
// The way to the help model, whose classes are only forward-declared here. Readers copy a function
// under the mutex and call it after unlocking: std::mutex is not recursive, so a hook that came
// back to one of the setters under the lock would deadlock.
struct Hooks {
    std::mutex mutex;
    std::function<std::shared_ptr<HelpGroup>(const std::string&)> groupLookup;
    std::function<std::shared_ptr<HelpBubble>(const std::string&)> bubbleLookup;
    std::function<void(HelpBubble&)> preventsDisplay;
};
Hooks& hooks() {
    static Hooks h;
    return h;
}

// The default of 0 makes a newly inserted record count as never shown.
std::vector<platform::AttributeDescription> counterAttributes() {
    return {{"identifier", AttributeType::String, {}}, {"displayCount", AttributeType::Integer, Value(0)}};
}
}  // namespace

void DisplayInfo::registerEntities() {
    // Each factory has to create the class that belongs to its entity: lookup() casts the record
    // dynamically and would return nullptr for another type.
    CoreDataManager::registerEntity(EntityDescription{kEntity, counterAttributes(), "", [] { return std::make_shared<DisplayInfo>(); }});
    auto helpGroupAttributes = counterAttributes();
    helpGroupAttributes.push_back({"helpIdentifier", AttributeType::String, {}});
    // Inside this member a plain kEntity is "DisplayInfo", passed as the parent of the three
    // special kinds; their own names need the class prefix.
    CoreDataManager::registerEntity(
        EntityDescription{HelpGroupInfo::kEntity, helpGroupAttributes, kEntity, [] { return std::make_shared<HelpGroupInfo>(); }});
    CoreDataManager::registerEntity(
        EntityDescription{HelpBubbleInfo::kEntity, counterAttributes(), kEntity, [] { return std::make_shared<HelpBubbleInfo>(); }});
    CoreDataManager::registerEntity(
        EntityDescription{AlertInfo::kEntity, counterAttributes(), kEntity, [] { return std::make_shared<AlertInfo>(); }});
}

// Fetch-or-insert behind every infoWithIdentifier(). A failed fetch returns nullptr and does not
// insert, since a record with the same identifier may already exist.
std::shared_ptr<platform::ManagedObject> DisplayInfo::lookupObject(const std::string& entity, const std::string& identifier) {
    auto context = CoreDataManager::sharedManager().persistentContext();
    if (!context) {
        platform::logWarning("An error occured while fetching help bubble infos in CoreData: the store is not loaded");
        return nullptr;
    }
    ErrorPtr error;
    auto found = context->fetch({entity, platform::Predicate::equal("identifier", identifier)}, &error);
    if (!found) {
        platform::logWarning("An error occured while fetching help bubble infos in CoreData: " + error->localizedDescription());
        return nullptr;
    }
    if (!found->empty()) return found->front();
    auto created = context->insertObject(entity);
    // The next fetch finds the record by this attribute; without it each lookup would insert
    // another one.
    created->setValue("identifier", identifier);
    return created;
}

std::shared_ptr<DisplayInfo> DisplayInfo::infoWithIdentifier(const std::string& identifier) {
    return lookup<DisplayInfo>(kEntity, identifier);
}

std::string DisplayInfo::identifier() const {
    Value v = value("identifier");
    return v.isString() ? *v.asString() : std::string();
}

std::int64_t DisplayInfo::displayCount() const { return value("displayCount").integerValue(); }
void DisplayInfo::setDisplayCount(std::int64_t count) { setValue("displayCount", Value(static_cast<long long>(count))); }

// The check also prevents overflow: a count of 4 becomes 5, but INT64_MAX, the disabled mark, has
// no successor.
void DisplayInfo::increment() {
    if (!isDisabled()) setDisplayCount(displayCount() + 1);
}

void DisplayInfo::disable() {
    // A counter that is already off queues no second save.
    if (isDisabled()) return;
    setDisplayCount(kDisabledCount);
    auto context = CoreDataManager::sharedManager().persistentContext();
    if (!context) return;
    // The block captures nothing and asks for the manager again when it runs, so it does not
    // depend on this object still being alive. It saves the whole context, pending increments of
    // other counters included.
    context->perform([] {
        ErrorPtr error;
        if (!CoreDataManager::sharedManager().saveContextWithError(&error))
            platform::logWarning("An error occured while trying to disable a DisplayInfo: " + error->localizedDescription());
    });
}

std::shared_ptr<AlertInfo> AlertInfo::infoWithIdentifier(const std::string& identifier) {
    return lookup<AlertInfo>(kEntity, identifier);
}

std::shared_ptr<HelpGroupInfo> HelpGroupInfo::infoWithIdentifier(const std::string& identifier) {
    auto info = lookup<HelpGroupInfo>(kEntity, identifier);
    if (!info) return nullptr;
    std::function<std::shared_ptr<HelpGroup>(const std::string&)> groupLookup;
    {
        std::lock_guard lock(hooks().mutex);
        groupLookup = hooks().groupLookup;
    }
    // Attached afresh on each lookup and not stored, so the record follows the group that is
    // current at that moment.
    info->group_ = groupLookup ? groupLookup(identifier) : nullptr;
    return info;
}

std::string HelpGroupInfo::helpIdentifier() const {
    Value v = value("helpIdentifier");
    return v.isString() ? *v.asString() : std::string();
}

void HelpGroupInfo::setHelpIdentifier(const std::string& identifier) { setValue("helpIdentifier", identifier); }

void HelpGroupInfo::setGroupLookup(std::function<std::shared_ptr<HelpGroup>(const std::string&)> lookup) {
    std::lock_guard lock(hooks().mutex);
    hooks().groupLookup = std::move(lookup);
}

std::shared_ptr<HelpBubbleInfo> HelpBubbleInfo::infoWithIdentifier(const std::string& identifier) {
    auto info = lookup<HelpBubbleInfo>(kEntity, identifier);
    if (!info) return nullptr;
    std::function<std::shared_ptr<HelpBubble>(const std::string&)> bubbleLookup;
    {
        std::lock_guard lock(hooks().mutex);
        bubbleLookup = hooks().bubbleLookup;
    }
    info->bubble_ = bubbleLookup ? bubbleLookup(identifier) : nullptr;
    return info;
}

// The bubble is marked even when the counter is disabled, because the inherited increment then
// skips only the counting.
void HelpBubbleInfo::increment() {
    DisplayInfo::increment();
    std::function<void(HelpBubble&)> prevent;
    {
        std::lock_guard lock(hooks().mutex);
        prevent = hooks().preventsDisplay;
    }
    if (bubble_ && prevent) prevent(*bubble_);
}

void HelpBubbleInfo::setBubbleLookup(std::function<std::shared_ptr<HelpBubble>(const std::string&)> lookup) {
    std::lock_guard lock(hooks().mutex);
    hooks().bubbleLookup = std::move(lookup);
}

void HelpBubbleInfo::setPreventsDisplayAction(std::function<void(HelpBubble&)> action) {
    std::lock_guard lock(hooks().mutex);
    hooks().preventsDisplay = std::move(action);
}

}  // namespace lumigra
