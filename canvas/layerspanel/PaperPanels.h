#pragma once

// The option panels of the drawing's background: the paper (colour and one of the
// grains) and the guides (scale and type). Grain and guide rows show a preview of the
// paper or grid, drawn on a background queue from values taken when the row is made
// and set on the row on the main queue. The paper panel without a document chooses the
// paper of new drawings: it changes only the last paper settings. Every change to an
// open drawing is one undo step.

#include "documents/Document.h"
#include "platform/foundation/Hook.h"
#include "ui/optionpanel/OptionPanelViewController.h"

#include <functional>
#include <memory>

namespace lumigra {

struct PaperPanels {
    using PresentBlock = std::function<void(const std::shared_ptr<platform::ViewController>&)>;

    // With a document: its paper (the colour row only with a present block, which shows
    // the colour field). Without: the last paper settings.
    static std::shared_ptr<OptionPanelViewController> paperPanel(const std::shared_ptr<Document>& document,
                                                                 const std::shared_ptr<Layer>& paperLayer,
                                                                 PresentBlock present);
    // The colour editor of the paper: for the paper layer of an open drawing, previewed
    // live on its canvas; without a layer, the paper of new drawings, kept in the last
    // paper settings. The editor lives above this module and installs itself here;
    // while nothing is installed (null) the colour row asks for a hex code instead.
    // `closed` runs once the editor has gone, however it was closed.
    using ColorEditorHook = platform::Hook<std::shared_ptr<platform::ViewController>(const std::shared_ptr<Layer>& paperLayer,
                                                                                     bool updatePaperSettings,
                                                                                     std::function<void()> closed)>;
    static ColorEditorHook& colorEditorHook();

    static std::shared_ptr<OptionPanelViewController> guidesPanel(const std::shared_ptr<Document>& document);

    // The guides edits, each one undo step through the engine's guides commands.
    static void setGuidesType(const std::shared_ptr<Document>& document, const std::string& type);
    // `from` is the scale the step undoes to (the slider's value when it was taken).
    static void setGuidesScale(const std::shared_ptr<Document>& document, double from, double scale);
    static void previewGuidesScale(const std::shared_ptr<Document>& document, double scale);
    // The slider shows the scale as a percentage of 0.5–2.
    static double sliderValueForScale(double scale);
    static double scaleForSliderValue(double value);
};

}  // namespace lumigra
