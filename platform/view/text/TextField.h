#pragma once

// A one-line text input drawn with QTextLayout: text or a placeholder, a caret and a
// selection, editing keys and the clipboard (TextEditing), a tap that starts editing
// and places the caret, and text composed by an input method shown in place.

#include "platform/view/controls/Control.h"
#include "platform/view/controls/Label.h"
#include "platform/view/text/TextEditing.h"
#include "platform/view/text/TextInputClient.h"

#include <QFont>
#include <functional>
#include <string>

namespace lumigra::platform {

enum class TextBorderStyle { None, Line, Bezel, RoundedRect };
enum class KeyboardType { Default, NumberPad, DecimalPad, URL, EmailAddress };

class TextField : public Control, public TextInputClient {
public:
    static std::shared_ptr<TextField> create() { return View::make<TextField>(); }

    std::string text() const { return editing_.text().toStdString(); }
    void setText(const std::string& text);
    std::string placeholder;
    QFont font() const { return font_; }
    void setFont(const QFont& font) { font_ = font; invalidateIntrinsicContentSize(); setNeedsDisplay(); }
    ViewColor textColor = ViewColor::black();
    TextBorderStyle borderStyle = TextBorderStyle::None;
    KeyboardType keyboardType = KeyboardType::Default;
    bool secureTextEntry = false;

    TextRange selectedRange() const { return editing_.selectedRange(); }
    void setSelectedRange(TextRange range) { editing_.setSelectedRange(range); setNeedsDisplay(); }
    TextEditing& editing() { return editing_; }

    bool isEditing() const { return isFirstResponder(); }
    // Becomes the first responder and tells the delegate hooks.
    bool beginEditing();
    void endEditing();

    // Delegate hooks.
    std::function<void(TextField&)> didBeginEditing;
    std::function<void(TextField&)> didEndEditing;
    std::function<bool(TextField&)> shouldReturn;
    std::function<void(TextField&)> editingChanged;

    // The caret position nearest a point in the field's coordinates.
    int positionAtPoint(Point point) const;
    Rect caretRect() const;

    TextEditing& textEditing() override { return editing_; }
    Rect caretRectInWindow() const override { return convertRectTo(caretRect(), nullptr); }
    void textInputDidChange() override { setNeedsDisplay(); }

    bool canBecomeFirstResponder() const override { return isEnabled(); }
    bool pressesBegan(const std::vector<KeyPress>& presses) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    Size intrinsicContentSize() const override;
    void draw(QPainter& painter, const Rect& rect) override;

protected:
    TextField();
    friend class View;

private:
    QString shownText() const;
    double textInset() const { return borderStyle == TextBorderStyle::None ? 0 : 7; }
    TextEditing editing_;
    QFont font_;
};

}  // namespace lumigra::platform
