#pragma once

// How a key press was held for the library's screens: alone, with Ctrl (the desktop's
// stand-in for the tablet's Command key, either of which counts), or with anything else
// (Alt, Shift, or Ctrl with another), which the screens leave alone.

#include "platform/view/input/KeyInput.h"

namespace lumigra::library {

enum class KeyChord { Plain, Command, Other };

inline KeyChord keyChordOf(const platform::KeyPress& press) {
    const unsigned command = platform::KeyModifierCommand | platform::KeyModifierControl;
    const unsigned modifiers =
        press.modifierFlags & (command | platform::KeyModifierAlternate | platform::KeyModifierShift);
    if (modifiers == 0) return KeyChord::Plain;
    return (modifiers & ~command) == 0 ? KeyChord::Command : KeyChord::Other;
}

}  // namespace lumigra::library
