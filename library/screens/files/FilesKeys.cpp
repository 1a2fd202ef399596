/*
 * Turns key presses into commands and works out where an arrow takes the focus and how far the
 * grid must scroll to show it. The functions keep no state: the caller holds the focus and passes
 * in the frames, counts and offsets. Focus can move by index in a regular grid or by the tiles'
 * actual places where rows are uneven.
 */
#include "library/screens/files/FilesKeys.h"

#include "library/screens/common/KeyChord.h"

#include <algorithm>
#include <cmath>

namespace lumigra::library {

// The codes are USB HID keyboard usages, which name a key's position rather than the character it
// types.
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
    // Arrows and the other single keys count only without modifiers; a chord that is neither
    // Command nor Plain does nothing.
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
    // A focus left over from a longer list is pulled back to the last tile: 9 of 4 tiles becomes
    // 3.
    const std::size_t at = std::min(*focus, count - 1);
    columns = std::max<std::size_t>(1, columns);
    switch (key) {
    case FilesKey::Left: return at == 0 ? at : at - 1;
    case FilesKey::Right: return std::min(at + 1, count - 1);
    case FilesKey::Up: return at >= columns ? at - columns : at;
    // With 7 tiles in 3 columns, Down from 3 gives 6, while Down from 4 would give 7 and so stays
    // at 4.
    case FilesKey::Down: return at + columns < count ? at + columns : at;
    default: return at;
    }
}

// Meant for the four arrows: any other key is treated as Down.
std::optional<std::size_t> neighbourTile(const std::vector<platform::Rect>& frames, std::size_t from, FilesKey key) {
    if (from >= frames.size()) return std::nullopt;
    const platform::Rect& at = frames[from];
    const bool along = key == FilesKey::Left || key == FilesKey::Right;
    std::optional<std::size_t> best;
    double bestScore = 0;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const platform::Rect& f = frames[i];
        if (i == from || f.size.width == 0 || f.size.height == 0) continue;
        double score = 0;
        if (along) {
            // Rows are told by vertical overlap, so tiles that merely touch edge to edge are not
            // in the same row.
            const bool sameRow = f.minY() < at.maxY() && f.maxY() > at.minY();
            const bool beyond = key == FilesKey::Left ? f.midX() < at.midX() : f.midX() > at.midX();
            if (!sameRow || !beyond) continue;
            score = std::abs(f.midX() - at.midX());
        } else {
            // Height counts four times as much as sideways distance: a tile 100 down and 300
            // across scores 700 and beats one 200 straight down, at 800.
            const bool beyond = key == FilesKey::Up ? f.maxY() <= at.minY() : f.minY() >= at.maxY();
            if (!beyond) continue;
            // The nearest row first, then the tile most nearly above or below.
            score = std::abs(f.midY() - at.midY()) * 4 + std::abs(f.midX() - at.midX());
        }
        // On equal scores the tile with the lower index stays.
        if (!best || score < bestScore) best = i, bestScore = score;
    }
    return best;
}

platform::Point offsetShowingTile(const platform::Rect& shown, const platform::Rect& tile, platform::Point lowest,
                                  platform::Point highest) {
    // Along one axis: a tile cut off at the start (or too big to show whole) comes to the
    // start, one cut off at the end comes just inside the end.
    auto fit = [](double at, double length, double from, double to, double lo, double hi) {
        // Starting from the present offset leaves a fully visible tile unscrolled. With 0 to 600
        // shown, a tile from 500 to 800 gives 800 - 600 = 200.
        double target = at;
        if (from < at || to - from > length) target = from;
        else if (to > at + length) target = to - length;
        // std::clamp needs its bounds in order; where the highest offset is below the lowest, the
        // lowest wins.
        return std::clamp(target, lo, std::max(lo, hi));
    };
    return {fit(shown.minX(), shown.width(), tile.minX(), tile.maxX(), lowest.x, highest.x),
            fit(shown.minY(), shown.height(), tile.minY(), tile.maxY(), lowest.y, highest.y)};
}

}  // namespace lumigra::library
