#pragma once

// The "Sort by" panel of the files screen: the drawings' creation or modification time,
// the current one marked. Choosing one hands its file attribute to `choose`.

#include <functional>
#include <memory>
#include <string>

namespace lumigra {
class OptionPanelViewController;
}

namespace lumigra::library {

struct FilesSortPanel {
    static constexpr const char* kCreationDate = "NSFileCreationDate";
    static constexpr const char* kModificationDate = "NSFileModificationDate";
    static std::shared_ptr<OptionPanelViewController> make(const std::string& currentKey,
                                                           std::function<void(const std::string&)> choose);
};

}  // namespace lumigra::library
