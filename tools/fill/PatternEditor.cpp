/*
 * Turns a picture or a blank square into an ordinary drawing, lets the user work on it in a second
 * canvas screen, and stores the result as a custom pattern. The entry points write or create a
 * temporary file, open it as a document and meet in presentDocument, which builds the editor and
 * covers the host screen. From there the bar drives savePattern and patternOptions, which both
 * store through storeImage. A successful save ends in finishEditing, which undoes what
 * presentDocument changed on the host. Callbacks that may outlast a screen hold it weakly and give
 * up when it has gone.
 */
#include "tools/fill/PatternEditor.h"

#include "app/help/screens/HelpGroupViewController.h"
#include "canvas/layers/LayerImages.h"
#include "canvas/screen/CanvasViewController.h"
#include "documents/Document.h"
#include "documents/DocumentTypes.h"
#include "documents/formats/UnopenedDocument.h"
#include "documents/model/DocumentColor.h"
#include "engine/layers/EngineLayer.h"
#include "platform/files/AtomicFileWriter.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/view/share/DocumentPickerViewController.h"
#include "tools/fill/CustomPatterns.h"
#include "tools/fill/FillPanels.h"
#include "tools/fill/FillToolPanelViewController.h"
#include "tools/fill/PatternEditorBar.h"
#include "tools/patterns/Pattern.h"
#include "tools/patterns/PatternCase.h"
#include "tools/screen/ToolSettingsCanvasPresenter.h"
#include "ui/graphics/ImageUtils.h"
#include "ui/screens/ViewControllerUtils.h"
#include "ui/foundation/Localization.h"

#include <QBuffer>
#include <QImage>
#include <QUuid>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

namespace lumigra {

namespace {

// The editors on screen: each lives from its presentation until its save succeeds.
std::vector<std::shared_ptr<PatternEditor>>& liveEditors() {
    // This list is what keeps an editor alive: the bar's handlers hold it weakly, and the callers
    // of presentDocument here drop the returned pointer.
    static std::vector<std::shared_ptr<PatternEditor>> editors;
    return editors;
}

// Builds a fresh name on each call, an uppercase UUID plus the extension, so two edits never share
// a file. An error in creating the folder is not reported here; it shows up when the file is
// written or the document is created.
std::filesystem::path temporaryURL(const std::string& extension) {
    const std::filesystem::path folder = PatternEditor::temporaryDirectory()();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    return folder / (QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString() + "." + extension);
}

// The fallback covers both a null error and one with an empty description, so the user does not
// see a blank reason.
std::string errorMessage(const platform::ErrorPtr& error, const std::string& fallback) {
    return error && !error->localizedDescription().empty() ? error->localizedDescription() : fallback;
}

// Writes encoded picture bytes to a new temporary file; the reason it failed otherwise.
std::optional<std::string> writeTemporary(const std::filesystem::path& url, const QByteArray& data) {
    // Empty data is how encoded() reports a failure. The return value is reversed from the usual:
    // nullopt means the file was written, a string is the reason it was not.
    if (data.isEmpty()) return localizedValue("the picture could not be encoded.");
    const platform::FileResult written = platform::writeFileAtomically(
        url, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(data.constData()), std::size_t(data.size())));
    if (written.ok()) return std::nullopt;
    return errorMessage(written.error(), localizedValue("the picture could not be written."));
}

// Encodes in memory. A failed save may leave some bytes in the buffer, so they are cleared and
// callers need only test for empty. Quality -1 is Qt's default for the format.
QByteArray encoded(const QImage& bitmap, const char* format, int quality = -1) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    if (!bitmap.save(&buffer, format, quality)) data.clear();
    return data;
}

// The alert handler is optional; on a screen without one the message is dropped.
void presentAlert(CanvasViewController& screen, const std::string& title, const std::string& message) {
    if (screen.feedback().presentAlert) screen.feedback().presentAlert(title, message);
}

