/*
 * Builds the option panels of a single layer: its general options, its blend modes and its
 * transparency switches. Each builder reads the layer to fill in the rows and returns the panel
 * for the caller to present. The row callbacks hold only weak references to the document and
 * layer, look the layer's index up again when they run and make the change through LayerActions,
 * so a panel that outlives its layer does nothing. Work that needs an alert or the canvas waits in
 * the panel's dismissalHandler until the panel has closed.
 */
#include "canvas/layerspanel/LayerOptionPanels.h"

#include "canvas/layerspanel/LayerGlyphs.h"
#include "canvas/layerspanel/PaperPanels.h"
#include "canvas/screen/CanvasAnalytics.h"
#include "documents/psd/PSDBlendModes.h"
#include "ui/alerts/AlertUtils.h"
#include "ui/views/ToolkitSupport.h"
#include "platform/graphics/NamedColors.h"
#include "platform/view/core/View.h"
#include "platform/view/presentation/PresentationController.h"
#include "ui/foundation/Localization.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace lumigra {

using platform::Control;
using platform::ControlEventTouchUpInside;
using platform::ControlEventTouchUpOutside;
using platform::ControlEventTouchCancel;
using platform::ModalPresentationStyle;
using platform::AlertActionStyle;

namespace {

// Gives no index for a missing document, a missing layer or a layer whose indexInCanvas() is
// negative. The callbacks treat that as "the layer is gone" and leave the document alone.
std::optional<std::size_t> indexOf(const std::shared_ptr<Document>& document, const std::shared_ptr<Layer>& layer) {
    const int index = layer ? layer->indexInCanvas() : -1;
    if (!document || index < 0) return std::nullopt;
    return std::size_t(index);
}

// The title is the English text and also the key for localizedValue, so callers pass it
// untranslated. The help string is handed on as it is.
std::shared_ptr<OptionPanelViewController> panel(const std::string& title, long size, long titleBarStyle,
                                                 std::optional<std::string> help = std::nullopt) {
    auto made = OptionPanelViewController::optionPanelViewControllerWithTitle(localizedValue(title), std::move(help));
    made->setSize(size);
    made->setTitleBarStyle(titleBarStyle);
    made->setSelectionStyle(1);
    made->setModalPresentationStyle(ModalPresentationStyle::Custom);
    return made;
}

// A row's picture, in the colour of the panel's titles.
OptionalImage optionImage(const std::string& name) {
    // The light form of the colour is asked for explicitly, with black in its place if the name is
    // not defined. A null picture becomes an empty optional, so the row is built without one.
    const auto ink = platform::namedColor("options.title");
    auto image = LayerGlyphs::image(name, ink ? toViewColor(*ink, platform::InterfaceStyle::Light) : platform::ViewColor::black(), 24);
    return image.isNull() ? OptionalImage() : OptionalImage(image);
}

// The picture of a blend mode's row: "lm20.blending.soft.light" for "Soft Light".
OptionalImage compositingModeImage(int mode) {
    // The picture name is made from the English title, before any localization, so it is the same
    // in every language. Modes outside the offered ones have no picture.
    const std::string title = LayerOptionPanels::stringFromCompositingMode(mode);
    if (title == "Unknown") return std::nullopt;
    std::string name = "lm20.blending.";
    for (char c : title) name += c == ' ' ? '.' : char(std::tolower(static_cast<unsigned char>(c)));
    return optionImage(name);
}

// The titles the blend-mode list gives the modes it offers.
const std::vector<std::pair<int, const char*>>& offeredModeTitles() {
    // These numbers must agree with offeredCompositingModes(). A mode listed there but not here
    // would be titled "Unknown", lose its picture and take its row title from
    // psdCompositingModeName.
    static const std::vector<std::pair<int, const char*>> titles = {
        {0, "Normal"}, {1, "Darken"}, {2, "Brighten"}, {11, "Overlay"}, {12, "Soft Light"}, {13, "Hard Light"}, {22, "Color"}};
    return titles;
}

}  // namespace

