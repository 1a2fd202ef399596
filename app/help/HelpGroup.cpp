/*
 * Builds the help groups, ordered sets of cards, from the "groups" section of the help list. There
 * is one map for the iPad layout and one for the iPhone layout, each built on first use and then
 * kept under a mutex. Lookups choose the map by the present display, so one identifier can give
 * different groups before and after a change of layout. The cards themselves are shared with
 * Help::allHelps().
 */
#include "app/help/HelpGroup.h"

#include "app/config/Config.h"
#include "app/help/HelpListReading.h"

#include <mutex>

namespace lumigra {

using platform::Dictionary;
using namespace help_list;

namespace {
using Groups = std::map<std::string, std::shared_ptr<HelpGroup>>;
struct GroupListState {
    std::mutex mutex;
    std::optional<Groups> iPad, iPhone;
};
GroupListState& groupListState() {
    static GroupListState s;
    return s;
}
// The member pointer selects the map to fill. Building happens outside the lock, as it goes
// through Help and its mutex. Two threads may therefore both build, but the first result stored is
// kept and the other dropped, so references already handed out stay valid.
const Groups& groups(std::optional<Groups> GroupListState::*member, const char* configuration) {
    {
        std::lock_guard lock(groupListState().mutex);
        if (groupListState().*member) return *(groupListState().*member);
    }
    auto built = HelpGroup::helpGroupsWithConfiguration(configuration);
    std::lock_guard lock(groupListState().mutex);
    if (!(groupListState().*member)) groupListState().*member = std::move(built);
    return *(groupListState().*member);
}
}  // namespace

Groups HelpGroup::helpGroupsWithConfiguration(const std::string& configuration) {
    Groups result;
    for (const auto& [identifier, entry] : section(Help::propertyList(), "groups"))
        if (auto* group = entry.asDictionary()) result[identifier] = groupWithIdentifier(identifier, configuration, *group);
    return result;
}

const Groups& HelpGroup::iPadHelpGroups() { return groups(&GroupListState::iPad, "ipad"); }
const Groups& HelpGroup::iPhoneHelpGroups() { return groups(&GroupListState::iPhone, "iphone"); }

const Groups& HelpGroup::currentHelpGroups() {
    // The shape of the display decides here, not the kind of device.
    return Config::isVerticalDisplay() ? iPhoneHelpGroups() : iPadHelpGroups();
}

std::shared_ptr<HelpGroup> HelpGroup::currentGroupWithIdentifier(const std::string& identifier) {
    const auto& current = currentHelpGroups();
    auto it = current.find(identifier);
    return it == current.end() ? nullptr : it->second;
}

std::shared_ptr<HelpGroup> HelpGroup::groupWithIdentifier(const std::string& identifier, const std::string& configuration,
                                                          const Dictionary& list) {
    auto group = std::make_shared<HelpGroup>();
    group->identifier_ = identifier;
    group->displayCount_ = count(list, "display", defaultDisplayCount());
    group->dimmingDisabled_ = flag(list, "dimmingDisabled", false);
    // Follows the general setting unless the list gives the iPhone a value of its own.
    group->iPhoneDimmingDisabled_ = flag(list, "iPhoneDimmingDisabled", group->dimmingDisabled_);
    const platform::Value* cards = find(list, configuration.c_str());
    // "default" is used when the configuration has no array of its own. An empty array does count,
    // and gives a group without cards.
    if (!cards || !cards->isArray()) cards = find(list, "default");
    if (cards && cards->isArray()) {
        const auto& all = Help::allHelps();
        for (const auto& id : *cards->asArray()) {
            if (!id.isString()) continue;
            auto it = all.find(*id.asString());
            // Cards keep the order of the list; identifiers without a card are skipped, so a group
            // can have fewer cards than its array has entries.
            if (it != all.end()) group->helps_.push_back(it->second);
        }
    }
    return group;
}

const std::map<std::string, std::string>& HelpGroup::toolHelpIdentifiers() {
    static const std::map<std::string, std::string> table{
        {"cutter", "tools.cutter"},         {"pastel", "tools.pastel"},
        {"smudge", "tools.smudge"},         {"watercolor", "tools.watercolor"},
        {"pattern", "tools.pattern"},       {"rulers", "rulers.main"},
        {"ruler.symmetry", "rulers.symmetry"}, {"ruler.straightline", "rulers.line"},
        {"ruler.graduated", "rulers.graduated"}, {"ruler.grid", "rulers.main"},
        {"ruler.ellipse", "rulers.circle"}, {"ruler.arc", "rulers.arc"},
        {"ruler.spline", "rulers.spline"},  {"ruler.shape", "rulers.shape"}};
    return table;
}

// The same table with one entry changed: "pattern" leads to the settings help instead of
// "tools.pattern". A tool added to toolHelpIdentifiers() appears here too.
const std::map<std::string, std::string>& HelpGroup::toolSettingsHelpIdentifiers() {
    static const auto table = [] {
        auto t = toolHelpIdentifiers();
        t["pattern"] = "tools.pattern.settings";
        return t;
    }();
    return table;
}

// Drops both maps, so no reference to them may be in use. New groups take their cards from
// Help::allHelps(), so a changed list needs Help::reloadForTesting() before the next lookup.
void HelpGroup::reloadForTesting() {
    std::lock_guard lock(groupListState().mutex);
    groupListState().iPad.reset();
    groupListState().iPhone.reset();
}

}  // namespace lumigra