// A drawing of the editor opened: shown, or the error told.
void openInEditor(const std::shared_ptr<CanvasViewController>& host, const std::filesystem::path& url,
                  const std::shared_ptr<Pattern>& pattern, bool colored) {
    // Opening ends in a callback, and the host may have been closed by then, so it is held weakly.
    // The pattern is held strongly, because the editor needs it to know what to replace; null
    // means the save adds a new one.
    std::weak_ptr<CanvasViewController> weak = host;
    Document::openDocumentWithContentsOfURL(
        url, true, [weak, pattern, colored](std::shared_ptr<Document> document, bool, platform::ErrorPtr error) {
            auto host = weak.lock();
            if (!host) return;
            if (!document) {
                presentAlert(*host, "Pattern", errorMessage(error, localizedValue("The pattern could not be opened.")));
                return;
            }
            PatternEditor::presentDocument(host, document, pattern, colored);
        });
}

}  // namespace

// Returns a reference, so assigning to it redirects the folder for the whole process. The function
// is called again for each temporary file, so a change counts from the next file on.
std::function<std::filesystem::path()>& PatternEditor::temporaryDirectory() {
    static std::function<std::filesystem::path()> folder = [] {
        return std::filesystem::path(platform::AppPaths::temporaryDirectory());
    };
    return folder;
}

// Compares addresses only. An editor whose host has gone locks to null and so matches no screen.
std::shared_ptr<PatternEditor> PatternEditor::presentedBy(const CanvasViewController& host) {
    for (const auto& editor : liveEditors())
        if (editor->host_.lock().get() == &host) return editor;
    return nullptr;
}

void PatternEditor::askIfPatternShouldBeColored(const std::shared_ptr<CanvasViewController>& host,
                                                std::function<void(bool colored)> completion) {
    if (!host) return;
    if (ViewControllerUtils::presentHelpGroupIfNeededWithIdentifier(*host, kHelpGroup)) {
        // The question waits for the help cards.
        if (auto help = std::dynamic_pointer_cast<HelpGroupViewController>(host->presentedViewController())) {
            std::weak_ptr<CanvasViewController> weak = host;
            help->dismissalHandler = [weak, completion](HelpGroupViewController&) {
                // Runs in a later turn of the main queue, after the dismissal handler has
                // returned. It starts the whole method again, so the help check is made once more
                // before the question.
                platform::DispatchQueue::main()->async([weak, completion] {
                    if (auto host = weak.lock()) askIfPatternShouldBeColored(host, completion);
                });
            };
            return;
        }
    }
    // Without a way to ask, the completion is never called and the import ends here.
    if (!host->feedback().presentChoices) return;
    host->feedback().presentChoices("Import a pattern", "Import the image with its colors or as a grayscale?",
                                    {{"Cancel", AlertChoice::Style::cancel, false, {}},
                                     {"Grayscale", AlertChoice::Style::normal, true, [completion] { completion(false); }},
                                     {"Colored", AlertChoice::Style::normal, false, [completion] { completion(true); }}});
}

void PatternEditor::drawPattern(const std::shared_ptr<CanvasViewController>& host) {
    std::weak_ptr<CanvasViewController> weak = host;
    askIfPatternShouldBeColored(host, [weak](bool colored) {
        auto host = weak.lock();
        if (!host) return;
        const auto url = temporaryURL(defaultPathExtension());
        // The paper of new drawings is the user's: the pattern's square is not remembered.
        const PaperSettings remembered = Document::lastPaperSettings();
        const PaperSettings square = PaperSettings::settingsWith(
            PaperSettings::paperSizeString(kDefaultPatternSize, kDefaultPatternSize, 240), "#ffffff", "<<none>>");
        Document::createDocumentAtURL(
            url, kLMZType, square, true, [weak, colored, remembered](std::shared_ptr<Document> document, platform::ErrorPtr error) {
                // Restored before the checks below, so the user's paper settings come back even
                // when creation failed or the host has gone.
                Document::setLastPaperSettings(remembered);
                auto host = weak.lock();
                if (!host) return;
                if (!document) {
                    presentAlert(*host, "Pattern", errorMessage(error, localizedValue("The pattern could not be created.")));
                    return;
                }
                // No pattern is passed, so the first store adds a new one instead of replacing.
                presentDocument(host, document, nullptr, colored);
            });
    });
}

