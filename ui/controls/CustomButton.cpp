/*
 * Keeps the raw title of each button state in a map and passes the translated, optionally
 * upper-cased text to the base Button, which shows it. Until didCreate has run, titles go straight
 * to the base; set-up then collects them as raw titles. Changing the localized or capitalized flag
 * rebuilds the shown texts from the raw ones, so switching back loses nothing. The hide flags take
 * effect at layout, and the underline is painted in draw.
 */
#include "ui/controls/CustomButton.h"

#include "ui/views/ToolkitSupport.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QString>

namespace lumigra {

using namespace platform;

std::shared_ptr<CustomButton> CustomButton::create(ButtonType type) { return View::make<CustomButton>(type); }

CustomButton::CustomButton(ButtonType type) : Button(type) {}

void CustomButton::didCreate() {
    Button::didCreate();
    setDrawsContent(true);
    // Titles given before set-up (as an interface file does) become raw titles.
    for (unsigned s : {ControlStateNormal, ControlStateHighlighted, ControlStateDisabled, ControlStateSelected})
        addDefaultTitleForState(s);
    ready_ = true;
    // Needs the raw titles collected above: it replaces them in the base with their translations.
    setLocalized(true);
    underlineHeight = 1;
}

void CustomButton::addDefaultTitleForState(unsigned state) {
    auto title = Button::titleForState(state);
    // With "Save" for both normal and highlighted, only normal is recorded; the other state counts
    // as having no title of its own.
    if (state != ControlStateNormal && title == Button::titleForState(ControlStateNormal)) return;
    if (title) titles_[state] = *title;
}

void CustomButton::setTitle(std::optional<std::string> title, unsigned state) {
    if (!ready_) {
        Button::setTitle(std::move(title), state);
        return;
    }
    if (title) titles_[state] = *title;
    else titles_.erase(state);
    reloadTitleForState(state);
}

std::optional<std::string> CustomButton::titleForState(unsigned state) const {
    if (!ready_) return Button::titleForState(state);
    auto it = titles_.find(state);
    if (it == titles_.end()) return std::nullopt;
    return it->second;
}

std::optional<std::string> CustomButton::localizedTitleForState(unsigned state) const {
    return Button::titleForState(state);
}

void CustomButton::reloadTitleForState(unsigned state) {
    std::optional<std::string> shown;
    if (auto it = titles_.find(state); it != titles_.end()) {
        // Translation comes first because the lookup needs the raw key, not its upper-cased form.
        std::string text = localized_ ? localizedValue(it->second) : it->second;
        if (capitalized_) text = QString::fromStdString(text).toUpper().toStdString();
        shown = text;
    }
    Button::setTitle(shown, state);
}

void CustomButton::reloadTitle() {
    auto titles = titles_;
    for (auto& [state, raw] : titles) reloadTitleForState(state);
}

void CustomButton::setLocalized(bool localized) {
    localized_ = localized;
    reloadTitle();
}

void CustomButton::setCapitalized(bool capitalized) {
    capitalized_ = capitalized;
    reloadTitle();
}

void CustomButton::setTitleHidden(bool hidden) {
    titleHidden_ = hidden;
    setNeedsLayout();
}

void CustomButton::setImageHidden(bool hidden) {
    imageHidden_ = hidden;
    setNeedsLayout();
}

void CustomButton::layoutSubviews() {
    Button::layoutSubviews();
    // Set after the base layout so that its pass cannot undo the flags.
    titleLabel()->setHidden(titleHidden_);
    imageView()->setHidden(imageHidden_);
}

void CustomButton::draw(QPainter& painter, const Rect&) {
    if (!underlined) return;
    Rect label = titleLabel()->frame();
    // Takes the text line to start at the label's top: with y 10, ascent 12, descent 3 and height
    // 1, the bar covers 24 to 25.
    QFontMetricsF metrics(titleLabel()->font());
    // The underline ends at the bottom of the text line.
    double top = label.origin.y + metrics.ascent() + metrics.descent() - underlineHeight;
    ViewColor color = underlineColor.value_or(currentTitleColor());
    painter.fillRect(QRectF(label.origin.x, top, label.size.width, underlineHeight), color.toQColor());
}

}  // namespace lumigra
