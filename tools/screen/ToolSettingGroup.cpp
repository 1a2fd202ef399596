/*
 * Describes a titled run of settings by the identifiers of its two ends, and checks whether both
 * ends are among the bindings on show.
 */
#include "tools/screen/ToolSettingGroup.h"

#include "tools/screen/ToolSettingBinding.h"

namespace lumigra {

std::shared_ptr<ToolSettingGroup> ToolSettingGroup::groupWithFirstSettingIdentifier(std::string first, std::string last,
                                                                                   std::string title) {
    auto group = std::make_shared<ToolSettingGroup>();
    group->first_ = std::move(first);
    group->last_ = std::move(last);
    group->title_ = std::move(title);
    return group;
}

// The order of the bindings is not checked, and one binding can be both ends when first_ equals
// last_.
bool ToolSettingGroup::spans(const std::vector<std::shared_ptr<ToolSettingBinding>>& bindings) const {
    bool first = false, last = false;
    for (const auto& b : bindings) {
        first = first || b->identifier() == first_;
        last = last || b->identifier() == last_;
    }
    return first && last;
}

}  // namespace lumigra
