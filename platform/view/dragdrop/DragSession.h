#pragma once

// The objects of a drag: items (a typed provider and, inside the app, any local object),
// the drag session that a lift starts inside the app, and the drop session a drop
// target sees, whether the drag came from this app (it then links to the drag session)
// or from another application through the window system.

#include "platform/share/ItemProvider.h"
#include "platform/view/core/Object.h"
#include "platform/graphics/Geometry.h"

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace lumigra::platform {

class View;
class Window;

enum class DropOperation { Cancel = 0, Forbidden = 1, Copy = 2, Move = 3 };

struct DropProposal {
    DropOperation operation = DropOperation::Cancel;
    bool prefersFullSizePreview = false;
    bool isPrecise = false;
};

class DragItem : public Object {
public:
    static std::shared_ptr<DragItem> create(std::shared_ptr<ItemProvider> provider);
    const std::shared_ptr<ItemProvider>& itemProvider() const { return provider_; }
    // Anything the app wants to hand to its own drop targets; empty for outside drags.
    std::any localObject;
    // The view shown under the finger for this item; unset, a snapshot of the source.
    std::function<std::shared_ptr<View>()> previewProvider;

private:
    explicit DragItem(std::shared_ptr<ItemProvider> provider) : provider_(std::move(provider)) {}
    std::shared_ptr<ItemProvider> provider_;
};
using DragItems = std::vector<std::shared_ptr<DragItem>>;

// Where a session is now, for both kinds.
class DraggingInfo : public Object {
public:
    virtual DragItems items() const { return items_; }
    // The pointer in `view`'s coordinates.
    Point locationInView(const View* view) const;
    Point windowLocation() const { return location_; }
    std::shared_ptr<Window> window() const { return window_.lock(); }
    bool hasItemsConformingToTypeIdentifiers(const std::vector<std::string>& types) const;

    // Internal: the controller moves the session.
    void moveTo(const std::shared_ptr<Window>& window, Point windowLocation);

protected:
    DragItems items_;
    std::weak_ptr<Window> window_;
    Point location_;
};

class DragSession : public DraggingInfo {
public:
    static std::shared_ptr<DragSession> create();
    void addItems(const DragItems& items);
    std::any localContext;
    bool allowsMoveOperation = true;
    bool isRestrictedToDraggingApplication = false;
    std::shared_ptr<View> sourceView() const { return source_.lock(); }
    void setSourceView(const std::shared_ptr<View>& view) { source_ = view; }

private:
    DragSession() = default;
    std::weak_ptr<View> source_;
};

class DropSession : public DraggingInfo {
public:
    // A drop of a drag started in this app.
    static std::shared_ptr<DropSession> forLocalDrag(const std::shared_ptr<DragSession>& drag);
    // A drop from another application.
    static std::shared_ptr<DropSession> forExternalItems(DragItems items, bool allowsMove);
    // The drag session inside the app; null for a drag from another application.
    std::shared_ptr<DragSession> localDragSession() const { return local_.lock(); }
    // A local drop follows the drag's items, which may grow while it moves.
    DragItems items() const override;
    bool allowsMoveOperation() const;

private:
    DropSession() = default;
    std::weak_ptr<DragSession> local_;
    bool externalAllowsMove_ = false;
};

}  // namespace lumigra::platform
