#pragma once

// Every stroke becomes one straight segment (the engine draws it so).

#include "rulers/model/Ruler.h"

namespace lumigra {

class StraightLineRuler : public Ruler {
public:
    void setup() override {}
    void applySettingsToCanvas(EngineCanvas* canvas) override;
    bool presentHelpOnAppearance() const override { return true; }
};

}  // namespace lumigra
