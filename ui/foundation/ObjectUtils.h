#pragma once

// Object runtime services of the toolkit: the exception every abstract method raises,
// device variants that pick a phone-like or tablet-like behaviour and switch it in place
// when the display changes, and blocking continuations that let synchronous code wait
// for a callback.

#include "platform/foundation/DisplayTraits.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/Log.h"

#include <functional>
#include <memory>
#include <string>

namespace lumigra {

// "Method Not Implemented", with the reason naming the class that declares the abstract
// method and the method. Built, not thrown.
platform::Exception methodNotImplementedException(const std::string& className, const std::string& method);

// What an abstract method's body does.
[[noreturn]] void raiseMethodNotImplemented(const std::string& className, const std::string& method);

// A class cluster in composition form: the object keeps its state and holds one
// behaviour object, the vertical (phone-like) or the horizontal (tablet-like) variant,
// chosen when it is made and switched by changeIfNeeded() when the display changes.
// A variant made directly (fixed) has no pair and never switches.
template <class Behaviour>
class DeviceVariant {
public:
    using Factory = std::function<std::unique_ptr<Behaviour>()>;

    DeviceVariant(std::string verticalClass, Factory vertical, std::string horizontalClass, Factory horizontal,
                  std::function<bool()> isVertical = &platform::DisplayTraits::isVerticalDisplay)
        : verticalClass_(std::move(verticalClass)), horizontalClass_(std::move(horizontalClass)),
          makeVertical_(std::move(vertical)), makeHorizontal_(std::move(horizontal)), isVertical_(std::move(isVertical)) {
        choose(isVertical_());
    }

    static DeviceVariant fixed(std::string className, Factory make) {
        return DeviceVariant(std::move(className), std::move(make));
    }

    Behaviour& operator*() const { return *behaviour_; }
    Behaviour* operator->() const { return behaviour_.get(); }
    Behaviour* get() const { return behaviour_.get(); }

    // The class names of the pair; empty for a fixed variant.
    const std::string& verticalClass() const { return verticalClass_; }
    const std::string& horizontalClass() const { return horizontalClass_; }
    const std::string& currentClass() const { return current_; }

    // Switches to the variant that suits the display now; answers whether it switched.
    bool changeIfNeeded() {
        if (!makeVertical_ || !makeHorizontal_) return false;
        bool vertical = isVertical_();
        const std::string& wanted = vertical ? verticalClass_ : horizontalClass_;
        if (wanted == current_) return false;
        choose(vertical);
        return true;
    }

private:
    DeviceVariant(std::string className, Factory make) : current_(std::move(className)), behaviour_(make()) {}

    void choose(bool vertical) {
        behaviour_ = vertical ? makeVertical_() : makeHorizontal_();
        current_ = vertical ? verticalClass_ : horizontalClass_;
    }

    std::string verticalClass_, horizontalClass_, current_;
    Factory makeVertical_, makeHorizontal_;
    std::function<bool()> isVertical_;
    std::unique_ptr<Behaviour> behaviour_;
};

}  // namespace lumigra