void LayerOptionPanels::fadeWhileTracking(OptionPanelViewController& panel, bool tracking, bool fadeScreenBehind) {
    auto presentation = panel.presentationController();
    auto container = presentation ? presentation->containerView() : nullptr;
    if (!container) return;
    // Only on a change of state, so the animation is not restarted on every slider move.
    const bool visible = container->alpha() >= 0.5;
    // At the start of a drag tracking and visible are both true, so the fade to 0 begins; on the
    // next move visible is false and the call returns here. On release both are false, and the
    // views go back to 1.
    if (tracking != visible) return;
    std::vector<std::shared_ptr<platform::View>> faded = {container};
    if (fadeScreenBehind)
        if (auto behind = panel.presentingViewController(); behind && behind->isViewLoaded()) faded.push_back(behind->view());
    const double alpha = tracking ? 0 : 1;
    // The block holds the views by shared pointer, so they stay alive until it has run even if the
    // panel goes away first.
    platform::View::animate(AnimationTiming::fastAnimationDuration(), [faded, alpha] {
        for (const auto& view : faded) view->setAlpha(alpha);
    });
}

const std::vector<int>& LayerOptionPanels::offeredCompositingModes() {
    static const std::vector<int> modes = {0, 1, 2, 11, 12, 13, 22};
    return modes;
}

// Returns the English title, not a localized one. Callers that show it to the user must pass it
// through localizedValue.
std::string LayerOptionPanels::stringFromCompositingMode(int mode) {
    for (const auto& [offered, title] : offeredModeTitles())
        if (offered == mode) return title;
    return "Unknown";
}

// Mode 11 gives "Overlay" from the offered titles, mode 3 gives the name from
// psdCompositingModeName, and mode 30 is outside 0 to 23 and stays "Unknown".
std::string LayerOptionPanels::rowTitleForCompositingMode(int mode) {
    const std::string title = stringFromCompositingMode(mode);
    // A mode only an imported file brings keeps the name it has in such files.
    return title == "Unknown" && mode >= 0 && mode <= 23 ? psdCompositingModeName(mode) : title;
}

