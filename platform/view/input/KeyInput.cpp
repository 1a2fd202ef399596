/*
 * Translates Qt keys to HID usage codes and decides whether a key press triggers a key command. A
 * press is first reduced to an input string, by key code for escape and the arrows and by its
 * characters otherwise, and that string is compared with the command's input. The codes tested
 * there must agree with those returned by the Qt table.
 */
#include "platform/view/input/KeyInput.h"

#include <QtCore/qnamespace.h>
#include <cctype>

namespace lumigra::platform {

namespace {
// Modifiers that must match exactly. Caps lock and numeric pad flags are left out, so Command+S
// still matches with caps lock on.
constexpr unsigned kCommandMask = KeyModifierShift | KeyModifierControl | KeyModifierAlternate | KeyModifierCommand;

std::string lowerKeyName(std::string s) {
    // The cast matters because tolower is undefined for negative char values, which bytes of
    // non-ASCII text can be.
    for (auto& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
}  // namespace

bool KeyCommand::matches(const KeyPress& press) const {
    if ((press.modifierFlags & kCommandMask) != (modifierFlags & kCommandMask)) return false;
    // Both sides are lowered, so a press giving "S" matches a command for "s"; Shift is told apart
    // by the flags alone.
    return lowerKeyName(keyCommandInputFor(press)) == lowerKeyName(input);
}

std::string keyCommandInputFor(const KeyPress& press) {
    switch (press.keyCode) {
    case 0x29: return KeyInputEscape;
    case 0x52: return KeyInputUpArrow;
    case 0x51: return KeyInputDownArrow;
    case 0x50: return KeyInputLeftArrow;
    case 0x4F: return KeyInputRightArrow;
    default: break;
    }
    return press.charactersIgnoringModifiers;
}

std::uint32_t hidUsageForQtKey(int key) {
    // Relies on Qt numbering these keys consecutively: Key_C is two after Key_A and gives 0x06.
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return 0x04 + std::uint32_t(key - Qt::Key_A);
    if (key >= Qt::Key_1 && key <= Qt::Key_9) return 0x1E + std::uint32_t(key - Qt::Key_1);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return 0x3A + std::uint32_t(key - Qt::Key_F1);
    switch (key) {
    // Zero follows nine in HID order (Key_9 gives 0x26) but precedes one in Qt, so it can't join
    // the range above.
    case Qt::Key_0: return 0x27;
    case Qt::Key_Return: return 0x28;
    // Qt's Enter is the keypad key, which has its own usage apart from Return.
    case Qt::Key_Enter: return 0x58;
    case Qt::Key_Escape: return 0x29;
    case Qt::Key_Backspace: return 0x2A;
    case Qt::Key_Tab: return 0x2B;
    case Qt::Key_Space: return 0x2C;
    case Qt::Key_Minus: return 0x2D;
    case Qt::Key_Equal: return 0x2E;
    case Qt::Key_BracketLeft: return 0x2F;
    case Qt::Key_BracketRight: return 0x30;
    case Qt::Key_Backslash: return 0x31;
    case Qt::Key_Semicolon: return 0x33;
    case Qt::Key_Apostrophe: return 0x34;
    case Qt::Key_QuoteLeft: return 0x35;
    case Qt::Key_Comma: return 0x36;
    case Qt::Key_Period: return 0x37;
    case Qt::Key_Slash: return 0x38;
    case Qt::Key_CapsLock: return 0x39;
    case Qt::Key_Delete: return 0x4C;
    case Qt::Key_Home: return 0x4A;
    case Qt::Key_End: return 0x4D;
    case Qt::Key_PageUp: return 0x4B;
    case Qt::Key_PageDown: return 0x4E;
    case Qt::Key_Right: return 0x4F;
    case Qt::Key_Left: return 0x50;
    case Qt::Key_Down: return 0x51;
    case Qt::Key_Up: return 0x52;
    case Qt::Key_Control: return 0xE3;  // Ctrl stands in for the Command key
    case Qt::Key_Shift: return 0xE1;
    case Qt::Key_Alt: return 0xE2;
    // The other half of the exchange: Meta takes the Control usage, so the two keys keep distinct
    // codes.
    case Qt::Key_Meta: return 0xE0;
    default: return 0;
    }
}

}  // namespace lumigra::platform