void PatternEditor::imagePickerDidSelectFile(const std::shared_ptr<CanvasViewController>& host,
                                             const std::filesystem::path& url) {
    if (!host) return;
    const platform::Image image = platform::Image::fromFile(url);
    if (image.isNull()) {
        presentAlert(*host, "Import a pattern",
                     localizedFormat("The file \"%@\" is no picture that can be read.", {url.filename().string()}));
        return;
    }
    // False also picks the greyscale reduction in createCustomPatternWithImage.
    if (image.bitmap().allGray()) {
        createCustomPatternWithImage(host, image, false);
        return;
    }
    std::weak_ptr<CanvasViewController> weak = host;
    // The picture is captured by value, because the answer may come long after this method has
    // returned.
    askIfPatternShouldBeColored(host, [weak, image](bool colored) {
        if (auto host = weak.lock()) createCustomPatternWithImage(host, image, colored);
    });
}

void PatternEditor::pickImageFromDocuments(const std::shared_ptr<CanvasViewController>& host) {
    if (!host) return;
    // HOME may be unset or empty; the picker then starts in the current directory.
    const char* user = std::getenv("HOME");
    const std::filesystem::path home =
        user && *user ? std::filesystem::path(user) : std::filesystem::current_path();
    auto picker = platform::DocumentPickerViewController::forOpeningContentTypes({kImageType}, home);
    std::weak_ptr<CanvasViewController> weak = host;
    picker->didPickDocumentsAtURLs = [weak](platform::DocumentPickerViewController&,
                                            const std::vector<std::filesystem::path>& urls) {
        auto host = weak.lock();
        if (!host || urls.empty()) return;
        // After the picker has gone, so the question shows over the canvas.
        const auto url = urls.front();
        platform::DispatchQueue::main()->async([weak, url] {
            if (auto host = weak.lock()) imagePickerDidSelectFile(host, url);
        });
    };
    ViewControllerUtils::presentViewController(*host, picker, true, {});
}

// Reduces the picture for patterns, writes it in its upright position and opens the file without a
// pattern, so that saving adds a new one. Nothing is stored at this point; closing the path early
// leaves the user's patterns as they were.
void PatternEditor::createCustomPatternWithImage(const std::shared_ptr<CanvasViewController>& host,
                                                 const platform::Image& image, bool colored) {
    if (!host || image.isNull()) return;
    const platform::Image reduced = colored ? ImageUtils::coloredPatternImage(image) : ImageUtils::patternImage(image);
    // A picture that is not upright keeps its look as JPEG, as a camera writes it.
    const bool upright = reduced.orientation() == platform::ImageOrientation::up;
    QImage bitmap = reduced.bitmap();
    if (!upright) {
        // Qt's positive angles turn clockwise on screen, since y points down. A bitmap of 300 by
        // 200 marked right is turned by 90 degrees and becomes 200 by 300.
        QTransform turn;
        switch (reduced.orientation()) {
            case platform::ImageOrientation::down: turn.rotate(180); break;
            case platform::ImageOrientation::left: turn.rotate(-90); break;
            case platform::ImageOrientation::right: turn.rotate(90); break;
            default: break;
        }
        bitmap = bitmap.transformed(turn);
    }
    const auto url = temporaryURL(upright ? "png" : "jpeg");
    // JPEG has no alpha channel, so the bitmap is brought to plain RGB first; 100 is the highest
    // quality Qt offers.
    const QByteArray data = upright ? encoded(bitmap, "PNG") : encoded(bitmap.convertToFormat(QImage::Format_RGB888), "JPEG", 100);
    if (auto failure = writeTemporary(url, data)) {
        presentAlert(*host, "Import a pattern", localizedFormat("The picture could not be written: %@", {*failure}));
        return;
    }
    openInEditor(host, url, nullptr, colored);
}

void PatternEditor::copyPattern(const std::shared_ptr<CanvasViewController>& host, const std::shared_ptr<Pattern>& pattern) {
    if (!host || !pattern) return;
    auto image = pattern->sourceImage();
    if (!image || image->isNull()) {
        presentAlert(*host, "Pattern", "This pattern has no picture to copy.");
        return;
    }
    // Goes the way of a new picture, without handing on the pattern, so the original is not
    // touched by the save. The colour choice is taken from the original and not asked.
    createCustomPatternWithImage(host, *image, pattern->isColored());
}

