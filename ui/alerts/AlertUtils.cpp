/*
 * Builds alerts from untranslated texts and hangs extras on finished ones: a "don't display again"
 * choice, a help button, a progress bar or a pair of size fields. The overloads with a single
 * button lead into the first one, and the ready-made alerts go through the overload with a
 * silencing button. An identifier stored on the alert links its extra buttons to disable() and
 * help(), which read it back when tapped. What silencing and help do is left to two replaceable
 * hooks. Add an alert's actions before its progress bar or size fields, whose bottom margin
 * depends on them.
 */
#include "ui/alerts/AlertUtils.h"

#include "platform/view/controls/ImageView.h"
#include "platform/view/controls/SystemSymbols.h"
#include "platform/view/layout/StackView.h"
#include "ui/foundation/Errors.h"
#include "ui/foundation/Localization.h"
#include "ui/foundation/StringUtils.h"
#include "ui/screens/ViewControllerUtils.h"

#include <set>

namespace lumigra {

using platform::AlertAction;
using platform::AlertActionStyle;
using platform::AlertController;

namespace {

// One slot per alert, used by both the silencing button and the help button: if an alert gets
// both, the identifier set last counts for both.
const platform::AssociationKey<std::string> kIdentifier{"identifier"};

// Keeps an absent text absent, so an alert without a title or message is not given an empty one.
OptionalText translated(const OptionalText& text) {
    return text ? OptionalText(localizedValue(*text)) : std::nullopt;
}

struct PrebuiltAlert {
    const char* identifier;
    const char* title;
    const char* action;
};
// Title and action are English texts that are translated when the alert is built; the identifier
// is compared exactly and is also what gets silenced.
constexpr PrebuiltAlert kPrebuilt[] = {
    {"AlertIdentifierFingerActionNothing", "Pencil connected and finger is set not to draw", "Open Settings"},
};

// Numbers as the size fields show them: 1024 stays 1024, 1024.5 stays 1024.5.
std::string numberText(double value) {
    // 15 significant digits without trailing zeros: 0.1 + 0.2 shows as 0.3, while a value of 1e15
    // or more would switch to exponent form.
    auto text = QString::number(value, 'g', 15);
    return text.toStdString();
}

}  // namespace

// Returned by reference so that the app can put in its own pair of functions. The default pair
// shares one set in memory, so what it silences is forgotten when the process ends. Either
// function may be empty; the callers here test before calling.
AlertUtils::Silencing& AlertUtils::silencing() {
    static std::set<std::string> silenced;
    static Silencing s{[](const std::string& id) { return silenced.count(id) > 0; },
                       [](const std::string& id) { silenced.insert(id); }};
    return s;
}

// Empty until something is assigned through the returned reference; help() checks for that.
AlertUtils::HelpPresenter& AlertUtils::helpPresenter() {
    static HelpPresenter presenter;
    return presenter;
}

// A null error shows as the unknown error, so the caller still gets an alert with an OK button.
// The description goes in as the error gives it, with no translation here.
AlertUtils::Alert AlertUtils::alertControllerWithError(const platform::ErrorPtr& error) {
    auto shown = error ? error : errors::unknownError();
    auto alert = AlertController::alertControllerWithTitle(errors::localizedTitle(*shown), shown->localizedDescription());
    alert->addAction(AlertAction::actionWithTitle(localizedValue("OK"), AlertActionStyle::Default));
    return alert;
}

// The one-button overloads below end here, and this is where title, message and action title are
// translated, so callers pass the untranslated texts.
AlertUtils::Alert AlertUtils::alertControllerWithTitle(const OptionalText& title, const OptionalText& message,
                                                       const std::string& actionTitle, AlertActionStyle style,
                                                       ActionHandler handler) {
    auto alert = AlertController::alertControllerWithTitle(translated(title), translated(message));
    alert->addAction(AlertAction::actionWithTitle(localizedValue(actionTitle), style, std::move(handler)));
    return alert;
}

// Leaving out the style gives the button the Cancel style, whatever its title says.
AlertUtils::Alert AlertUtils::alertControllerWithTitle(const OptionalText& title, const OptionalText& message,
                                                       const std::string& actionTitle, ActionHandler handler) {
    return alertControllerWithTitle(title, message, actionTitle, AlertActionStyle::Cancel, std::move(handler));
}

AlertUtils::Alert AlertUtils::alertControllerWithTitle(const OptionalText& title, const OptionalText& message,
                                                       ActionHandler handler) {
    return alertControllerWithTitle(title, message, "Cancel", std::move(handler));
}

// Asks a question with two answers: the handler gets true from the named action, which is also the
// preferred one, and false from Cancel. Both closures carry their own copy of the handler, and an
// empty one is allowed.
AlertUtils::Alert AlertUtils::alertControllerWithTitle(const OptionalText& title, const OptionalText& message,
                                                       const std::string& cancellableActionTitle,
                                                       AlertActionStyle style, std::function<void(bool)> handler) {
    auto alert = AlertController::alertControllerWithTitle(translated(title), translated(message));
    auto main = AlertAction::actionWithTitle(localizedValue(cancellableActionTitle), style, [handler](AlertAction&) {
        if (handler) handler(true);
    });
    alert->addAction(main);
    alert->setPreferredAction(main);
    alert->addAction(AlertAction::actionWithTitle(localizedValue("Cancel"), AlertActionStyle::Cancel,
                                                  [handler](AlertAction&) {
                                                      if (handler) handler(false);
                                                  }));
    return alert;
}

// The third button silences the alert and does not call the handler, so a caller hears true, false
// or nothing at all.
AlertUtils::Alert AlertUtils::alertControllerWithTitle(const OptionalText& title, const OptionalText& message,
                                                       const std::string& cancellableActionTitle,
                                                       AlertActionStyle style, const std::string& identifier,
                                                       std::function<void(bool)> handler) {
    auto alert = alertControllerWithTitle(title, message, cancellableActionTitle, style, std::move(handler));
    addDisableActionWithIdentifier(*alert, identifier);
    return alert;
}

// Returns null both for a silenced alert and for an identifier that is not in the table, so the
// caller has to check before presenting. This is the one builder here that asks whether an alert
// is silenced; the others build it regardless.
AlertUtils::Alert AlertUtils::alertControllerWithIdentifier(const std::string& identifier,
                                                            std::function<void(bool)> handler) {
    if (silencing().isDisabled && silencing().isDisabled(identifier)) return nullptr;
    for (auto& prebuilt : kPrebuilt) {
        if (identifier != prebuilt.identifier) continue;
        return alertControllerWithTitle(std::string(prebuilt.title), std::nullopt, prebuilt.action,
                                        AlertActionStyle::Default, identifier, std::move(handler));
    }
    return nullptr;
}

// Asks for a text. The handler runs for the main action: an emptied field gives an empty string, a
// vanished alert or one without fields gives nullopt. Cancel does not call it. The proposed text
// is shown as it is, while the placeholder is translated.
AlertUtils::Alert AlertUtils::alertControllerWithTitle(const OptionalText& title, const OptionalText& message,
                                                       const OptionalText& textFieldText,
                                                       const OptionalText& placeholder, const std::string& actionTitle,
                                                       std::function<void(const std::optional<std::string>&)> handler) {
    auto alert = AlertController::alertControllerWithTitle(translated(title), translated(message));
    // The alert holds the action, so a strong pointer in the action's closure would keep the alert
    // alive for good.
    std::weak_ptr<AlertController> weak = alert;
    auto action = AlertAction::actionWithTitle(localizedValue(actionTitle), AlertActionStyle::Default,
                                               [weak, handler](AlertAction&) {
                                                   std::optional<std::string> text;
                                                   if (auto a = weak.lock(); a && !a->textFields().empty())
                                                       text = a->textFields().front()->text();
                                                   if (handler) handler(text);
                                               });
    alert->addAction(action);
    alert->setPreferredAction(action);
    // The closure refers to this function's parameters, so it has to run during this call and
    // cannot be kept for later.
    alert->addTextFieldWithConfigurationHandler([&](platform::TextField& field) {
        field.setText(textFieldText.value_or(""));
        field.placeholder = placeholder ? localizedValue(*placeholder) : std::string();
        // Typing replaces the proposed text.
        field.didBeginEditing = [](platform::TextField& f) { f.editing().selectAll(); };
    });
    alert->addAction(AlertAction::actionWithTitle(localizedValue("Cancel"), AlertActionStyle::Cancel));
    return alert;
}

OptionalText AlertUtils::identifier(const AlertController& alert) {
    auto value = alert.associated().get(kIdentifier);
    return value ? OptionalText(*value) : std::nullopt;
}

// Passing nullopt removes the identifier; identifier() then answers nullopt as well, and disable()
// has nothing to silence.
void AlertUtils::setIdentifier(AlertController& alert, const OptionalText& identifier) {
    if (identifier) alert.associated().set(kIdentifier, *identifier);
    else alert.associated().remove(kIdentifier);
}

// Carries the identifier in the closure and leaves the alert's stored one alone, so the alert can
// also have a help button under another identifier.
void AlertUtils::addDisableActionWithIdentifier(AlertController& alert, const std::string& identifier) {
    alert.addAction(AlertAction::actionWithTitle(localizedValue("Don't display again"), AlertActionStyle::Default,
                                                 [identifier](AlertAction&) {
                                                     if (silencing().disable) silencing().disable(identifier);
                                                 }));
}

// Offers the same choice as a link under the alert rather than as one of its actions. The tap
// reads the identifier back from the alert, so it is stored first. The alert must already be owned
// by a shared_ptr, or shared_from_this() throws.
void AlertUtils::addDisableButtonWithIdentifier(AlertController& alert, const std::string& identifier) {
    setIdentifier(alert, identifier);
    auto view = alert.alertView();
    auto button = platform::Button::create(platform::ButtonType::System);
    button->pointerInteractionEnabled = true;
    button->setTitle(localizedValue("Don't display again"), platform::ControlStateNormal);
    button->setTitleUnderlined(true, platform::ControlStateNormal);
    button->setTitleColor(platform::ViewColor::gray(0.95), platform::ControlStateNormal);
    std::weak_ptr<AlertController> weak = std::static_pointer_cast<AlertController>(alert.shared_from_this());
    button->addTarget(nullptr, "disable:", platform::ControlEventTouchUpInside, [weak](platform::Control&) {
        if (auto a = weak.lock()) disable(*a);
    });
    // Leaves the placing to the constraints below: centred, 10 points under the alert's bottom
    // edge.
    button->setTranslatesAutoresizingMaskIntoConstraints(false);
    view->setAuxiliaryButton(button);
    platform::LayoutConstraint::activateConstraints({
        button->topAnchor().constraintEqualTo(view->bottomAnchor(), 10),
        button->centerXAnchor().constraintEqualTo(view->centerXAnchor()),
    });
}

// Dismisses the alert even when it has no identifier or no silencing function is set.
void AlertUtils::disable(AlertController& alert) {
    if (auto id = identifier(alert); id && silencing().disable) silencing().disable(*id);
    ViewControllerUtils::dismiss(alert);
}

std::shared_ptr<platform::ProgressView> AlertUtils::addProgressView(AlertController& alert) {
    auto view = alert.view();
    auto progress = platform::View::make<platform::ProgressView>();
    progress->style = platform::ProgressViewStyle::Bar;
    progress->setProgress(0);
    progress->setTranslatesAutoresizingMaskIntoConstraints(false);
    view->addSubview(progress);
    // Looked up once, now: 44 points leave room for the action buttons, 10 are enough without
    // them. An action added later does not move the bar.
    const double bottom = alert.actions().empty() ? 10 : 44;
    // The last constraint reads view bottom = bar bottom + constant, so a positive value lifts the
    // bar above the edge.
    platform::LayoutConstraint::activateConstraints({
        progress->leftAnchor().constraintEqualTo(view->leftAnchor()),
        progress->rightAnchor().constraintEqualTo(view->rightAnchor()),
        view->bottomAnchor().constraintEqualTo(progress->bottomAnchor(), bottom),
    });
    return progress;
}

// Adds two fields side by side, width first, with a cross between them. The default size goes in
// as placeholders, not as text, so unless configure sets a text, a field left alone reads as empty
// and its reader has to fall back on the default.
void AlertUtils::addSizeTextFieldsWithDefaultSize(
    AlertController& alert, platform::Size size,
    std::function<void(platform::TextField&, platform::TextField&)> configure) {
    auto makeField = [](double value) {
        auto field = platform::TextField::create();
        field->borderStyle = platform::TextBorderStyle::RoundedRect;
        field->keyboardType = platform::KeyboardType::NumberPad;
        field->setContentHuggingPriority(250, platform::LayoutAxis::Horizontal);
        field->placeholder = numberText(value);
        return field;
    };
    auto width = makeField(size.width), height = makeField(size.height);
    // The caller's chance to reach the fields, as they are not returned; it comes after the
    // defaults, so it can override them.
    if (configure) configure(*width, *height);
    auto cross = platform::View::make<platform::ImageView>();
    cross->setImage(platform::systemSymbolImage("xmark", 17, platform::ViewColor::black()));
    cross->contentMode = platform::ContentMode::Center;
    // The cross resists stretching (1000 against 250 for the fields), so the fields take up the
    // spare width.
    cross->setContentHuggingPriority(1000, platform::LayoutAxis::Horizontal);
    auto stack = platform::StackView::create(platform::LayoutAxis::Horizontal);
    for (auto& v : std::vector<std::shared_ptr<platform::View>>{width, cross, height}) stack->addArrangedSubview(v);
    stack->setDistribution(platform::StackDistribution::Fill);
    stack->setSpacing(4);
    stack->setTranslatesAutoresizingMaskIntoConstraints(false);
    auto view = alert.view();
    view->addSubview(stack);
    const double bottom = alert.actions().empty() ? 10 : 54;
    // The fields share the width equally: in an alert 270 points wide the stack has 238, and with
    // a cross 18 wide and two gaps of 4 a field gets (238 - 18 - 8) / 2 = 106.
    platform::LayoutConstraint::activateConstraints({
        stack->heightAnchor().constraintEqualTo(width->heightAnchor()),
        width->widthAnchor().constraintEqualTo(height->widthAnchor()),
        view->bottomAnchor().constraintEqualTo(stack->bottomAnchor(), bottom),
        stack->leftAnchor().constraintEqualTo(view->leftAnchor(), 16),
        view->rightAnchor().constraintEqualTo(stack->rightAnchor(), 16),
    });
}

// Puts a help button in the top trailing corner. The message gets an empty first line, and a
// missing message becomes a single line break; a second call would add another line. As with the
// silencing button, the identifier is stored first for the tap to read.
void AlertUtils::addHelpWithIdentifier(AlertController& alert, const std::string& identifier) {
    setIdentifier(alert, identifier);
    alert.message = "\n" + alert.message.value_or("");
    auto view = alert.alertView();
    auto button = platform::Button::create(platform::ButtonType::System);
    button->pointerInteractionEnabled = true;
    button->setImage(platform::systemSymbolImage("questionmark", 20, platform::ViewColor::rgb(0, 122, 255)), platform::ControlStateNormal);
    button->setTintColor(platform::ViewColor::rgb(0, 122, 255));
    std::weak_ptr<AlertController> weak = std::static_pointer_cast<AlertController>(alert.shared_from_this());
    button->addTarget(nullptr, "help:", platform::ControlEventTouchUpInside, [weak](platform::Control&) {
        if (auto a = weak.lock()) help(*a);
    });
    button->setTranslatesAutoresizingMaskIntoConstraints(false);
    view->setAuxiliaryButton(button);
    platform::LayoutConstraint::activateConstraints({
        button->widthAnchor().constraintEqualToConstant(30),
        button->heightAnchor().constraintEqualToConstant(30),
        button->topAnchor().constraintEqualTo(view->topAnchor(), 7),
        view->trailingAnchor().constraintEqualTo(button->trailingAnchor(), 3),
    });
}

// Closes the alert, shows the help for its identifier and lets the alert come back afterwards.
// Without a presenter, an identifier or a help presenter the alert just closes.
void AlertUtils::help(AlertController& alert) {
    // Read before the dismissal, because a dismissed controller no longer has a presenting one.
    auto presenter = alert.presentingViewController();
    auto id = identifier(alert);
    std::weak_ptr<AlertController> weak = std::static_pointer_cast<AlertController>(alert.shared_from_this());
    alert.dismissViewControllerAnimated(true, [presenter, id, weak] {
        if (!presenter || !id || !helpPresenter()) return;
        std::weak_ptr<platform::ViewController> weakPresenter = presenter;
        // The closure is for the help presenter to call when it is done. Both pointers in it are
        // weak, so it keeps neither the alert nor its presenter alive, and if one of them is gone
        // the alert does not return.
        helpPresenter()(*presenter, *id, [weak, weakPresenter] {
            auto again = weak.lock();
            auto from = weakPresenter.lock();
            if (again && from) from->presentViewController(again, true);
        });
    });
}

}  // namespace lumigra
