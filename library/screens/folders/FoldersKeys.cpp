#include "library/screens/folders/FoldersKeys.h"

#include "library/screens/common/KeyChord.h"

namespace lumigra::library {

FoldersKey foldersKeyForPress(const platform::KeyPress& press, bool vertical) {
    const KeyChord chord = keyChordOf(press);
    if (chord == KeyChord::Command) {
        switch (press.keyCode) {
        case 0x11: return FoldersKey::NewFolder;  // N
        case 0x15: return FoldersKey::Rename;     // R
        case 0x36: return FoldersKey::Edit;       // comma
        case 0x2A:                                // Backspace
        case 0x4C: return FoldersKey::Delete;     // Delete
        default: return FoldersKey::None;
        }
    }
    if (chord != KeyChord::Plain) return FoldersKey::None;
    switch (press.keyCode) {
    case 0x50: return vertical ? FoldersKey::None : FoldersKey::Previous;  // Left
    case 0x4F: return vertical ? FoldersKey::None : FoldersKey::Next;      // Right
    case 0x52: return vertical ? FoldersKey::Previous : FoldersKey::None;  // Up
    case 0x51: return vertical ? FoldersKey::Next : FoldersKey::None;      // Down
    case 0x28:                               // Return
    case 0x58: return FoldersKey::Open;      // keypad Enter
    default: return FoldersKey::None;
    }
}

}  // namespace lumigra::library