void PatternEditor::editPattern(const std::shared_ptr<CanvasViewController>& host, const std::shared_ptr<Pattern>& pattern) {
    // Only a deletable pattern may be edited, because saving replaces its picture; for others the
    // call does nothing.
    if (!host || !pattern || !pattern->isDeletable()) return;
    auto image = pattern->sourceImage();
    if (!image || image->isNull()) {
        presentAlert(*host, "Pattern", "This pattern has no picture to edit.");
        return;
    }
    const auto url = temporaryURL("png");
    // Unlike a new picture, this one is written without being reduced again. The pattern itself is
    // passed on below, so the save replaces its picture.
    if (auto failure = writeTemporary(url, encoded(image->bitmap(), "PNG"))) {
        presentAlert(*host, "Pattern", localizedFormat("The pattern could not be written for editing: %@", {*failure}));
        return;
    }
    openInEditor(host, url, pattern, pattern->isColored());
}

std::shared_ptr<PatternEditor> PatternEditor::presentDocument(const std::shared_ptr<CanvasViewController>& host,
                                                              const std::shared_ptr<Document>& document,
                                                              const std::shared_ptr<Pattern>& pattern, bool colored) {
    if (!host || !document) return nullptr;
    auto editor = std::shared_ptr<PatternEditor>(new PatternEditor());
    editor->host_ = host;
    editor->document_ = document;
    editor->pattern_ = pattern;
    editor->colored_ = colored;

    // Rendering on the host starts again in finishEditing, once the editor's screen has been
    // dismissed.
    host->stopRendering();
    // The tool case is shared by the whole app, not kept per screen, so it has to be put back when
    // editing ends.
    ToolCase::setCurrentToolCaseIdentifier("pen");
    if (auto black = colorWithHexString("#000000")) document->setColor1(*black);
    // The first layer is the one made visible here; the user's drawing is expected in the second,
    // layers()[1], which savePattern and patternOptions look at.
    if (!document->layers().empty()) document->layers().front()->setHidden(false);

    // A document that already has a canvas screen keeps it; only one without gets a new screen,
    // and the two are then tied together.
    auto screen = std::dynamic_pointer_cast<CanvasViewController>(document->engineHost());
    if (!screen) {
        screen = CanvasViewController::canvasViewController(document);
        document->setEngineHost(screen);
    }
    editor->editor_ = screen;
    // The editor's canvas is made for a pattern: no rotation, and zoomed out to half.
    screen->canvasView()->setEditingPattern(true);
    // Set before loadViewIfNeeded below, so the limits are in place by the time the view is
    // loaded.
    screen->enginePreferences().canvasPreferencesHandler = [](EngineCanvas* canvas) {
        canvasSetFloatParameter(canvas, "MinScale", 0.5f);
        canvasSetFloatParameter(canvas, "AngleLimit", std::numeric_limits<float>::infinity());
        canvasSetFloatParameter(canvas, "AngleLimitAfterPinch", std::numeric_limits<float>::infinity());
    };
    // The host's messages reach the user the same way from the editor.
    screen->feedback().presentAlert = host->feedback().presentAlert;
    screen->feedback().presentChoices = host->feedback().presentChoices;
    screen->loadViewIfNeeded();
    std::weak_ptr<PatternEditor> weak = editor;
    // The editor owns the bar, so the bar's handlers hold the editor weakly; strong pointers would
    // form a cycle and neither would be freed.
    editor->bar_ = PatternEditorBar::install(*screen, [weak] {
        if (auto e = weak.lock()) e->savePattern();
    }, [weak] {
        if (auto e = weak.lock()) e->patternOptions();
    });
    screen->modalPresentationStyle = platform::ModalPresentationStyle::FullScreen;
    // From here presentedBy finds the editor, even while its screen is still sliding in.
    liveEditors().push_back(editor);
    std::weak_ptr<CanvasViewController> weakScreen = screen;
    ViewControllerUtils::presentViewController(*host, screen, true, [weakScreen] {
        auto screen = weakScreen.lock();
        if (!screen) return;
        // Places the bubble 200 points above the middle: a view 1000 high gives 300. A view 300
        // high would give -50, which is raised to 0.
        const double top = std::max(0.0, screen->view()->bounds().size.height / 2 - 200);
        ViewControllerUtils::presentHelpBubbleIfNeededWithIdentifier(*screen, kMovePatternBubble, nullptr, 15, 7, top);
    });
    return editor;
}

