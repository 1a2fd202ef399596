#pragma once

// The responder chain: views, view controllers and windows pass touches, presses and
// key commands on to their next responder until one handles them.

#include "platform/view/core/Object.h"

#include <memory>
#include <vector>

namespace lumigra::platform {

class Touch;
class Event;
class KeyPress;
class KeyCommand;

using TouchSet = std::vector<std::shared_ptr<Touch>>;

class Responder : public Object {
public:
    virtual std::shared_ptr<Responder> nextResponder() const { return nullptr; }

    virtual void touchesBegan(const TouchSet& touches, const Event& event);
    virtual void touchesMoved(const TouchSet& touches, const Event& event);
    virtual void touchesEnded(const TouchSet& touches, const Event& event);
    virtual void touchesCancelled(const TouchSet& touches, const Event& event);

    // Presses bubble up the chain until a responder handles them (returns true).
    virtual bool pressesBegan(const std::vector<KeyPress>& presses);
    virtual bool pressesEnded(const std::vector<KeyPress>& presses);

    // Key commands this responder offers; the window looks them up along the chain.
    virtual std::vector<std::shared_ptr<KeyCommand>> keyCommands() const { return {}; }

    virtual bool canBecomeFirstResponder() const { return false; }
    bool becomeFirstResponder();
    bool resignFirstResponder();
    bool isFirstResponder() const;
};

}  // namespace lumigra::platform
