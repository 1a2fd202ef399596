#pragma once

// A button that accepts dragged items of the types its delegate names and hands them
// to the delegate: the library's share, delete and move buttons take drawings dragged
// from the grid this way. A local button only considers drags started in the app.

#include "platform/view/controls/Button.h"
#include "platform/view/dragdrop/DropInteraction.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lumigra {

class DropButton;

class DropButtonDelegate {
public:
    virtual ~DropButtonDelegate() = default;
    // nullopt: the button takes nothing.
    virtual std::optional<std::vector<std::string>> acceptableItemTypeIdentifiersForButton(DropButton& button) = 0;
    virtual void itemsDidDrop(DropButton& button, const platform::DragItems& items) = 0;
    virtual void itemsDidEnter(DropButton& button, const platform::DragItems& items) { (void)button, (void)items; }
    virtual void itemsDidExit(DropButton& button, const platform::DragItems& items) { (void)button, (void)items; }
};

class DropButton : public platform::Button {
public:
    // A system button keeps the look of the bar's other buttons (tinted titles).
    static std::shared_ptr<DropButton> create(platform::ButtonType type = platform::ButtonType::Custom);
    std::weak_ptr<DropButtonDelegate> delegate;
    bool isLocal() const { return local_; }
    void setLocal(bool local) { local_ = local; }

    // Adds the drop interaction (interface builders call it once).
    void awakeFromNib();
    std::shared_ptr<platform::DropInteraction> dropInteraction() const { return interaction_.lock(); }

    // The session's items (a local button: its in-app drag's items) that offer one of the
    // acceptable types; nullopt without acceptable types or, for a local button, for a
    // drag from another application.
    std::optional<platform::DragItems> itemsForSession(platform::DropSession& session);
    bool canHandleSession(platform::DropSession& session);

protected:
    explicit DropButton(platform::ButtonType type = platform::ButtonType::Custom) : Button(type) {}
    friend class platform::View;

private:
    bool local_ = false;
    std::weak_ptr<platform::DropInteraction> interaction_;
};

}  // namespace lumigra
