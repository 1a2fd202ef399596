#pragma once

// Choosing drawings for any action (the compact screen's Select, Ctrl+A or Space on the
// wide one): the bar's Share, Move and Delete buttons act on the choice at once, enabled
// while something is chosen; sharing one drawing keeps the mode until an export is
// picked.

#include "library/screens/files/FilesViewControllerStateSelect.h"

namespace lumigra::library {

class CompactFilesViewControllerStateSelect : public FilesViewControllerStateSelect {
public:
    Kind kind() const override { return Kind::Any; }
    bool answers(Operation operation) const override;
    void share() override;
    void trash() override;
    void move() override;
    void validate() override { quit(); }
};

}  // namespace lumigra::library
