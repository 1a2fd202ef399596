#pragma once

// Choosing drawings to move: the action button asks where the chosen drawings go and the mode ends.

#include "library/screens/files/FilesViewControllerStateSelect.h"

namespace lumigra::library {

class FilesViewControllerStateMove : public FilesViewControllerStateSelect {
public:
    Kind kind() const override { return Kind::Move; }
    std::string title() const override { return "Move"; }
    void validate() override;
};

}  // namespace lumigra::library
