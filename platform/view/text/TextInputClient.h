#pragma once

// A view that takes text: the window host hands it input-method composition (the
// preedit shown in place, then the committed text) and asks it where the caret is so
// the input method's candidate window opens beside it.

#include "platform/graphics/Geometry.h"
#include "platform/view/text/TextEditing.h"

namespace lumigra::platform {

class TextInputClient {
public:
    virtual ~TextInputClient() = default;
    virtual TextEditing& textEditing() = 0;
    // The caret (or the end of the marked text) in window coordinates.
    virtual Rect caretRectInWindow() const = 0;
    // Called after the host changed the text or the marked text.
    virtual void textInputDidChange() = 0;
};

}  // namespace lumigra::platform
