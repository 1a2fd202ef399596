#pragma once

// The list form of the ruler bar: one button per ruler, then Help. Tapping a ruler makes
// it current and brings up its overlay, its card or help, and on regular displays its
// detail bar and guide bar.

#include "rulers/bar/RulerBarViewController.h"

namespace lumigra {

class RulerBarListViewController : public RulerBarViewController {
public:
    static std::shared_ptr<RulerBarListViewController> listViewController();
    bool isReducible() const override { return false; }
    double rulerBarWidth() const override { return 171; }
    void prepareForSourceView(const std::shared_ptr<platform::View>& sourceView, const platform::Rect& safeArea) override;
    void chooseRuler(const std::shared_ptr<Ruler>& ruler);

protected:
    void populateStackView() override;
};

}  // namespace lumigra
