#pragma once

// Display counters: how often a help card, help bubble, alert or notice was shown, per
// identifier; the largest 64-bit count means switched off for good. Each kind is an
// entity of its own (DisplayInfo, HelpGroupInfo, HelpBubbleInfo, AlertInfo).

#include "platform/store/ManagedObject.h"

#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace lumigra {

class HelpGroup;
class HelpBubble;

class DisplayInfo : public platform::ManagedObject {
public:
    static constexpr std::int64_t kDisabledCount = INT64_MAX;
    static constexpr const char* kEntity = "DisplayInfo";

    // The counter of the identifier from the persistent context, made (unsaved) when
    // missing; nullptr when the fetch fails or the store is not loaded.
    static std::shared_ptr<DisplayInfo> infoWithIdentifier(const std::string& identifier);

    std::string identifier() const;
    std::int64_t displayCount() const;
    void setDisplayCount(std::int64_t count);
    bool isDisabled() const { return displayCount() == kDisabledCount; }

    // Adds 1 unless disabled; not saved.
    virtual void increment();
    // Switches the counter off and saves the persistent context on its queue.
    void disable();

    // The entity descriptions of the counters, registered with the store by the app.
    static void registerEntities();

protected:
    template <class T>
    static std::shared_ptr<T> lookup(const std::string& entity, const std::string& identifier) {
        return std::dynamic_pointer_cast<T>(lookupObject(entity, identifier));
    }

private:
    static std::shared_ptr<platform::ManagedObject> lookupObject(const std::string& entity, const std::string& identifier);
};

class AlertInfo : public DisplayInfo {
public:
    static constexpr const char* kEntity = "AlertInfo";
    static std::shared_ptr<AlertInfo> infoWithIdentifier(const std::string& identifier);
};

class HelpGroupInfo : public DisplayInfo {
public:
    static constexpr const char* kEntity = "HelpGroupInfo";
    // The counter with `group` set to the current help group of that identifier.
    static std::shared_ptr<HelpGroupInfo> infoWithIdentifier(const std::string& identifier);

    std::shared_ptr<HelpGroup> group() const { return group_; }
    // The card the cards screen last showed for this group (stored).
    std::string helpIdentifier() const;
    void setHelpIdentifier(const std::string& identifier);

    // The help model answers the group of an identifier (its current help groups).
    static void setGroupLookup(std::function<std::shared_ptr<HelpGroup>(const std::string&)> lookup);

private:
    std::shared_ptr<HelpGroup> group_;
};

class HelpBubbleInfo : public DisplayInfo {
public:
    static constexpr const char* kEntity = "HelpBubbleInfo";
    static std::shared_ptr<HelpBubbleInfo> infoWithIdentifier(const std::string& identifier);

    std::shared_ptr<HelpBubble> helpBubble() const { return bubble_; }
    // The inherited increment, then the bubble is kept from showing again in this run.
    void increment() override;

    // The help model answers the bubble of an identifier, and marks a bubble as shown.
    static void setBubbleLookup(std::function<std::shared_ptr<HelpBubble>(const std::string&)> lookup);
    static void setPreventsDisplayAction(std::function<void(HelpBubble&)> action);

private:
    std::shared_ptr<HelpBubble> bubble_;
};

}  // namespace lumigra
