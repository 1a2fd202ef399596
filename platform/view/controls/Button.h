#pragma once

// A push button: per-state titles, title colours and images (states without their own
// fall back to the normal state), an image and a title side by side with content,
// title and image insets, and an optional menu shown by a tap.

#include "platform/view/controls/Control.h"
#include "platform/view/controls/ImageView.h"
#include "platform/view/controls/Label.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace lumigra::platform {

struct Menu;

// One row of a menu: an action, or (with `submenu`) a row that opens a submenu.
struct MenuAction {
    std::string title;
    std::function<void()> handler;
    ViewImage image;
    enum class State { Off, On, Mixed } state = State::Off;  // On shows a check mark
    bool destructive = false;
    bool disabled = false;
    std::shared_ptr<Menu> submenu;
};

struct Menu {
    std::string title;
    std::vector<MenuAction> children;
    ViewImage image;
    // As a submenu: its rows shown in place, set off by separators.
    bool displayInline = false;
};

enum class ButtonType { Custom, System };

class Button : public Control {
public:
    static std::shared_ptr<Button> create(ButtonType type = ButtonType::System);

    ButtonType buttonType() const { return type_; }

    virtual void setTitle(std::optional<std::string> title, unsigned state);
    // The title of that state, or the normal state's when it has none.
    virtual std::optional<std::string> titleForState(unsigned state) const;
    std::optional<std::string> currentTitle() const { return titleForState(state()); }
    void setTitleColor(std::optional<ViewColor> color, unsigned state);
    ViewColor titleColorForState(unsigned state) const;
    ViewColor currentTitleColor() const { return titleColorForState(state()); }
    void setImage(const ViewImage& image, unsigned state);
    ViewImage imageForState(unsigned state) const;
    void setTitleUnderlined(bool underlined, unsigned state);

    const std::shared_ptr<Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ImageView>& imageView() const { return imageView_; }

    EdgeInsets contentEdgeInsets, titleEdgeInsets, imageEdgeInsets;
    void setContentEdgeInsets(const EdgeInsets& e) { contentEdgeInsets = e; invalidateIntrinsicContentSize(); setNeedsLayout(); }
    void setTitleEdgeInsets(const EdgeInsets& e) { titleEdgeInsets = e; setNeedsLayout(); }
    void setImageEdgeInsets(const EdgeInsets& e) { imageEdgeInsets = e; setNeedsLayout(); }

    // Menus.
    std::shared_ptr<Menu> menu;
    bool showsMenuAsPrimaryAction = false;
    bool isMenuPresented() const { return menuPresented_; }
    // Shows the menu beside the button over the nearest screen; closing (a choice or
    // a tap outside) calls menuDidClose.
    void presentMenu();
    void closeMenu();
    std::function<void(Button&)> onMenuPresented;
    virtual void menuDidClose() {}

    // A pointer (hover) effect name the host may show: "hover", "lift" or none.
    std::function<std::string(Button&)> pointerStyleProvider;
    bool pointerInteractionEnabled = false;

    Size intrinsicContentSize() const override;
    Size sizeThatFits(Size size) const override;
    void layoutSubviews() override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    // Told of every button whose touches end, before it handles them (the app's click).
    static std::function<void(Button&)>& touchesWillEndObserver();
    double baselineOffsetFromTop(bool last) const override;

protected:
    explicit Button(ButtonType type = ButtonType::System);
    void didCreate() override;
    void stateDidChange() override;
    void updateContent();

private:
    ButtonType type_;
    std::map<unsigned, std::string> titles_;
    std::map<unsigned, ViewColor> titleColors_;
    std::map<unsigned, ViewImage> images_;
    std::map<unsigned, bool> underlined_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<ImageView> imageView_;
    bool menuPresented_ = false;
    friend class View;
};

}  // namespace lumigra::platform
