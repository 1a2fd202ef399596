#pragma once

// The shape fill case: its elements are the shapes of the built-in "Shapes" list.

#include "canvas/tools/ToolCase.h"

namespace lumigra {

class ShapeCase : public FillCase {
public:
    static std::shared_ptr<ShapeCase> make();
    void setupFillToolCase() override;
};

}  // namespace lumigra
