#pragma once

// One supported stylus model, as the stylus pages show it: read from the built-in
// "Styluses" list.

#include "platform/foundation/Value.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lumigra {

class Stylus {
public:
    static std::shared_ptr<Stylus> stylusWithPropertyList(const platform::Dictionary& list);
    // Every stylus of the list, in its order; read once.
    static const std::vector<std::shared_ptr<Stylus>>& allStyluses();

    const std::optional<std::string>& identifier() const { return identifier_; }
    const std::optional<std::string>& title() const { return title_; }
    const std::optional<std::string>& imageName() const { return imageName_; }
    bool isAdaptive() const { return adaptive_; }
    const std::optional<std::string>& URL() const { return url_; }

private:
    std::optional<std::string> identifier_, title_, imageName_, url_;
    bool adaptive_ = true;
};

}  // namespace lumigra
