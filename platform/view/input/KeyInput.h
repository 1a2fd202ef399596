#pragma once

// Keyboard input: presses carry the platform's HID usage codes; key commands match an
// input string and modifier flags and run a callback. Ctrl on Linux plays the part of
// the Command key.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace lumigra::platform {

enum KeyModifierFlags : unsigned {
    KeyModifierAlphaShift = 1u << 16,
    KeyModifierShift = 1u << 17,
    KeyModifierControl = 1u << 18,
    KeyModifierAlternate = 1u << 19,
    KeyModifierCommand = 1u << 20,
    KeyModifierNumericPad = 1u << 21,
};

// Special inputs of key commands.
inline const std::string KeyInputEscape = "\x1b";
inline const std::string KeyInputUpArrow = "UIKeyInputUpArrow";
inline const std::string KeyInputDownArrow = "UIKeyInputDownArrow";
inline const std::string KeyInputLeftArrow = "UIKeyInputLeftArrow";
inline const std::string KeyInputRightArrow = "UIKeyInputRightArrow";

struct KeyPress {
    enum class Phase { Began, Ended, Cancelled } phase = Phase::Began;
    std::uint32_t keyCode = 0;         // HID usage (keyboard page)
    std::string characters;            // with modifiers applied
    std::string charactersIgnoringModifiers;
    unsigned modifierFlags = 0;
    double timestamp = 0;
};

class KeyCommand {
public:
    static std::shared_ptr<KeyCommand> create(std::string input, unsigned modifierFlags,
                                              std::function<void(KeyCommand&)> action, std::string title = {}) {
        auto c = std::make_shared<KeyCommand>();
        c->input = std::move(input);
        c->modifierFlags = modifierFlags;
        c->action = std::move(action);
        c->title = std::move(title);
        return c;
    }
    std::string input;
    unsigned modifierFlags = 0;
    std::string title;  // shown in the shortcut overview when not empty
    std::string discoverabilityTitle;
    bool wantsPriorityOverSystemBehavior = false;
    std::function<void(KeyCommand&)> action;

    bool matches(const KeyPress& press) const;
};

// HID usage code of a Qt key (Qt::Key value); 0 when it has none.
std::uint32_t hidUsageForQtKey(int qtKey);
// The key command input string for a press (arrows and escape get their names).
std::string keyCommandInputFor(const KeyPress& press);

}  // namespace lumigra::platform
