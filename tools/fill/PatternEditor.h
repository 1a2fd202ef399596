#pragma once

// Making and editing the user's own patterns as drawings. The picture (a blank square, an
// imported file, a copy of a pattern, a user pattern) is opened as an ordinary drawing in
// the app's temporary folder and shown full screen in a second canvas screen, whose bar
// offers "Save pattern" and "Pattern options". While it shows, the screen it covers
// stops rendering and the pen is the tool case; saving makes the drawing the pattern's
// picture, the pattern the current tool and "pattern" the tool case again.
//
// Saving writes the drawing first and only then closes it: when the write fails the user
// is told, the editor stays open with the drawing as it was, and nothing is stored.

#include "platform/graphics/Image.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace lumigra {

class CanvasViewController;
class Document;
class Pattern;
class PatternEditorBar;

class PatternEditor : public std::enable_shared_from_this<PatternEditor> {
public:
    static constexpr int kDefaultPatternSize = 512;
    static inline const std::string kHelpGroup = "tools.pattern.import";
    static inline const std::string kMovePatternBubble = "canvas.move-pattern";

    // The entry points of the fill panel, each on the screen the panel is over.
    // A new blank square drawing, after asking colour or greyscale.
    static void drawPattern(const std::shared_ptr<CanvasViewController>& host);
    // A picked picture file: a grey picture makes a greyscale pattern without asking.
    static void imagePickerDidSelectFile(const std::shared_ptr<CanvasViewController>& host,
                                         const std::filesystem::path& url);
    // Shows the document picker for pictures; the pick ends in imagePickerDidSelectFile.
    static void pickImageFromDocuments(const std::shared_ptr<CanvasViewController>& host);
    // A copy of a pattern (built-in or the user's), stored only when the user saves it.
    static void copyPattern(const std::shared_ptr<CanvasViewController>& host, const std::shared_ptr<Pattern>& pattern);
    // A user pattern opened for editing.
    static void editPattern(const std::shared_ptr<CanvasViewController>& host, const std::shared_ptr<Pattern>& pattern);

    // Asks "Import a pattern": Cancel calls nothing. While the help group may still show,
    // it shows first and the question follows its dismissal.
    static void askIfPatternShouldBeColored(const std::shared_ptr<CanvasViewController>& host,
                                            std::function<void(bool colored)> completion);
    // Writes the picture, reduced for patterns, to a new temporary file and opens it.
    static void createCustomPatternWithImage(const std::shared_ptr<CanvasViewController>& host,
                                             const platform::Image& image, bool colored);
    // Shows the editor for a drawing already open.
    static std::shared_ptr<PatternEditor> presentDocument(const std::shared_ptr<CanvasViewController>& host,
                                                          const std::shared_ptr<Document>& document,
                                                          const std::shared_ptr<Pattern>& pattern, bool colored);

    // The editor the screen presents, if any.
    static std::shared_ptr<PatternEditor> presentedBy(const CanvasViewController& host);
    // Where the temporary pictures and drawings go (the app's temporary folder by default).
    static std::function<std::filesystem::path()>& temporaryDirectory();

    // The bar's actions.
    void savePattern();
    void patternOptions();

    const std::shared_ptr<CanvasViewController>& editorScreen() const { return editor_; }
    const std::shared_ptr<Document>& document() const { return document_; }
    // The pattern being edited: none for a new one until its first store.
    const std::shared_ptr<Pattern>& pattern() const { return pattern_; }
    bool isColored() const { return colored_; }
    const std::shared_ptr<PatternEditorBar>& bar() const { return bar_; }
    // Runs when a save ends: false when it failed (the editor stays), true once the
    // pattern is stored and the editor has gone.
    std::function<void(bool saved)> saveDidFinish;

private:
    PatternEditor() = default;
    void storeImage(const platform::Image& image);
    void finishEditing();
    void tell(const std::string& title, const std::string& message) const;

    std::weak_ptr<CanvasViewController> host_;
    std::shared_ptr<CanvasViewController> editor_;
    std::shared_ptr<Document> document_;
    std::shared_ptr<Pattern> pattern_;
    std::shared_ptr<PatternEditorBar> bar_;
    bool colored_ = true;
    bool saving_ = false;
};

}  // namespace lumigra
