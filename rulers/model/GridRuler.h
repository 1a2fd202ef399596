#pragma once

// Strokes snap to a grid of `size` points and lock to its axes.

#include "rulers/model/Ruler.h"

#include <cstdint>

namespace lumigra {

class GridRuler : public Ruler {
public:
    static constexpr int64_t kMinimumSize = 2, kMaximumSize = 20;
    int64_t size() const { return size_; }
    void setSize(int64_t size) { size_ = size; }

    void setup() override { size_ = 8; }
    void applySettingsToCanvas(EngineCanvas* canvas) override;
    std::optional<std::string> optionsTitle() const override { return "Grid Options"; }
    std::optional<std::string> optionsImage() const override { return "lm20.slider.v"; }

private:
    int64_t size_ = 8;
};

}  // namespace lumigra