void PatternEditor::tell(const std::string& title, const std::string& message) const {
    // Over the editor while it shows, else over the drawing it came from.
    if (editor_ && editor_->presentingViewController()) presentAlert(*editor_, title, message);
    else if (auto host = host_.lock()) presentAlert(*host, title, message);
}

// Writes the drawing, reads the flattened picture back from the file, closes the document, stores
// the picture and ends the editing, in that order. The saving flag makes further taps do nothing
// while the write runs. It is cleared on the two failing paths, so the user can try again, and
// stays set after a success, when the editor is on its way out.
void PatternEditor::savePattern() {
    if (saving_ || !editor_ || !document_) return;
    saving_ = true;
    // Has to come before the write: the pattern's picture is read from the saved file, so whatever
    // this adds to the drawing later would be missed.
    editor_->imprintCanvas();
    // A strong pointer, so the editor lives until the save has called back.
    auto self = shared_from_this();
    // Written first: a drawing that cannot be written stays open, as it is, and nothing
    // is stored. Only a drawing safely on disk is closed and becomes the pattern.
    document_->saveToURL(document_->fileURL(), platform::SaveOperation::ForOverwriting, [self](bool saved) {
        if (!saved) {
            self->saving_ = false;
            self->tell("Save pattern", "The pattern could not be saved, your drawing is still open: " +
                                           errorMessage(self->document_->lastError(), "the file could not be written."));
            if (self->saveDidFinish) self->saveDidFinish(false);
            return;
        }
        const std::filesystem::path url = self->document_->fileURL();
        std::optional<RasterImage> preview = previewImageWithTransparentBackgroundForDocumentAtURL(url);
        // A drawing left blank has no layer picture to compose: its pattern is clear.
        if (!preview && self->document_->layers().size() > 1 && self->document_->layers()[1]->isEmpty()) {
            const auto size = self->document_->paperSettings().size();
            preview = RasterImage::filled(int(size.width), int(size.height), 0, 0, 0, 0);
        }
        // The drawing has been written by now, but the document is still open and tied to its
        // screen, so the editor can stay and save again.
        if (!preview) {
            self->saving_ = false;
            self->tell("Save pattern", "The pattern could not be read back from the saved drawing.");
            if (self->saveDidFinish) self->saveDidFinish(false);
            return;
        }
        // The flattened drawing holds straight RGBA; pictures hold premultiplied pixels.
        const QImage straight(preview->rgba.data(), preview->width, preview->height, preview->width * 4,
                              QImage::Format_RGBA8888);
        // The wrapping QImage only borrows the preview's bytes; the conversion makes its own copy,
        // so the picture may outlive the preview. It multiplies each colour by alpha: red 200 at
        // alpha 128 becomes about 100.
        const platform::Image image(straight.convertToFormat(QImage::Format_RGBA8888_Premultiplied),
                                    platform::mainScreenScale());
        // The canvas stops drawing and the document lets go of its screen before the close, so
        // nothing renders from a document being closed.
        self->editor_->stopRendering();
        self->document_->setEngineHost(nullptr);
        // The drawing is on disk already: closing only lets go of the file.
        self->document_->closeWithCompletionHandler([url](bool closed) {
            if (!closed) platform::logWarning("The pattern's drawing did not close: " + url.string());
        });
        // Does not wait for the close to end. Storing comes before finishEditing, which selects
        // the pattern tool and reloads the panel and so needs the new picture in place.
        self->storeImage(image);
        self->finishEditing();
    });
}

// Replaces the picture when there is already a pattern, and otherwise adds one with the chosen
// colour mode. The result is kept in pattern_, so opening the options and then saving gives one
// pattern, not two. On an error the user is told and pattern_ stays as it was.
void PatternEditor::storeImage(const platform::Image& image) {
    const CustomPatternResult result =
        pattern_ ? CustomPatterns::replaceImage(pattern_, image) : CustomPatterns::addCustomPattern(image, colored_);
    if (!result.ok()) {
        tell("Save pattern", result.error);
        return;
    }
    pattern_ = result.pattern;
}

