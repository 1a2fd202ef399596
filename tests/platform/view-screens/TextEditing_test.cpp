/*
 * Feeds key presses to a bare TextEditing, with no view or window, and reads back its text and
 * selected range. A table covers caret and selection keys, and separate tests cover Return and the
 * clipboard. Only the clipboard test needs a running Qt application, because the others touch
 * nothing outside the object.
 */
#include "platform/view/text/TextEditing.h"
#include "tests/common/QtApplication.h"
#include "tests/common/KeyPresses.h"

#include <QClipboard>
#include <QGuiApplication>
#include <gtest/gtest.h>

using namespace lumigra::platform;

namespace {

using lumigra::testing::key;

constexpr std::uint32_t kBackspace = 0x2A, kDelete = 0x4C, kLeft = 0x50, kRight = 0x4F, kHome = 0x4A, kEnd = 0x4D;

}  // namespace

TEST(TextEditing, KeysEditAroundTheCaretAndSelection) {
    // A TextRange is a location and a length, and length 0 means a caret. In the first case {1, 3}
    // covers "ell" of "hello", so typing "a" gives "hao" with the caret at 2.
    struct Case {
        const char* name;
        QString start;
        TextRange selection;
        std::vector<KeyPress> keys;
        QString text;
        TextRange after;
    };
    // The length is 3, so the caret starts at {3, 0}. Backspace must remove units 1 and 2
    // together; taking one would leave half a surrogate pair.
    const QString smile = QString::fromUtf8("a\xF0\x9F\x98\x80");  // "a" and one emoji (two UTF-16 units)
    for (auto& c : std::vector<Case>{
             {"typing replaces the selection", "hello", {1, 3}, {key(0x04, "a")}, "hao", {2, 0}},
             {"backspace at the start does nothing", "abc", {0, 0}, {key(kBackspace)}, "abc", {0, 0}},
             {"backspace removes a whole emoji", smile, {3, 0}, {key(kBackspace)}, "a", {1, 0}},
             {"forward delete", "abc", {1, 0}, {key(kDelete)}, "ac", {1, 0}},
             {"shift-arrows extend from the anchor", "abcd", {1, 0},
              {key(kRight, {}, KeyModifierShift), key(kRight, {}, KeyModifierShift)}, "abcd", {1, 2}},
             {"an arrow collapses a selection to its edge", "abcd", {1, 2}, {key(kLeft)}, "abcd", {1, 0}},
             {"home and end", "abcd", {2, 0}, {key(kHome, {}, KeyModifierShift)}, "abcd", {0, 2}},
             {"end then type", "ab", {0, 0}, {key(kEnd), key(0x06, "c")}, "abc", {3, 0}},
             {"command-A selects all", "abc", {1, 0}, {key(0x04, "a", KeyModifierCommand)}, "abc", {0, 3}},
         }) {
        // All cases share the checks below, so a failure needs the name to show which one broke.
        SCOPED_TRACE(c.name);
        // A new object for each case keeps a selection anchor from carrying over to the next.
        TextEditing editing;
        editing.setText(c.start);
        editing.setSelectedRange(c.selection);
        for (auto& k : c.keys) editing.handleKey(k, false);
        EXPECT_EQ(editing.text(), c.text);
        EXPECT_EQ(editing.selectedRange(), c.after);
    }
}

TEST(TextEditing, ReturnEndsOneLineAndBreaksManyLines) {
    TextEditing editing;
    int returns = 0;
    editing.onReturn = [&] { ++returns; };
    editing.setText("ab");
    editing.handleKey(key(0x28, "\r"), false);
    EXPECT_EQ(returns, 1);
    EXPECT_EQ(editing.text(), "ab");
    // The flag allows several lines. The key carries "\r" but the text stores "\n", added at the
    // end because setText left the caret there.
    editing.handleKey(key(0x28, "\r"), true);
    EXPECT_EQ(editing.text(), "ab\n");
}

TEST(TextEditing, CutCopyAndPasteGoThroughTheSystemClipboard) {
    lumigra::testing::ensureQtApplication();
    TextEditing editing;
    editing.setText("drawing one");
    // Covers "drawing" without the space, which therefore stays at the front of the remaining
    // text.
    editing.setSelectedRange({0, 7});
    editing.handleKey(key(0x1B, "x", KeyModifierCommand), false);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "drawing");
    EXPECT_EQ(editing.text(), " one");
    editing.moveCaret(4, false);
    editing.handleKey(key(0x19, "v", KeyModifierCommand), false);
    EXPECT_EQ(editing.text(), " onedrawing");
    // Copying nothing leaves the clipboard as it was.
    editing.setSelectedRange({2, 0});
    editing.handleKey(key(0x06, "c", KeyModifierCommand), false);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "drawing");
}