std::shared_ptr<OptionPanelViewController> LayerOptionPanels::optionsForLayer(const std::shared_ptr<Document>& document,
                                                                             const std::shared_ptr<Layer>& layer,
                                                                             PresentBlock present) {
    // The present block is moved only on this returning path, so it is still whole for the Delete
    // row below.
    if (layer && layer->isPaper()) return PaperPanels::paperPanel(document, layer, std::move(present));
    auto options = panel("Layer options", 1, 2);
    std::weak_ptr<Document> weakDocument = document;
    std::weak_ptr<Layer> weakLayer = layer;
    // Runs an action on the layer at its index at that moment.
    auto act = [weakDocument, weakLayer](const std::function<void(LayerActions&, std::size_t)>& block) {
        // The index is looked up on each call because layers can be added, moved or deleted while
        // the panel is open. An index kept from when the panel was built could by then belong to
        // another layer.
        auto document = weakDocument.lock();
        auto index = indexOf(document, weakLayer.lock());
        if (!index) return;
        LayerActions actions(document);
        block(actions, *index);
    };

    auto opacity = SlidableOption::optionWithTitle(localizedValue("Opacity"), optionImage("lm20.opacity"), layer->opacity,
                                                   [act](SlidableOption& option, double value) {
        // The canvas shows through while the finger is down.
        if (auto owner = option.optionPanelViewController()) fadeWhileTracking(*owner, option.isTracking(), true);
        if (!option.isTracking()) return;
        // While the finger is down only the engine follows; the undo step comes on release.
        act([value](LayerActions& a, std::size_t i) { a.previewOpacity(i, float(value)); });
    });
    // The slider works in percent, the same 0 to 100 scale as layer->opacity, so values pass
    // between them without conversion.
    opacity->slider->minimumValue = 0;
    opacity->slider->maximumValue = 100;
    opacity->slider->setValue(layer->opacity);
    // The option owns its slider and the slider owns this action, so a strong reference here would
    // form a cycle and neither would be freed.
    std::weak_ptr<SlidableOption> weakOpacity = opacity;
    opacity->slider->addAction(
        [act, weakOpacity](Control&) {
            auto option = weakOpacity.lock();
            if (!option) return;
            // Lifting the finger need not change the value, so the value callback cannot be relied
            // on to bring the panel back. If it is already visible, this call does nothing.
            if (auto owner = option->optionPanelViewController()) fadeWhileTracking(*owner, false, true);
            // Whole percents, as the row shows them.
            const float value = std::round(float(option->value()));
            // A slider left at 42.4 was previewed at 42.4 and is committed as 42. The cancel event
            // comes here too, so an interrupted drag keeps the opacity it had reached.
            act([value](LayerActions& a, std::size_t i) { a.setOpacity(i, value); });
        },
        ControlEventTouchUpInside | ControlEventTouchUpOutside | ControlEventTouchCancel);
    options->addOption(opacity);

    // The titles name what a tap will do: "Hide" while the layer shows, "Show" while it is hidden.
    // The enabled state therefore means hidden, and it can be passed to setHidden as it stands.
    options->addOption(TogglableOption::optionWithDisabledValue(
        TogglableOptionValue::valueWithTitle(localizedValue("Hide"), optionImage("lm20.eye.open"), optionImage("lm20.eye.open.on")),
        TogglableOptionValue::valueWithTitle(localizedValue("Show"), optionImage("lm20.eye.closed"), optionImage("lm20.eye.closed.on")),
        layer->hidden, [act](Option& option) {
            const bool hidden = static_cast<TogglableOption&>(option).isEnabled();
            act([hidden](LayerActions& a, std::size_t i) { a.setHidden(i, hidden); });
        }));

    options->addOption(Option::optionWithTitle(localizedValue("Delete"), optionImage("lm20.trash"), [act, present, weakDocument, weakLayer](Option& option) {
        if (!present) {
            act([](LayerActions& a, std::size_t i) { a.deleteLayer(i); });
            return;
        }
        // The question waits until the panel has closed, so the alert is not presented over a
        // panel on its way out. Once confirmed, act finds the index afresh, and a layer removed in
        // the meantime is left alone.
        if (auto owner = option.optionPanelViewController())
            owner->dismissalHandler = [act, present](OptionPanelViewController&) {
                auto alert = AlertUtils::alertControllerWithTitle(std::string("Delete layer?"), std::nullopt, "Delete",
                                                                  AlertActionStyle::Destructive, [act](bool confirmed) {
                    if (confirmed) act([](LayerActions& a, std::size_t i) { a.deleteLayer(i); });
                });
                present(alert);
            };
    }));
    options->addOption(Option::optionWithTitle(localizedValue("Transform"), optionImage("lm20.move"), [act, weakLayer](Option& option) {
        auto layer = weakLayer.lock();
        if (!layer) return;
        // Emptiness is read at the tap and carried by value, while the layer itself is looked up
        // again when the block runs, which may be after the panel has closed.
        auto transform = [act, weakLayer, empty = layer->isEmpty()] {
            if (empty) {
                if (refusalRequested) refusalRequested(localizedValue("Invalid Action"), localizedValue("The destination layer is hidden or empty."));
                return;
            }
            // The canvas screen's hook takes precedence. If it is unset, act lifts the layer, or
            // does nothing if the layer has gone.
            if (auto layer = weakLayer.lock(); layer && transformRequested) transformRequested(layer);
            else act([](LayerActions& a, std::size_t i) { a.liftLayerAsSticker(i); });
        };
        // Both the refusal and the sticker bar belong to the canvas: they come once the
        // options have closed.
        if (auto owner = option.optionPanelViewController())
            owner->dismissalHandler = [transform](OptionPanelViewController&) { transform(); };
        else
            transform();
    }));
    options->addOption(Option::optionWithTitle(localizedValue("Duplicate"), optionImage("lm20.duplicate"), [act](Option&) {
        act([](LayerActions& a, std::size_t i) { a.duplicateLayer(i); });
    }));
    options->addOption(Option::optionWithTitle(localizedValue("Flip Left/Right"), optionImage("lm20.flip"), [act](Option&) {
        act([](LayerActions& a, std::size_t i) { a.flipLayer(i); });
    }));
    // Decided once, when the panel is built: a group of one has nothing to merge, so the row is
    // left out.
    if (layer->group().size() > 1)
        options->addOption(Option::optionWithTitle(localizedValue("Apply layer mask"), optionImage("lm20.mask"), [act](Option&) {
            act([](LayerActions& a, std::size_t i) { a.mergeLayerGroup(i); });
        }));
    return options;
}

