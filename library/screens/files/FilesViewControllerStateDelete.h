#pragma once

// Choosing drawings to delete: the action button deletes the chosen drawings (after asking) and the mode ends.

#include "library/screens/files/FilesViewControllerStateSelect.h"

namespace lumigra::library {

class FilesViewControllerStateDelete : public FilesViewControllerStateSelect {
public:
    Kind kind() const override { return Kind::Delete; }
    std::string title() const override { return "Delete"; }
    void validate() override;
};

}  // namespace lumigra::library
