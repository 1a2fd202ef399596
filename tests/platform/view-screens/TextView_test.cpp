#include "platform/view/controls/Label.h"
#include "platform/view/host/WindowHost.h"
#include "platform/view/text/TextView.h"
#include "tests/common/ScreenFixture.h"
#include "tests/common/KeyPresses.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>

using namespace lumigra::platform;

namespace {

using lumigra::testing::key;
constexpr std::uint32_t kUp = 0x52, kDown = 0x51, kReturn = 0x28;

class TextViewTest : public lumigra::testing::ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        openWindow(Rect(0, 0, 400, 400));
        textView = TextView::create();
        textView->setFrame(Rect(20, 20, 200, 300));
        textView->setFont(systemFont(16));
        screen->view()->addSubview(textView);
    }
    void press(const KeyPress& k) { textView->pressesBegan({k}); }
    Point inWindow(Point p) const { return textView->convertPointTo(p, nullptr); }
    std::shared_ptr<TextView> textView;
};

}  // namespace

TEST_F(TextViewTest, LongTextWrapsAndArrowsMoveBetweenLinesKeepingTheColumn) {
    textView->setText("one two three four five six seven eight nine ten eleven twelve");
    EXPECT_GT(textView->numberOfLines(), 2);
    double oneLine = TextView::create()->sizeThatFits(Size(200, 0)).height;
    EXPECT_GT(textView->contentHeight(), oneLine * 2);

    ASSERT_TRUE(textView->beginEditing());
    textView->setSelectedRange({5, 0});  // inside "two", first line
    double column = textView->caretRect().origin.x;
    double firstLineY = textView->caretRect().origin.y;
    press(key(kDown));
    EXPECT_GT(textView->caretRect().origin.y, firstLineY);
    EXPECT_NEAR(textView->caretRect().origin.x, column, 12);
    const int below = textView->selectedRange().location;
    press(key(kUp, {}, KeyModifierShift));  // back up, selecting the line's worth
    EXPECT_EQ(textView->selectedRange(), (TextRange{5, below - 5}));
    press(key(kUp));
    press(key(kUp));  // on the first line: to the start
    EXPECT_EQ(textView->selectedRange(), (TextRange{0, 0}));
    press(key(kReturn, "\r"));
    EXPECT_EQ(textView->text().substr(0, 4), "\none");
}

TEST_F(TextViewTest, TapPlacesTheCaretDragSelectsAndTheClipboardCarriesTheSelection) {
    textView->setText("hello world");
    // The first tap starts editing; the next one places the caret where it lands.
    tap(inWindow(Point(100, 18)));
    EXPECT_TRUE(textView->isEditing());
    tap(inWindow(Point(6, 18)));
    EXPECT_EQ(textView->selectedRange(), (TextRange{0, 0}));
    tap(inWindow(Point(190, 18)));
    EXPECT_EQ(textView->selectedRange(), (TextRange{11, 0}));

    // A drag from the start of the text to the end of "hello" selects it.
    textView->setSelectedRange({5, 0});
    Rect helloEnd = textView->caretRect();
    touches->down(1, inWindow(Point(textView->textContainerInset.left, 18)));
    touches->move(1, inWindow(Point(helloEnd.origin.x, 18)));
    touches->up(1);
    EXPECT_EQ(textView->selectedRange(), (TextRange{0, 5}));
    press(key(0x06, "c", KeyModifierCommand));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "hello");
    textView->setSelectedRange({11, 0});
    press(key(0x19, "v", KeyModifierCommand));
    EXPECT_EQ(textView->text(), "hello worldhello");
}

TEST_F(TextViewTest, TheWindowHostFeedsInputMethodCompositionToTheFirstResponder) {
    WindowHost host(window);
    textView->setText("ab");
    ASSERT_TRUE(textView->beginEditing());
    textView->setSelectedRange({1, 0});

    QInputMethodQueryEvent query(Qt::ImEnabled | Qt::ImCursorRectangle | Qt::ImSurroundingText | Qt::ImCursorPosition);
    QCoreApplication::sendEvent(&host, &query);
    EXPECT_TRUE(query.value(Qt::ImEnabled).toBool());
    EXPECT_EQ(query.value(Qt::ImSurroundingText).toString(), "ab");
    EXPECT_EQ(query.value(Qt::ImCursorPosition).toInt(), 1);
    QRectF caret = query.value(Qt::ImCursorRectangle).toRectF();
    EXPECT_GT(caret.x(), 20);  // in window coordinates, inside the view
    EXPECT_GT(caret.y(), 20);

    // Composing shows the preedit in place without changing the text; committing
    // replaces it.
    double caretBefore = textView->caretRect().origin.x;
    QInputMethodEvent composing(QString::fromUtf8("ni"), {});
    QCoreApplication::sendEvent(&host, &composing);
    EXPECT_EQ(textView->text(), "ab");
    EXPECT_EQ(textView->textEditing().markedText(), "ni");
    EXPECT_GT(textView->caretRect().origin.x, caretBefore + 5);  // after the preedit
    QInputMethodEvent commit;
    commit.setCommitString(QString::fromUtf8("\u4f60"));
    QCoreApplication::sendEvent(&host, &commit);
    EXPECT_EQ(textView->text(), "a\u4f60b");
    EXPECT_TRUE(textView->textEditing().markedText().isEmpty());
    EXPECT_EQ(textView->selectedRange(), (TextRange{2, 0}));

    // A commit that replaces text before the caret (as an auto-correcting method does).
    QInputMethodEvent correct;
    correct.setCommitString("X", -2, 2);
    QCoreApplication::sendEvent(&host, &correct);
    EXPECT_EQ(textView->text(), "Xb");

    // Without a text responder the input method is told text input is off.
    textView->endEditing();
    QInputMethodQueryEvent off(Qt::ImEnabled);
    QCoreApplication::sendEvent(&host, &off);
    EXPECT_FALSE(off.value(Qt::ImEnabled).toBool());
}
