#pragma once

// Choosing drawings to share: the action button shares the chosen drawings: several go to the share sheet and the mode ends; one gets the Export menu and the mode (with its choice) stays until an export is picked.

#include "library/screens/files/FilesViewControllerStateSelect.h"

namespace lumigra::library {

class FilesViewControllerStateShare : public FilesViewControllerStateSelect {
public:
    Kind kind() const override { return Kind::Share; }
    std::string title() const override { return "Share"; }
    void validate() override;
};

}  // namespace lumigra::library
