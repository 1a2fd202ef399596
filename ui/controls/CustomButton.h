#pragma once

// A button for interface files: raw titles per state, shown translated and optionally
// upper-cased, with hideable title and image and an optional underline.

#include "platform/view/controls/Button.h"

#include <map>
#include <optional>
#include <string>

namespace lumigra {

class CustomButton : public platform::Button {
public:
    static std::shared_ptr<CustomButton> create(platform::ButtonType type = platform::ButtonType::Custom);

    void setTitle(std::optional<std::string> title, unsigned state) override;
    // The raw title recorded for exactly that state (no fall-back to normal).
    std::optional<std::string> titleForState(unsigned state) const override;
    // What the button shows for the state.
    std::optional<std::string> localizedTitleForState(unsigned state) const;
    void reloadTitleForState(unsigned state);
    void reloadTitle();

    bool isLocalized() const { return localized_; }
    void setLocalized(bool localized);
    bool isCapitalized() const { return capitalized_; }
    void setCapitalized(bool capitalized);
    bool isTitleHidden() const { return titleHidden_; }
    void setTitleHidden(bool hidden);
    bool isImageHidden() const { return imageHidden_; }
    void setImageHidden(bool hidden);
    bool underlined = false;
    double underlineHeight = 1;
    std::optional<platform::ViewColor> underlineColor;

    void layoutSubviews() override;
    void draw(QPainter& painter, const platform::Rect& rect) override;

protected:
    explicit CustomButton(platform::ButtonType type = platform::ButtonType::Custom);
    void didCreate() override;
    // Records the platform title a state was given before the raw titles existed.
    void addDefaultTitleForState(unsigned state);

private:
    std::map<unsigned, std::string> titles_;
    bool localized_ = true, capitalized_ = false, titleHidden_ = false, imageHidden_ = false;
    bool ready_ = false;
    friend class platform::View;
};

}  // namespace lumigra
