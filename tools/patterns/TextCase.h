#pragma once

// The text fill case: its elements are the fonts of the built-in "Texts" list.

#include "canvas/tools/ToolCase.h"

namespace lumigra {

class TextCase : public FillCase {
public:
    static std::shared_ptr<TextCase> make();
    void setupFillToolCase() override;
};

}  // namespace lumigra
