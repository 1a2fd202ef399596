#pragma once

// A paged set of help cards shown together, and how many times it may be shown without
// being asked for. Groups exist per layout ("ipad" for the wide one, "iphone" for the
// phone-like one), each list falling back on "default".

#include "app/help/Help.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace lumigra {

class HelpGroup {
public:
    static constexpr std::int64_t defaultDisplayCount() { return 1; }

    // Built anew at each call; `configuration` is "ipad" or "iphone".
    static std::map<std::string, std::shared_ptr<HelpGroup>> helpGroupsWithConfiguration(const std::string& configuration);
    static const std::map<std::string, std::shared_ptr<HelpGroup>>& iPadHelpGroups();
    static const std::map<std::string, std::shared_ptr<HelpGroup>>& iPhoneHelpGroups();
    // The groups of the layout shown now.
    static const std::map<std::string, std::shared_ptr<HelpGroup>>& currentHelpGroups();
    static std::shared_ptr<HelpGroup> currentGroupWithIdentifier(const std::string& identifier);
    static std::shared_ptr<HelpGroup> groupWithIdentifier(const std::string& identifier, const std::string& configuration,
                                                          const platform::Dictionary& list);

    // Tool and ruler identifiers to the help group their help buttons open.
    static const std::map<std::string, std::string>& toolHelpIdentifiers();
    static const std::map<std::string, std::string>& toolSettingsHelpIdentifiers();

    const std::string& identifier() const { return identifier_; }
    const std::vector<std::shared_ptr<Help>>& helps() const { return helps_; }
    std::int64_t displayCount() const { return displayCount_; }
    bool isDimmingDisabled() const { return dimmingDisabled_; }
    bool isIPhoneDimmingDisabled() const { return iPhoneDimmingDisabled_; }

    static void reloadForTesting();

private:
    std::string identifier_;
    std::vector<std::shared_ptr<Help>> helps_;
    std::int64_t displayCount_ = defaultDisplayCount();
    bool dimmingDisabled_ = false, iPhoneDimmingDisabled_ = false;
};

}  // namespace lumigra
