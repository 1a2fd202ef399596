#pragma once

// Mirrors every stroke about 1 to 4 axes through the paper's centre (2 to 8 copies).

#include "rulers/model/Ruler.h"

#include <cstdint>

namespace lumigra {

class SymmetryRuler : public Ruler {
public:
    int64_t axisCount() const { return axisCount_; }
    void setAxisCount(int64_t count) { axisCount_ = count; }

    void setup() override { axisCount_ = 1; }
    void applySettingsToCanvas(EngineCanvas* canvas) override;
    std::optional<std::string> optionsTitle() const override { return "Symmetry Options"; }
    std::optional<std::string> optionsImage() const override { return "lm20.slider.v"; }
    bool presentOptionsOnAppearance() const override { return true; }

private:
    int64_t axisCount_ = 1;
};

}  // namespace lumigra
