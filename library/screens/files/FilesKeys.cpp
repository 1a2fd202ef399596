#include "library/screens/files/FilesKeys.h"

#include "library/screens/common/KeyChord.h"

#include <algorithm>

namespace lumigra::library {

FilesKey filesKeyForPress(const platform::KeyPress& press) {
    const KeyChord chord = keyChordOf(press);
    if (chord == KeyChord::Command) {
        switch (press.keyCode) {
        case 0x04: return FilesKey::SelectAll;  // A
        case 0x07: return FilesKey::Duplicate;  // D
        case 0x1A: return FilesKey::Close;      // W
        case 0x11: return FilesKey::NewFile;    // N
        case 0x36: return FilesKey::CustomizePaper;  // comma
        default: return FilesKey::None;
        }
    }
    if (chord != KeyChord::Plain) return FilesKey::None;
    switch (press.keyCode) {
    case 0x50: return FilesKey::Left;
    case 0x4F: return FilesKey::Right;
    case 0x52: return FilesKey::Up;
    case 0x51: return FilesKey::Down;
    case 0x28:
    case 0x58: return FilesKey::Open;
    case 0x4C:
    case 0x2A: return FilesKey::Delete;
    case 0x3B: return FilesKey::Rename;  // F2
    case 0x29: return FilesKey::Escape;
    case 0x2C: return FilesKey::Toggle;  // Space
    case 0x4B: return FilesKey::PageUp;
    case 0x4E: return FilesKey::PageDown;
    case 0x4A: return FilesKey::Home;
    case 0x4D: return FilesKey::End;
    default: return FilesKey::None;
    }
}

std::optional<std::size_t> movedFocus(std::optional<std::size_t> focus, FilesKey key, std::size_t count,
                                      std::size_t columns) {
    if (count == 0) return std::nullopt;
    if (!focus) return std::size_t(0);
    const std::size_t at = std::min(*focus, count - 1);
    columns = std::max<std::size_t>(1, columns);
    switch (key) {
    case FilesKey::Left: return at == 0 ? at : at - 1;
    case FilesKey::Right: return std::min(at + 1, count - 1);
    case FilesKey::Up: return at >= columns ? at - columns : at;
    case FilesKey::Down: return at + columns < count ? at + columns : at;
    default: return at;
    }
}

}  // namespace lumigra::library
