#pragma once

// One help card of the built-in "Help" list: texts (keys of the strings table), a still
// or animated picture, an optional link and an optional boolean preference the card
// lets the user switch. Cards are built once per process and shared between groups.

#include "app/help/HelpLink.h"
#include "platform/foundation/Value.h"
#include "platform/view/controls/ImageView.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lumigra {

class Preference;

class Help {
public:
    // The parsed "Help" resource; an empty dictionary when it is missing or unreadable.
    static const platform::Dictionary& propertyList();
    static const std::map<std::string, std::shared_ptr<Help>>& allHelps();
    static std::shared_ptr<Help> helpWithIdentifier(const std::string& identifier, const platform::Dictionary& list);

    const std::string& identifier() const { return identifier_; }
    const std::optional<std::string>& title() const { return title_; }
    const std::optional<std::string>& subtitle() const { return subtitle_; }
    const std::optional<std::string>& message() const { return message_; }
    bool isDark() const { return dark_; }
    const std::optional<HelpLink>& link() const { return link_; }
    const std::shared_ptr<Preference>& preference() const { return preference_; }
    const std::optional<std::string>& preferenceTitle() const { return preferenceTitle_; }
    const std::optional<std::string>& preferenceSubtitle() const { return preferenceSubtitle_; }

    // The card's preference is off (a card without one is never disabled).
    bool isDisabled() const;
    // The asset shown now: the disabled one while the preference is off.
    std::optional<std::string> assetName() const;
    platform::ViewImage image() const;
    std::vector<platform::ViewImage> animationImages() const;
    double animationDuration() const;

    // The shared picture cache: at most 128 cost units (a still costs 1, an animation
    // one per frame); the oldest entries go first.
    static void clearCache();
    static std::size_t cacheCost();

    // Reads the resource again on next use (tests with their own lists).
    static void reloadForTesting();

private:
    platform::ViewImage imageNamed(const std::optional<std::string>& name) const;
    std::vector<platform::ViewImage> imagesNamed(const std::optional<std::string>& name) const;

    std::string identifier_;
    std::optional<std::string> title_, subtitle_, message_, assetName_, disabledAssetName_;
    std::optional<std::string> preferenceTitle_, preferenceSubtitle_;
    bool dark_ = false, animated_ = false;
    double framesPerSecond_ = 15, scale_ = 2;
    std::optional<HelpLink> link_;
    std::shared_ptr<Preference> preference_;
};

}  // namespace lumigra
