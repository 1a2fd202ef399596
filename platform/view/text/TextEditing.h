#pragma once

// The editing state shared by single- and multi-line text input: the text, a selection
// (caret when empty) in UTF-16 positions, and the edits keys and the clipboard make.
// Kept apart from drawing so it can be tested on its own.

#include "platform/view/input/KeyInput.h"

#include <QString>
#include <functional>

namespace lumigra::platform {

struct TextRange {
    int location = 0;
    int length = 0;
    bool operator==(const TextRange&) const = default;
};

class TextEditing {
public:
    const QString& text() const { return text_; }
    // Replaces the text and puts the caret at its end.
    void setText(const QString& text);
    TextRange selectedRange() const;
    // Clamped to the text; `anchor` stays where the selection started.
    void setSelectedRange(TextRange range);
    void selectAll() { setSelectedRange({0, int(text_.size())}); }

    // Replaces the selection by `text` and leaves the caret after it.
    void insertText(const QString& text);
    void deleteBackward();
    void deleteForward();
    // Caret moves; with `extend` the selection grows from its anchor.
    void moveCaret(int position, bool extend);
    int caret() const { return caret_; }

    // Text being composed by an input method: shown in place, replaced by the commit.
    void setMarkedText(const QString& text) { marked_ = text; }
    const QString& markedText() const { return marked_; }
    // An input method's step: `commit` replaces the selection (or, with a replacement
    // length, the text that many characters from `replacementStart` relative to the
    // caret), then `preedit` becomes the marked text.
    void applyComposition(const QString& preedit, const QString& commit, int replacementStart = 0,
                          int replacementLength = 0);

    void copy() const;
    void cut();
    void paste();

    // Handles an editing key (characters, deletion, arrows, home/end, Command-A/C/X/V);
    // `multiline` makes Return insert a line break. Returns whether it was an edit key.
    bool handleKey(const KeyPress& press, bool multiline);
    std::function<void()> onReturn;
    // Told after every change of the text.
    std::function<void()> onChange;

private:
    void replaceSelection(const QString& with);
    QString text_, marked_;
    int anchor_ = 0, caret_ = 0;
};

}  // namespace lumigra::platform
