#pragma once

// A key press as the window host makes one: a HID key code, the characters it types
// and the modifier flags.

#include "platform/view/input/KeyInput.h"

#include <cstdint>
#include <string>

namespace lumigra::testing {

inline platform::KeyPress key(std::uint32_t code, std::string characters = {}, unsigned modifiers = 0) {
    platform::KeyPress press;
    press.keyCode = code;
    press.characters = press.charactersIgnoringModifiers = std::move(characters);
    press.modifierFlags = modifiers;
    return press;
}

}  // namespace lumigra::testing
