/*
 * Gives responders their default behaviour. Touches go to the next responder until an override
 * keeps them or the chain ends, while presses are just reported as unhandled. First responder
 * status is not stored here: the window holds it, and these methods look that window up on each
 * call.
 */
#include "platform/view/core/Responder.h"

#include "platform/view/core/View.h"
#include "platform/view/core/Window.h"
#include "platform/view/controllers/ViewController.h"

namespace lumigra::platform {

// Unhandled touches travel up the chain, as the platform does.
void Responder::touchesBegan(const TouchSet& t, const Event& e) { if (auto n = nextResponder()) n->touchesBegan(t, e); }
void Responder::touchesMoved(const TouchSet& t, const Event& e) { if (auto n = nextResponder()) n->touchesMoved(t, e); }
void Responder::touchesEnded(const TouchSet& t, const Event& e) { if (auto n = nextResponder()) n->touchesEnded(t, e); }
void Responder::touchesCancelled(const TouchSet& t, const Event& e) {
    if (auto n = nextResponder()) n->touchesCancelled(t, e);
}

bool Responder::pressesBegan(const std::vector<KeyPress>&) { return false; }
bool Responder::pressesEnded(const std::vector<KeyPress>&) { return false; }

namespace {
// A view outside a window yields null, so it cannot become first responder. A controller whose
// view is not loaded falls through to the key window.
std::shared_ptr<Window> windowOf(Responder* r) {
    if (auto v = dynamic_cast<View*>(r)) return v->window();
    if (auto c = dynamic_cast<ViewController*>(r); c && c->isViewLoaded()) return c->view()->window();
    return Window::keyWindow();
}
}  // namespace

bool Responder::becomeFirstResponder() {
    if (!canBecomeFirstResponder()) return false;
    auto w = windowOf(this);
    if (!w) return false;
    w->setFirstResponder(std::static_pointer_cast<Responder>(shared_from_this()));
    return true;
}

bool Responder::resignFirstResponder() {
    auto w = windowOf(this);
    // The check keeps a responder that is not the first one from clearing another's status.
    if (w && w->firstResponder().get() == this) w->setFirstResponder(nullptr);
    return true;
}

bool Responder::isFirstResponder() const {
    auto w = windowOf(const_cast<Responder*>(this));
    return w && w->firstResponder().get() == this;
}

}  // namespace lumigra::platform
