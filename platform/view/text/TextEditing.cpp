/*
 * Edits a text buffer whose selection is stored as an anchor and a caret, both counted in UTF-16
 * units. Typed keys, committed input-method text and pasted text go through insertText, deletions
 * straight to replaceSelection, which changes the buffer, collapses the selection and calls
 * onChange. Text still being composed is held in marked_, outside the buffer.
 */
#include "platform/view/text/TextEditing.h"

#include "platform/pasteboard/Pasteboard.h"

#include <algorithm>

namespace lumigra::platform {

namespace {
// HID usages of the editing keys.
constexpr std::uint32_t kReturn = 0x28, kBackspace = 0x2A, kTab = 0x2B, kDeleteForward = 0x4C, kRight = 0x4F,
                        kLeft = 0x50, kHome = 0x4A, kEnd = 0x4D, kEscape = 0x29;
constexpr std::uint32_t kA = 0x04, kC = 0x06, kV = 0x19, kX = 0x1B;
}  // namespace

// Puts the caret at the end and, unlike the edits, doesn't call onChange.
void TextEditing::setText(const QString& text) {
    text_ = text;
    anchor_ = caret_ = int(text_.size());
    marked_.clear();
}

// The caret may lie before the anchor: anchor 5 and caret 2 give location 2, length 3.
TextRange TextEditing::selectedRange() const {
    return {std::min(anchor_, caret_), std::abs(caret_ - anchor_)};
}

void TextEditing::setSelectedRange(TextRange range) {
    const int size = int(text_.size());
    anchor_ = std::clamp(range.location, 0, size);
    // Clamps to the text: with 5 units, location 3 and length 10 select 3 to 5. The anchor as
    // lower bound keeps the caret from landing before it.
    caret_ = std::clamp(range.location + std::max(0, range.length), anchor_, size);
}

void TextEditing::replaceSelection(const QString& with) {
    auto range = selectedRange();
    text_.replace(range.location, range.length, with);
    anchor_ = caret_ = range.location + int(with.size());
    if (onChange) onChange();
}

void TextEditing::insertText(const QString& text) {
    marked_.clear();
    replaceSelection(text);
}

void TextEditing::deleteBackward() {
    if (anchor_ == caret_) {
        if (caret_ == 0) return;
        // A surrogate pair goes as one character.
        const int step = caret_ >= 2 && text_[caret_ - 1].isLowSurrogate() && text_[caret_ - 2].isHighSurrogate() ? 2 : 1;
        // With nothing selected, the character before the caret is selected first, so both cases
        // end in the same replacement.
        anchor_ = caret_ - step;
    }
    replaceSelection({});
}

void TextEditing::deleteForward() {
    if (anchor_ == caret_) {
        if (caret_ >= int(text_.size())) return;
        const int step = text_[caret_].isHighSurrogate() && caret_ + 1 < int(text_.size()) ? 2 : 1;
        anchor_ = caret_ + step;
    }
    replaceSelection({});
}

void TextEditing::moveCaret(int position, bool extend) {
    caret_ = std::clamp(position, 0, int(text_.size()));
    // Leaving the anchor in place is what makes Shift with a movement key grow or shrink the
    // selection.
    if (!extend) anchor_ = caret_;
}

void TextEditing::copy() const {
    auto range = selectedRange();
    // An empty selection leaves the clipboard's content alone.
    if (range.length == 0) return;
    Pasteboard::generalPasteboard().setString(text_.mid(range.location, range.length));
}

void TextEditing::cut() {
    if (selectedRange().length == 0) return;
    copy();
    replaceSelection({});
}

void TextEditing::paste() {
    const QString text = Pasteboard::generalPasteboard().string();
    if (!text.isEmpty()) insertText(text);
}

void TextEditing::applyComposition(const QString& preedit, const QString& commit, int replacementStart,
                                   int replacementLength) {
    if (replacementLength > 0) {
        // The start is relative to the caret: caret 5, start -2 and length 2 replace units 3 to 5.
        const int from = std::clamp(caret_ + replacementStart, 0, int(text_.size()));
        setSelectedRange({from, replacementLength});
    }
    // Also runs with an empty commit when a range is to be replaced, which then simply deletes it.
    if (!commit.isEmpty() || replacementLength > 0) insertText(commit);
    // Must follow insertText, which clears marked_.
    marked_ = preedit;
    if (onChange) onChange();
}

// Returns true when the key was used up here; false leaves it to the caller.
bool TextEditing::handleKey(const KeyPress& press, bool multiline) {
    if (press.phase != KeyPress::Phase::Began) return false;
    const bool command = press.modifierFlags & KeyModifierCommand;
    const bool shift = press.modifierFlags & KeyModifierShift;
    auto range = selectedRange();
    if (command) {
        switch (press.keyCode) {
        case kA: selectAll(); return true;
        case kC: copy(); return true;
        case kX: cut(); return true;
        case kV: paste(); return true;
        default: return false;
        }
    }
    switch (press.keyCode) {
    case kBackspace: deleteBackward(); return true;
    case kDeleteForward: deleteForward(); return true;
    case kLeft:
        // Without Shift, an arrow collapses a selection to its edge: for 2 to 6, Left goes to 2
        // and Right to 6.
        moveCaret(shift || range.length == 0 ? caret_ - 1 : range.location, shift);
        return true;
    case kRight:
        moveCaret(shift || range.length == 0 ? caret_ + 1 : range.location + range.length, shift);
        return true;
    case kHome: moveCaret(0, shift); return true;
    case kEnd: moveCaret(int(text_.size()), shift); return true;
    case kReturn:
        if (multiline) insertText(QStringLiteral("\n"));
        else if (onReturn) onReturn();
        return true;
    case kEscape:
    case kTab: return false;
    default: break;
    }
    auto characters = QString::fromStdString(press.characters);
    // Keys that yield no printable character, such as function keys, insert nothing.
    if (characters.isEmpty() || !characters[0].isPrint()) return false;
    insertText(characters);
    return true;
}

}  // namespace lumigra::platform
