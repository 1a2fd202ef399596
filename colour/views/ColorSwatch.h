#pragma once

// One swatch of a colour list (colour bar and zen grid cells): shows a drawable over an
// optional background colour, with a mark at its corner — the remove mark while
// removable, the check mark while selected, none otherwise — and the pressed look of
// its drawable while highlighted. A long press asks to modify it: the menu opens when it
// has one, otherwise the modify handler runs.

#include "platform/view/core/View.h"
#include "ui/graphics/Drawable.h"

#include <functional>
#include <memory>
#include <optional>

namespace lumigra {

class ColorSwatch : public platform::View {
public:
    enum class Mark { none, remove, removeHighlighted, check };

    static std::shared_ptr<ColorSwatch> swatch();

    const std::optional<Drawable>& drawable() const { return drawable_; }
    void setDrawable(const Drawable& drawable);
    std::optional<platform::Color> swatchBackgroundColor;

    bool isRemovable() const { return removable_; }
    void setRemovable(bool removable);
    bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted);
    Mark mark() const;

    // A menu offered on a long press (it wins over the modify handler).
    std::function<void(ColorSwatch&)> presentMenu;
    std::function<void()> modifyHandler;
    // What a long press does once it has begun.
    void modify();

    void draw(QPainter& painter, const platform::Rect& rect) override;

protected:
    ColorSwatch() = default;
    void didCreate() override;
    friend class platform::View;

private:
    std::optional<Drawable> drawable_;
    bool removable_ = false, selected_ = false, highlighted_ = false;
};

}  // namespace lumigra
