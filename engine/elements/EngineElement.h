#pragma once

// The shape every object a preset holds shares: brushes, filters and animators are
// engine elements. An element knows the canvas it is bound to; each family adds its
// operations as virtual functions whose default does nothing, so an operation a kind
// does not offer is simply skipped.
//
// Holders keep an element together with its kind's free operation (EngineHeld). The
// free operation is also how a holder recognises the kind: there is no kind field.

#include <cstddef>
#include <cstdint>
#include <utility>

struct EngineCanvas;
class EngineElement;

// One property change an animator hands to a target element. The distance is the stroke
// distance at which the value applies; the current kinds ignore it.
struct EnginePropertyChange {
    EngineElement* element = nullptr;
    const char* key = nullptr;
    float value = 0.0f;
    float distance = 0.0f;
};

// A kind's property setter: sets a named numeric property. Keys the kind does not list
// are ignored, and so is an element of another kind.
using EnginePropertySetter = void (*)(const EnginePropertyChange& change);

// A kind's free operation: releases the element with everything it owns.
using EngineElementFree = void (*)(EngineElement* element);

class EngineElement {
public:
    EngineElement() = default;
    EngineElement(const EngineElement&) = delete;
    EngineElement& operator=(const EngineElement&) = delete;
    virtual ~EngineElement() = default;

    EngineCanvas* canvas() const { return canvas_; }
    // Holders bind an element when they install it; holders of children pass the
    // canvas on, so a composite bound late still reaches every child.
    virtual void bindCanvas(EngineCanvas* canvas) { canvas_ = canvas; }

    // The property setter of this element's kind, or none when the kind has no
    // animatable properties.
    virtual EnginePropertySetter propertySetter() const { return nullptr; }

private:
    EngineCanvas* canvas_ = nullptr;
};

// An element with the free operation of its kind, as preset slots and composites hold them.
template <class Element>
struct EngineHeld {
    Element* element = nullptr;
    EngineElementFree free = nullptr;

    explicit operator bool() const { return element != nullptr; }
    bool isKind(EngineElementFree kindFree) const { return element != nullptr && free == kindFree; }

    // Frees the element through its stored free operation and empties the slot.
    void release()
    {
        Element* held = std::exchange(element, nullptr);
        EngineElementFree freeOperation = std::exchange(free, nullptr);
        if (held != nullptr && freeOperation != nullptr)
            freeOperation(held);
    }
};

// Whether the held element is of the kind whose free operation is given.
template <class Element>
bool elementIsKind(const EngineHeld<Element>& held, EngineElementFree kindFree)
{
    return held.isKind(kindFree);
}
