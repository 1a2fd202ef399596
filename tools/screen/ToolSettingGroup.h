#pragma once

// A rounded background behind a run of consecutive settings of the panel, from the
// binding of one identifier to the binding of another, with a small header above. A
// group whose two ends are not both shown (a tab shows only part of it) draws nothing
// and adds no height.

#include <memory>
#include <string>
#include <vector>

namespace lumigra {

class ToolSettingBinding;

class ToolSettingGroup {
public:
    static constexpr double kHeaderHeight = 20;
    static constexpr double kBackgroundMargin = 16;
    static constexpr double kBackgroundCornerRadius = 10;

    static std::shared_ptr<ToolSettingGroup> groupWithFirstSettingIdentifier(std::string first, std::string last,
                                                                             std::string title = {});
    const std::string& firstIdentifier() const { return first_; }
    const std::string& lastIdentifier() const { return last_; }
    const std::string& title() const { return title_; }
    // Whether both ends are among the bindings.
    bool spans(const std::vector<std::shared_ptr<ToolSettingBinding>>& bindings) const;
    double extraHeightForSettings(const std::vector<std::shared_ptr<ToolSettingBinding>>& bindings) const {
        return spans(bindings) ? kHeaderHeight : 0;
    }

private:
    std::string first_, last_, title_;
};

}  // namespace lumigra
