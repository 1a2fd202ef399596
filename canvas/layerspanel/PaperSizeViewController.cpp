/*
 * Shows a PaperSizeEditor as five text fields and passes the confirmed size to a handler. The
 * editor holds the only real values: the end of editing in a field sends its text through commit
 * to the editor, and applySize then rewrites every field from it. OK and Cancel both end any open
 * edit first, OK to have it applied and Cancel to have it ignored. The factory fills in the editor
 * before the view loads, which loadView depends on.
 */
#include "canvas/layerspanel/PaperSizeViewController.h"

#include "platform/view/controls/Button.h"
#include "platform/view/presentation/PresentationController.h"
#include "ui/alerts/AlertUtils.h"
#include "ui/foundation/Localization.h"

namespace lumigra {

using Field = PaperSizeEditor::Field;
using platform::Rect;
using platform::View;

std::shared_ptr<PaperSizeViewController> PaperSizeViewController::paperSizeViewController(double width, double height,
                                                                                          double dpi, Handler handler) {
    // The editor must be in place before loadView runs, because that ends with applySize, which
    // reads it unchecked.
    auto screen = ViewController::make<PaperSizeViewController>();
    screen->editor_.emplace(width, height, dpi);
    screen->handler_ = std::move(handler);
    screen->preferredContentSize = {360, 300};
    screen->modalPresentationStyle = platform::ModalPresentationStyle::FormSheet;
    return screen;
}

void PaperSizeViewController::loadView() {
    auto root = View::make();
    root->setBackgroundColor(platform::ViewColor::white());
    std::weak_ptr<PaperSizeViewController> weak = self<PaperSizeViewController>();
    const std::pair<Field, const char*> rows[] = {{Field::pixelWidth, "Width (px)"},   {Field::pixelHeight, "Height (px)"},
                                                  {Field::unitWidth, "Width"},         {Field::unitHeight, "Height"},
                                                  {Field::resolution, "Resolution (dpi)"}};
    double y = 56;
    for (const auto& [field, title] : rows) {
        auto label = View::make<platform::Label>();
        label->setText(localizedValue(title));
        label->setFrame(Rect(20, y, 150, 32));
        root->addSubview(label);
        auto text = platform::TextField::create();
        text->setFrame(Rect(180, y, 150, 32));
        text->setBackgroundColor(platform::ViewColor::gray(0.94));
        // The callback needs its own copy of the field's identity, as the loop variable is gone
        // when editing ends.
        const Field which = field;
        std::shared_ptr<std::string> before = std::make_shared<std::string>();
        text->didBeginEditing = [before](platform::TextField& f) { *before = f.text(); };
        // Every way of leaving a field comes through here, unless the screen is being cancelled.
        // The weak pointer avoids a cycle, since the screen owns the field and the field owns this
        // callback.
        text->didEndEditing = [weak, which](platform::TextField&) {
            if (auto self = weak.lock(); self && !self->cancelled_) self->commit(which);
        };
        // Return only ends the editing; the text is then applied by didEndEditing, so it is not
        // committed twice.
        text->shouldReturn = [](platform::TextField& f) {
            f.endEditing();
            return false;
        };
        fields_[field] = text;
        root->addSubview(text);
        // Five rows of 40 bring y from 56 to 256. The bottom buttons then span 264 to 300, just
        // filling the preferred height, so another row needs a taller screen.
        y += 40;
    }
    unitLabel_ = View::make<platform::Label>();
    unitLabel_->setFrame(Rect(20, 16, 200, 28));
    root->addSubview(unitLabel_);
    auto unitButton = platform::Button::create(platform::ButtonType::System);
    unitButton->setTitle(localizedValue("inch / cm"), platform::ControlStateNormal);
    unitButton->setFrame(Rect(230, 12, 110, 36));
    unitButton->addAction([weak](platform::Control&) { if (auto s = weak.lock()) s->toggleUnit(); },
                          platform::ControlEventTouchUpInside);
    root->addSubview(unitButton);
    auto cancelButton = platform::Button::create(platform::ButtonType::System);
    cancelButton->setTitle(localizedValue("Cancel"), platform::ControlStateNormal);
    cancelButton->setFrame(Rect(20, y + 8, 100, 36));
    cancelButton->addAction([weak](platform::Control&) { if (auto s = weak.lock()) s->cancel(); },
                            platform::ControlEventTouchUpInside);
    auto okButton = platform::Button::create(platform::ButtonType::System);
    okButton->setTitle(localizedValue("OK"), platform::ControlStateNormal);
    okButton->setFrame(Rect(240, y + 8, 100, 36));
    okButton->addAction([weak](platform::Control&) { if (auto s = weak.lock()) s->validate(); },
                        platform::ControlEventTouchUpInside);
    root->addSubview(cancelButton);
    root->addSubview(okButton);
    setView(root);
    applySize();
}

// Rewrites all the fields because one edit can change several: a new resolution also changes both
// pixel sizes. Before the view is loaded there is no unit label to write to, hence the early
// return.
void PaperSizeViewController::applySize() {
    if (!isViewLoaded()) return;
    for (auto& [field, text] : fields_) text->setText(editor_->text(field));
    unitLabel_->setText(localizedValue("Unit:") + " " + localizedValue(editor_->unitName()));
}

// Needs the view loaded, as the lookup throws when the field does not exist yet. An accepted edit
// clears lastRefusal, which validate reads.
void PaperSizeViewController::commit(Field field) {
    lastRefusal = editor_->applyEdit(field, fields_.at(field)->text());
    if (lastRefusal) {
        auto alert = AlertUtils::alertControllerWithTitle(lastRefusal->title, lastRefusal->message, "OK",
                                                          [](platform::AlertAction&) {});
        presentViewController(alert, true);
    }
    // Refused or not, the fields show what is now held.
    applySize();
}

// Changes only how the physical size is shown; pixels and dpi stay the same.
void PaperSizeViewController::toggleUnit() {
    editor_->setUnit(editor_->unit() == PaperSizeEditor::Unit::inch ? PaperSizeEditor::Unit::cm : PaperSizeEditor::Unit::inch);
    applySize();
}

void PaperSizeViewController::validate() {
    // A field still being edited is applied first; a refusal keeps the screen open.
    for (auto& [field, text] : fields_)
        if (text->isEditing()) text->endEditing();
    // Relies on endEditing having run commit by now. The refusal is cleared as it stops this OK,
    // so another press without a new refusal hands over the size the editor still holds.
    if (lastRefusal) {
        lastRefusal.reset();
        return;
    }
    // The handler runs before the dismissal, while this screen is still presented.
    if (handler_) handler_(editor_->width(), editor_->height(), editor_->dpi());
    dismissViewControllerAnimated(true);
}

void PaperSizeViewController::cancel() {
    // Must be set before the fields end editing; otherwise their text would be committed and a bad
    // value would raise an alert over a closing screen. The handler is not called.
    cancelled_ = true;
    for (auto& [field, text] : fields_)
        if (text->isEditing()) text->endEditing();
    dismissViewControllerAnimated(true);
}

}  // namespace lumigra