namespace {

// A screen still sliding in cannot be dismissed yet (the view layer drops such a request):
// the dismissal waits for the end of the presentation.
void dismissWhenShown(const std::shared_ptr<CanvasViewController>& screen, std::function<void()> completion) {
    // Looks again every 0.05 seconds until the presentation has ended; one of 0.4 seconds takes
    // about eight rounds. The timer's closure holds the screen strongly, so it cannot vanish while
    // waiting.
    if (!screen->isBeingPresented()) {
        screen->dismissViewControllerAnimated(true, std::move(completion));
        return;
    }
    platform::RunLoop::main().scheduleTimer(0.05, false, [screen, completion](platform::Timer&) {
        dismissWhenShown(screen, completion);
    });
}

}  // namespace

// Hands the app back to the host: the pattern tool is selected and the panel refreshed while the
// editor still covers them, then the screen is dismissed. Rendering resumes only in the
// completion, after the editor's canvas has gone. If the host no longer exists, only the shared
// tool case is put back.
void PatternEditor::finishEditing() {
    auto host = host_.lock();
    if (host) {
        if (host->chrome().isZenModeEnabled()) host->presenters().dismissKind(CanvasPanelKinds::toolChooser, false);
        CustomPatterns::selectPatternTool(*host);
        // The panel the editor was opened from shows the stored pattern.
        if (auto panel = presentedFillPanel(*host)) panel->reloadData();
    } else {
        ToolCase::setCurrentToolCaseIdentifier("pattern");
    }
    // Taken before the erase, since the list's pointer may be the last one; the completion below
    // carries it on until the screen is gone.
    auto self = shared_from_this();
    auto& editors = liveEditors();
    editors.erase(std::remove(editors.begin(), editors.end(), self), editors.end());
    // A copy of its own, because the completion resets editor_.
    auto screen = editor_;
    dismissWhenShown(screen, [self, host] {
        // Checked first, so a host that something else has already started is not started twice.
        if (host && !host->isRendering()) host->performStartRendering();
        if (self->bar_) self->bar_->removeFromSuperview();
        // Releases the second canvas screen. Later calls of savePattern or patternOptions stop at
        // their check of editor_. The handler runs last, when this state is settled.
        self->editor_.reset();
        if (self->saveDidFinish) self->saveDidFinish(true);
    });
}

// Works as a switch: with the panel showing, a tap closes it. Otherwise the drawing as it stands
// is stored first and the settings panel opens on that pattern.
void PatternEditor::patternOptions() {
    if (!editor_) return;
    if (editor_->presenters().isPresenting(CanvasPanelKinds::toolSettings, "panel")) {
        editor_->presenters().dismiss(CanvasPanelKinds::toolSettings, "panel", true);
        return;
    }
    EngineCanvas* canvas = editor_->canvasView()->canvas();
    // The picture comes from the second layer, so without a canvas or that layer there is nothing
    // to store.
    if (!canvas || document_->layers().size() < 2) return;
    platform::Image image;
    auto layer = document_->layers()[1];
    // The block fills a local by reference and the picture is used right after it, so it must have
    // run to its end when this call returns. A layer without an engine layer leaves the picture
    // null, and the method stops.
    editor_->canvasView()->synchronizeBlock([&] {
        if (layer->engineLayer) image = LayerImages::imageWithLayer(layer->engineLayer);
    });
    if (image.isNull()) return;
    // The settings act on a stored pattern, so a new drawing becomes one here already; a later
    // "Save pattern" then replaces its picture.
    storeImage(image);
    // Still null when a first store failed; storeImage has already told the user.
    if (!pattern_) return;
    // The options are those of the pattern, shown while the pen stays the tool.
    editor_->presenters().dismiss(CanvasPanelKinds::toolSettings, "sliderspopup", false);
    // Set before updateTool, so that the update and the settings panel opened after it find the
    // pattern as the override.
    editor_->tools().overrideTool = pattern_;
    editor_->tools().updateTool();
    ToolSettingsCanvasPresenter::presentToolSettings(*editor_, "panel", bar_);
}

}  // namespace lumigra
