#pragma once

// A multi-line text input drawn with QTextLayout: the text wraps at the view's width
// (inside `textContainerInset`), a tap places the caret, a drag selects, the arrow keys
// move through lines, and the editing keys and the clipboard come from TextEditing.
// Text composed by an input method is shown underlined in place until committed.

#include "platform/view/core/View.h"
#include "platform/view/text/TextEditing.h"
#include "platform/view/text/TextInputClient.h"

#include <QFont>
#include <QTextLayout>
#include <functional>
#include <memory>
#include <string>

namespace lumigra::platform {

class TextView : public View, public TextInputClient {
public:
    static std::shared_ptr<TextView> create() { return View::make<TextView>(); }

    std::string text() const { return editing_.text().toStdString(); }
    void setText(const std::string& text);
    QFont font() const { return font_; }
    void setFont(const QFont& font);
    ViewColor textColor = ViewColor::black();
    EdgeInsets textContainerInset{8, 5, 8, 5};
    bool editable = true;

    TextRange selectedRange() const { return editing_.selectedRange(); }
    void setSelectedRange(TextRange range);

    bool isEditing() const { return isFirstResponder(); }
    bool beginEditing();
    void endEditing();
    std::function<void(TextView&)> didBeginEditing;
    std::function<void(TextView&)> didEndEditing;
    std::function<void(TextView&)> didChange;

    // Caret position nearest a point in the view's coordinates.
    int positionAtPoint(Point point) const;
    // The caret's rectangle in the view's coordinates.
    Rect caretRect() const;
    int numberOfLines() const;
    // The height the text needs at the present width, insets included.
    double contentHeight() const;

    TextEditing& textEditing() override { return editing_; }
    Rect caretRectInWindow() const override;
    void textInputDidChange() override;

    bool canBecomeFirstResponder() const override { return editable; }
    bool pressesBegan(const std::vector<KeyPress>& presses) override;
    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    Size sizeThatFits(Size size) const override;
    void draw(QPainter& painter, const Rect& rect) override;

protected:
    TextView();
    friend class View;

private:
    // The text with the marked text in place, laid out at `width`.
    std::unique_ptr<QTextLayout> layout(double width) const;
    std::unique_ptr<QTextLayout> layout() const;
    // Moves the caret one line up or down, keeping its horizontal place.
    void moveVertically(int lines, bool extend);

    TextEditing editing_;
    QFont font_;
    int dragAnchor_ = -1;
    double preferredCaretX_ = -1;
};

}  // namespace lumigra::platform