std::shared_ptr<OptionPanelViewController> LayerOptionPanels::blendModesForLayer(const std::shared_ptr<Document>& document,
                                                                                const std::shared_ptr<Layer>& layer) {
    auto options = panel("Blending Mode", 1, 2);
    std::vector<int> modes = offeredCompositingModes();
    // Without this, a layer in mode 3 would open a list with no row selected. With it the list has
    // eight rows and the last one is selected.
    if (std::find(modes.begin(), modes.end(), layer->compositingMode) == modes.end())
        modes.push_back(layer->compositingMode);
    std::weak_ptr<Document> weakDocument = document;
    std::weak_ptr<Layer> weakLayer = layer;
    for (int mode : modes) {
        auto row = SelectableOption::optionWithTitle(
            localizedValue(rowTitleForCompositingMode(mode)), compositingModeImage(mode), std::string("CompositingMode"), mode == layer->compositingMode,
            [weakDocument, weakLayer, mode](Option&) {
                auto document = weakDocument.lock();
                auto index = indexOf(document, weakLayer.lock());
                // The event is sent only when setCompositingMode reports success. An imported mode
                // outside the offered ones is reported as "Unknown", whatever its row is called.
                if (index && LayerActions(document).setCompositingMode(*index, mode))
                    CanvasAnalytics::send("ce_blending_mode_changed",
                                          CanvasAnalytics::withProject(
                                              {{"cp_blend_type", platform::Value(stringFromCompositingMode(mode))}}));
            });
        // Keeps the panel open after a tap, so that several modes can be tried in turn.
        row->dismissPanel = false;
        options->addOption(row);
    }
    return options;
}

std::shared_ptr<OptionPanelViewController> LayerOptionPanels::transparencyForLayer(const std::shared_ptr<Document>& document,
                                                                                  const std::shared_ptr<Layer>& layer) {
    auto options = panel("Transparency", 2, 1, std::string("canvas.layer.transparency"));
    std::weak_ptr<Document> weakDocument = document;
    std::weak_ptr<Layer> weakLayer = layer;
    options->addOption(SwitchOption::optionWithTitle(localizedValue("Lock Transparency"), std::nullopt, layer->alphaLocked,
                                                     [weakDocument, weakLayer](Option& option) {
        auto document = weakDocument.lock();
        auto index = indexOf(document, weakLayer.lock());
        if (index) LayerActions(document).setAlphaLocked(*index, static_cast<SwitchOption&>(option).isEnabled());
    }));
    options->addOption(SwitchOption::optionWithTitle(localizedValue("Clipping Mask"), std::nullopt, layer->isGrouped(),
                                                     [weakDocument, weakLayer](Option& option) {
        auto& toggle = static_cast<SwitchOption&>(option);
        auto document = weakDocument.lock();
        auto layer = weakLayer.lock();
        auto index = indexOf(document, layer);
        if (!index) return;
        const bool on = toggle.isEnabled();
        // Nothing to do when the layer is already in the state asked for. This also ends the
        // matter if switching the toggle back below brings control here again.
        if (on == layer->isGrouped()) return;
        // Switching off goes through at any index. Switching on needs a drawing layer beneath to
        // clip to: index 0 is the paper and index 1 lies directly on it, so only 2 and up can be
        // grouped straight away.
        if (!on || *index >= 2) {
            LayerActions(document).setGrouped(*index, on);
        } else if (*index == 1 && clippingMaskInsertionRequested) {
            if (auto owner = option.optionPanelViewController()) {
                // This handler holds the layer strongly, unlike the row callbacks, so the layer is
                // still there when the panel has finished closing.
                owner->dismissalHandler = [layer](OptionPanelViewController&) { clippingMaskInsertionRequested(layer); };
                owner->dismissViewControllerAnimated(true);
            }
        } else {
            // The layer cannot be clipped as things stand, so the switch goes back to match
            // isGrouped().
            toggle.setEnabled(false);
        }
    }));
    return options;
}

}  // namespace lumigra
