/*
 * Builds the option panels for a drawing's paper and guides and carries out what is tapped in
 * them. The paper panel edits an open document or, without one, the last paper settings. The rows'
 * handlers hold the document weakly and look it up when they run, so an open panel doesn't keep it
 * alive. Row previews are drawn on a background queue and put in place on the main one. Guide
 * changes reach both the engine canvas and the document inside one undo group, while a moving
 * slider changes the canvas alone until it is released.
 */
#include "canvas/layerspanel/PaperPanels.h"

#include "canvas/layerspanel/LayerOptionPanels.h"
#include "canvas/layerspanel/PaperChoices.h"
#include "canvas/screen/CanvasAnalytics.h"
#include "documents/DocumentEngineHost.h"
#include "documents/model/DocumentColor.h"
#include "engine/canvas/EngineCanvas.h"
#include "engine/drawstate/CanvasGuides.h"
#include "platform/graphics/Image.h"
#include "engine/undo/EngineUndo.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/UndoManager.h"
#include "ui/alerts/AlertUtils.h"
#include "platform/view/presentation/PresentationController.h"
#include "ui/foundation/Localization.h"

#include <algorithm>

namespace lumigra {

using platform::View;
using platform::ViewColor;
using platform::Control;
using platform::ControlStateNormal;
using platform::ControlEventTouchUpInside;
using platform::ControlEventTouchUpOutside;
using platform::ControlEventTouchCancel;
using platform::ModalPresentationStyle;
using platform::ImageView;
using platform::ViewImage;
using platform::ContentMode;
using platform::FlexibleWidth;
using platform::FlexibleHeight;
using platform::DispatchQueue;
using platform::Color;
using platform::mainScreenScale;

namespace {

// In points; the panels multiply by the screen scale to get pixels, so a scale of 2 draws 700 by
// 160.
constexpr double kPreviewWidth = 350, kPreviewHeight = 80;

// The type is the key stored in the document and compared with its current one to mark a row; the
// title is localized before it is shown.
struct GuideType {
    const char* title;
    const char* type;
};
const std::vector<GuideType>& guideTypes() {
    static const std::vector<GuideType> types = {{"None", GuidesSettings::kNoGuides}, {"Slant 45", "45"},
                                                 {"Slant 55", "55"},                 {"Squares", "squares"},
                                                 {"Double", "squares.4lines"},       {"Calligraphic", "calligraphic"}};
    return types;
}

std::shared_ptr<OptionPanelViewController> largePanel(const std::string& title) {
    auto made = OptionPanelViewController::optionPanelViewControllerWithTitle(localizedValue(title));
    made->setSize(3);
    made->setTitleBarStyle(2);
    made->setSelectionStyle(1);
    made->setModalPresentationStyle(ModalPresentationStyle::Custom);
    return made;
}

// Draws the preview on a background queue and shows it behind the row's title.
void setPreviewInBackground(const std::shared_ptr<Option>& option, std::function<QImage()> draw, ViewColor titleColor) {
    // Weak, so a drawing still under way doesn't keep the row of a closed panel alive; its image
    // is then dropped.
    std::weak_ptr<Option> weak = option;
    DispatchQueue::global()->async([weak, draw = std::move(draw), titleColor] {
        QImage image = draw();
        DispatchQueue::main()->async([weak, image, titleColor] {
            auto row = weak.lock();
            // Without a row, a view or an image nothing is touched, and the title keeps its own
            // colour.
            if (!row || image.isNull() || !row->view) return;
            auto background = View::make<ImageView>();
            background->contentMode = ContentMode::ScaleAspectFill;
            background->setClipsToBounds(true);
            background->setFrame(row->view->bounds());
            background->autoresizingMask = FlexibleWidth | FlexibleHeight;
            background->setImage(ViewImage{image, mainScreenScale()});
            row->view->insertSubview(background, 0);
            // The title is recoloured together with the picture, since the colour was picked to be
            // read on top of it.
            if (row->innerButton) row->innerButton->setTitleColor(titleColor, ControlStateNormal);
        });
    });
}

// Weighs the components by how bright they look and puts black on light papers, white on dark
// ones. With components from 0 to 1, #8599a2 gives about 0.156 + 0.352 + 0.072 = 0.58, over 0.55,
// so black; pure red gives 0.299, so white.
ViewColor contrastColor(const Color& color) {
    const double luminance = 0.299 * color.red() + 0.587 * color.green() + 0.114 * color.blue();
    return luminance > 0.55 ? ViewColor::black() : ViewColor::white();
}

}  // namespace

// Maps the scale range linearly onto 0 to 100: the minimum gives 0, the midpoint 50, the maximum
// 100. scaleForSliderValue() is the inverse, and the two must change together or the slider would
// open at a place that doesn't match the document.
double PaperPanels::sliderValueForScale(double scale) {
    return (scale - GuidesSettings::minimumScale()) * 100 / (GuidesSettings::maximumScale() - GuidesSettings::minimumScale());
}

double PaperPanels::scaleForSliderValue(double value) {
    return GuidesSettings::minimumScale() + value / 100 * (GuidesSettings::maximumScale() - GuidesSettings::minimumScale());
}

std::shared_ptr<OptionPanelViewController> PaperPanels::paperPanel(const std::shared_ptr<Document>& document,
                                                                   const std::shared_ptr<Layer>& paperLayer,
                                                                   PresentBlock present) {
    auto options = largePanel("Paper");
    // Both are needed: with a document but no paper layer the panel edits the last paper settings
    // instead.
    const bool forDocument = document && paperLayer;
    const PaperSettings current = forDocument ? document->paperSettings() : Document::lastPaperSettings();
    std::weak_ptr<Document> weakDocument = document;

    // The colour row leads to another panel, so it is left out when there is no way to present
    // one.
    if (present) {
        options->addOption(Option::optionWithTitle(localizedValue("Color"), std::nullopt, [weakDocument, forDocument, present, current](Option& option) {
            auto owner = option.optionPanelViewController();
            if (!owner) return;
            // The tap presents nothing itself; it hands the owner a handler to run at its
            // dismissal, so the colour editor doesn't compete with this panel.
            owner->dismissalHandler = [weakDocument, forDocument, present, current](OptionPanelViewController&) {
                auto document = weakDocument.lock();
                // The paper is the bottom layer, index 0. It is looked up again here because the
                // layers may have changed since the panel was built.
                auto paperLayer = forDocument && document && !document->layers().empty() ? document->layers()[0] : nullptr;
                // Once the paper colour is chosen, the paper's panel comes back: the open
                // drawing's, or the one of new drawings.
                std::function<void()> closed = [weakDocument, forDocument, present] {
                    if (!forDocument) {
                        // A new panel is built instead of showing the old one again, so its
                        // previews and title colours are worked out from the colour just chosen.
                        present(paperPanel(nullptr, nullptr, present));
                        return;
                    }
                    auto document = weakDocument.lock();
                    if (document && !document->layers().empty())
                        present(paperPanel(document, document->layers()[0], present));
                };
                // Only the chooser for new drawings keeps the colour for them.
                if (auto editor = colorEditorHook()(paperLayer, !forDocument, closed)) {
                    present(editor);
                    return;
                }
                // Reached when the hook supplies no editor, as its default does: the colour is
                // then typed in.
                auto alert = AlertUtils::alertControllerWithTitle(
                    std::string("Color"), std::string("A paper colour as #rrggbb"), current.coreColor(), std::string("#ffffff"),
                    "OK", [weakDocument, forDocument](const std::optional<std::string>& text) {
                        // No text and text that isn't a colour both end as nullopt, and the paper
                        // stays as it was.
                        auto color = text ? colorWithHexString(*text) : std::nullopt;
                        if (!color) return;
                        if (auto document = weakDocument.lock(); forDocument && document) {
                            document->setPaperColor(*color);
                        } else {
                            // Read again instead of using the captured settings, so a grain chosen
                            // since the panel was built isn't overwritten.
                            PaperSettings last = Document::lastPaperSettings();
                            last.applyColorFrom(PaperSettings::settingsWithColor(colorHexString(*color)));
                            Document::setLastPaperSettings(last);
                        }
                    });
                present(alert);
            };
        }));
    }
    const double scale = mainScreenScale();
    const int width = int(kPreviewWidth * scale), height = int(kPreviewHeight * scale);
    for (const auto& grain : paperGrains()) {
        const std::string file = grain.grain;
        auto row = SelectableOption::optionWithTitle(localizedValue(grain.title), std::nullopt, std::string("PaperGrain"),
                                                     file == current.coreGrain(), [weakDocument, forDocument, file](Option&) {
            if (auto document = weakDocument.lock(); forDocument && document) {
                document->setPaperGrain(file);
                return;
            }
            PaperSettings last = Document::lastPaperSettings();
            last.applyGrainFrom(PaperSettings::settingsWithGrain(file));
            Document::setLastPaperSettings(last);
        });
        // The panel stays open, so several grains can be tried in a row.
        row->dismissPanel = false;
        row->setTitleLeading(60);
        // The preview takes its row's grain but the current colour, which is why one contrast
        // colour, worked out from the current paper, suits the whole list.
        const PaperSettings preview = PaperSettings::settingsWith(PaperSettings::paperSizeString(width, height, 240),
                                                                  current.coreColor(), file);
        setPreviewInBackground(row, [preview] {
            const RasterImage image = preview.layerImage();
            // This QImage only borrows the pixels of the local image, four bytes each with no
            // padding between lines. copy() gives it its own before that buffer goes away at the
            // end of the block.
            return QImage(image.rgba.data(), image.width, image.height, image.width * 4, QImage::Format_RGBA8888).copy();
        }, contrastColor(current.color()));
        options->addOption(row);
    }
    // The current grain may be far down the list: the panel opens at it.
    options->scrollToFirstSelectedOptionAnimated(false);
    return options;
}

// Returns a reference to one shared function, so assigning to it replaces the editor for the whole
// program. The default answers null, which makes paperPanel() fall back to its text alert.
PaperPanels::ColorEditorHook& PaperPanels::colorEditorHook() {
    static ColorEditorHook hook{[](const std::shared_ptr<Layer>&, bool, std::function<void()>) {
        return std::shared_ptr<platform::ViewController>();
    }};
    return hook;
}

// Does nothing without a document, engine host or canvas, so handlers may pass the result of a
// failed lock. The texture, the visibility and the document's type share an undo group, so one
// undo takes them back together.
void PaperPanels::setGuidesType(const std::shared_ptr<Document>& document, const std::string& type) {
    EngineCanvas* canvas = document && document->engineHost() ? document->engineHost()->canvas() : nullptr;
    if (!canvas) return;
    auto& undo = document->undoManager();
    undo.beginUndoGrouping();
    const auto file = GuidesSettings::settingsWithType(type).guidesFileName();
    // The block captures by reference, so it relies on being run before synchronizeBlock returns.
    // A type without a guides file passes null for the texture.
    document->engineHost()->synchronizeBlock([&] {
        canvasSetGuidesTextureWithUndo(canvas, file ? file->c_str() : nullptr);
        // Choosing a type also shows guides that were hidden, so the choice can be seen.
        canvasSetGuidesHiddenWithUndo(canvas, false);
    });
    document->setGuidesType(type);
    undo.endUndoGrouping();
}

// Changes the canvas alone, with no undo step and no change to the document; setGuidesScale()
// records the result when the slider is let go.
void PaperPanels::previewGuidesScale(const std::shared_ptr<Document>& document, double scale) {
    EngineCanvas* canvas = document && document->engineHost() ? document->engineHost()->canvas() : nullptr;
    if (!canvas) return;
    document->engineHost()->synchronizeBlock([&] {
        canvasSetGuidesScale(canvas, float(scale));
        canvasSetNeedsDisplayInRect(canvas, 0, 0, -1, -1);
    });
}

// The first scale is the one in force before the drag, the second where it ended. Held at 1 and
// dragged through 1.3 to 1.5, the canvas goes back to 1 and then takes one undoable step to 1.5,
// given that the limits allow it.
void PaperPanels::setGuidesScale(const std::shared_ptr<Document>& document, double from, double scale) {
    EngineCanvas* canvas = document && document->engineHost() ? document->engineHost()->canvas() : nullptr;
    if (!canvas) return;
    scale = std::clamp(scale, GuidesSettings::minimumScale(), GuidesSettings::maximumScale());
    auto& undo = document->undoManager();
    undo.beginUndoGrouping();
    document->engineHost()->synchronizeBlock([&] {
        // Back to the held scale first, so the step undoes to it and not to a value the
        // slider passed through.
        canvasSetGuidesScale(canvas, float(from));
        canvasSetGuidesScaleWithUndo(canvas, float(scale));
    });
    document->setGuidesScale(scale);
    undo.endUndoGrouping();
}

// Unlike paperPanel(), this needs a document: its scale and type are read at once.
std::shared_ptr<OptionPanelViewController> PaperPanels::guidesPanel(const std::shared_ptr<Document>& document) {
    auto options = largePanel("Guides");
    std::weak_ptr<Document> weakDocument = document;
    // The scale last recorded, kept between drags by the release action. After a drag from 1 to
    // 1.5 it becomes 1.5, so undoing the next drag returns there and not to 1.
    auto held = std::make_shared<double>(document->guidesScale());
    auto slider = SlidableOption::optionWithTitle(localizedValue("Scale"), std::nullopt, 0, [weakDocument](SlidableOption& option, double value) {
        // The guides show through the panel while the slider is held (the screen behind stays).
        if (auto owner = option.optionPanelViewController()) LayerOptionPanels::fadeWhileTracking(*owner, option.isTracking(), false);
        // Values that arrive while the slider isn't held are ignored here; recording the final one
        // is left to the release action below.
        if (!option.isTracking()) return;
        previewGuidesScale(weakDocument.lock(), scaleForSliderValue(value));
    });
    slider->slider->minimumValue = 0;
    slider->slider->maximumValue = 100;
    slider->slider->setValue(sliderValueForScale(document->guidesScale()));
    // Weak, because the option owns the slider and the slider keeps this action: a strong pointer
    // would make a cycle and neither would be freed.
    std::weak_ptr<SlidableOption> weakSlider = slider;
    // Listens for the three ways a touch can end, cancelling included, so a previewed scale
    // doesn't stay on the canvas without being recorded in the document.
    slider->slider->addAction(
        [weakDocument, weakSlider, held](Control&) {
            auto option = weakSlider.lock();
            auto document = weakDocument.lock();
            if (!option || !document) return;
            if (auto owner = option->optionPanelViewController()) LayerOptionPanels::fadeWhileTracking(*owner, false, false);
            const double scale = scaleForSliderValue(option->value());
            setGuidesScale(document, *held, scale);
            *held = scale;
        },
        ControlEventTouchUpInside | ControlEventTouchUpOutside | ControlEventTouchCancel);
    options->addOption(slider);

    const double scale = mainScreenScale();
    for (const auto& guide : guideTypes()) {
        const std::string type = guide.type;
        auto row = SelectableOption::optionWithTitle(localizedValue(guide.title), std::nullopt, std::string("GuidesType"),
                                                     type == document->guidesType(), [weakDocument, type](Option&) {
            setGuidesType(weakDocument.lock(), type);
            CanvasAnalytics::send("ce_guide_changed", CanvasAnalytics::withProject({{"cp_guide_type", platform::Value(type)}}));
        });
        row->dismissPanel = false;
        row->setTitleLeading(60);
        const GuidesSettings settings = GuidesSettings::settingsWithType(type);
        setPreviewInBackground(row, [settings, scale] {
            // A type with no picture gives an empty image, which setPreviewInBackground() drops,
            // leaving a plain row.
            return settings.layerImageWithSize(int(kPreviewWidth * scale), int(kPreviewHeight * scale)).value_or(QImage());
        }, ViewColor::black());
        options->addOption(row);
    }
    options->scrollToFirstSelectedOptionAnimated(false);
    return options;
}

}  // namespace lumigra
