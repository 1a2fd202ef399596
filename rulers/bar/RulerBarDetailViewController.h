#pragma once

// The detail form of the ruler bar for one ruler: Help, the ruler's options and
// "Change Ruler", which turns rulers off and brings back the list.

#include "rulers/bar/RulerBarViewController.h"

namespace lumigra {

class RulerBarDetailViewController : public RulerBarViewController {
public:
    static std::shared_ptr<RulerBarDetailViewController> detailViewController(const std::string& identifier);
    const std::shared_ptr<Ruler>& ruler() const { return ruler_; }
    bool isReducible() const override { return true; }
    double rulerBarWidth() const override { return 238; }
    void prepareForSourceView(const std::shared_ptr<platform::View>& sourceView, const platform::Rect& safeArea) override;
    void reload() override;
    void toggleOptions();
    void changeRuler();

protected:
    void populateStackView() override;

private:
    std::shared_ptr<Ruler> ruler_;
};

}  // namespace lumigra
