// The pattern editor over a real canvas screen: a picture file, a blank square or a user
// pattern opened as a drawing in a second canvas screen; "Save pattern" storing it (and a
// save that cannot write keeping the drawing open); "Pattern options" storing a new
// pattern once; the fill panel's cell menus that lead there.

#include "FillPanelFixture.h"

#include "platform/view/menus/ContextMenuInteraction.h"
#include "platform/view/menus/MenuViewController.h"
#include "platform/view/render/ViewRenderer.h"
#include "tools/fill/CustomPatterns.h"
#include "tools/fill/FillToolCell.h"
#include "tools/fill/PatternEditor.h"
#include "tools/fill/PatternEditorBar.h"
#include "tools/patterns/CustomPattern.h"
#include "tools/patterns/Pattern.h"
#include "tools/patterns/PatternCase.h"
#include "tools/patterns/PatternCategory.h"

#include <QImage>

namespace lumigra::testing {
namespace {

class PatternEditing : public FillPanel {
protected:
    void SetUp() override {
        // Room for the panel's cells and the editor's bar.
        windowFrame = {0, 0, 1024, 768};
        FillPanel::SetUp();
        PatternEditor::temporaryDirectory() = [this] { return folder.path() / "tmp"; };
        // The colour question answers as the test says, and is counted.
        screen->feedback().presentChoices = [this](const std::string& title, const std::string&,
                                                   std::vector<AlertChoice> choices) {
            questions.push_back(title);
            for (auto& choice : choices)
                if (choice.title == answer && choice.handler) choice.handler();
        };
    }
    void TearDown() override {
        if (auto editor = PatternEditor::presentedBy(*screen)) {
            if (auto shown = editor->editorScreen()) shown->stopRendering();
            editor->document()->setEngineHost(nullptr);
        }
        FillPanel::TearDown();
        PatternEditor::temporaryDirectory() = [] { return std::filesystem::temp_directory_path(); };
    }
    // Runs frames until the editor shows with its canvas and its first tool is loaded.
    std::shared_ptr<PatternEditor> waitForEditor() {
        std::shared_ptr<PatternEditor> editor;
        auto loaded = std::make_shared<bool>(false);
        pumpUntil([&] {
            frames(1);
            editor = PatternEditor::presentedBy(*screen);
            if (editor && editor->editorScreen() && !editor->editorScreen()->tools().toolDidLoadObserver)
                editor->editorScreen()->tools().toolDidLoadObserver = [loaded] { *loaded = true; };
            return editor && editor->editorScreen() && editor->editorScreen()->canvasView()->canvas() &&
                   screen->presentedViewController() == editor->editorScreen() && *loaded;
        });
        if (editor && editor->editorScreen()) editor->editorScreen()->tools().toolDidLoadObserver = nullptr;
        frames(20);
        return editor;
    }
    // Saves and waits for the outcome.
    bool save(PatternEditor& editor) {
        std::optional<bool> outcome;
        editor.saveDidFinish = [&](bool saved) { outcome = saved; };
        editor.savePattern();
        pumpUntil([&] {
            frames(1);
            return outcome.has_value();
        });
        frames(40);
        return outcome.value_or(false);
    }
    std::vector<std::shared_ptr<Pattern>> userPatterns() {
        std::vector<std::shared_ptr<Pattern>> mine;
        for (auto& e : CustomPatterns::patternCase()->customCategory()->elements())
            if (auto p = std::dynamic_pointer_cast<Pattern>(e)) mine.push_back(p);
        return mine;
    }
    // A stroke on the editor's canvas (the fixture strokes the screen it shows).
    void strokeInEditor(PatternEditor& editor, const std::vector<StrokePoint>& points) {
        std::swap(screen, const_cast<std::shared_ptr<CanvasViewController>&>(editor.editorScreen()));
        stroke(points);
        std::swap(screen, const_cast<std::shared_ptr<CanvasViewController>&>(editor.editorScreen()));
        frames(10);
    }
    std::filesystem::path magickPicture(const std::string& name, const std::string& arguments) {
        const auto path = folder / name;
        const auto made = runCommand("convert " + arguments + " " + path.string());
        EXPECT_EQ(made.exitCode, 0) << made.output;
        return path;
    }

    std::string answer = "Colored";
    int pictures = 0;
    std::vector<std::string> questions;
};

// A picture picked from the files opens in the editor (the pen as tool, the screen below
// not rendering) and "Save pattern" makes it the current pattern with the picture's own
// pixels. A grey picture asks nothing and makes a greyscale pattern; "Cancel" opens nothing.
TEST_F(PatternEditing, APickedPictureIsEditedAndSavedAsTheCurrentPattern) {
    struct Case {
        const char* what;
        std::string convert;
        std::string answer;
        bool asks;
        bool opens;
        bool colored;
    };
    const std::string halves = "-size 40x30 xc:red -fill blue -draw 'rectangle 20,0 39,29'";
    for (const Case& c : {Case{"colour, cancelled", halves, "Cancel", true, false, false},
                          Case{"colour", halves, "Colored", true, true, true},
                          Case{"grey", "-size 40x30 xc:white -fill black -draw 'rectangle 0,0 19,29' -type Grayscale",
                               "", false, true, false},
                          Case{"colour, partly clear",
                               "-size 40x30 xc:none -fill red -draw 'rectangle 0,0 19,29' -fill 'rgba(255,0,0,0.5)' "
                               "-draw 'rectangle 20,0 23,29'",
                               "Colored", true, true, true}}) {
        SCOPED_TRACE(c.what);
        questions.clear();
        answer = c.answer;
        const auto before = userPatterns().size();
        PatternEditor::imagePickerDidSelectFile(screen, magickPicture("picture" + std::to_string(++pictures) + ".png", c.convert));
        EXPECT_EQ(questions, c.asks ? std::vector<std::string>{"Import a pattern"} : std::vector<std::string>{});
        if (!c.opens) {
            frames(20);
            EXPECT_FALSE(PatternEditor::presentedBy(*screen));
            continue;
        }
        auto editor = waitForEditor();
        ASSERT_TRUE(editor);
        EXPECT_FALSE(screen->isRendering()) << "the screen under the editor rests";
        EXPECT_EQ(ToolCase::currentToolCaseIdentifier(), "pen");
        EXPECT_TRUE(editor->editorScreen()->canvasView()->isEditingPattern());
        EXPECT_EQ(editor->document()->fileURL().parent_path(), folder.path() / "tmp");
        EXPECT_EQ(editor->bar()->saveButton()->currentTitle().value_or(""), "Save pattern");
        EXPECT_EQ(editor->bar()->optionsButton()->currentTitle().value_or(""), "Pattern options");
        if (const char* renders = std::getenv("LUMIGRA_TOOLS_RENDERS"); renders && c.colored) {
            std::filesystem::create_directories(renders);
            platform::ViewRenderer::writePNG(*editor->editorScreen()->view(),
                                             QString::fromStdString(std::string(renders) + "/pattern-editor.png"));
        }

        std::optional<bool> saved;
        editor->saveDidFinish = [&](bool ok) { saved = ok; };
        editor->bar()->saveButton()->sendActionsForControlEvents(platform::ControlEventTouchUpInside);
        pumpUntil([&] {
            frames(1);
            return saved.has_value();
        });
        frames(40);
        ASSERT_EQ(saved, std::optional<bool>(true));
        EXPECT_FALSE(PatternEditor::presentedBy(*screen));
        EXPECT_FALSE(screen->presentedViewController()) << "the editor is gone";
        EXPECT_TRUE(screen->isRendering());
        EXPECT_EQ(ToolCase::currentToolCaseIdentifier(), "pattern");
        ASSERT_EQ(userPatterns().size(), before + 1);
        auto made = userPatterns().back();
        EXPECT_EQ(CustomPatterns::patternCase()->currentTool(), made);
        EXPECT_EQ(made->isColored(), c.colored);
        auto image = made->sourceImage();
        ASSERT_TRUE(image);
        ASSERT_EQ(image->pixelWidth(), 40);
        ASSERT_EQ(image->pixelHeight(), 30);
        const QImage pixels = image->bitmap().convertToFormat(QImage::Format_RGBA8888);
        if (c.answer == "Colored" && c.convert.find("xc:none") != std::string::npos) {
            // Clear stays clear and half-covered stays half-covered red: the drawing's
            // straight pixels are premultiplied on the way into the pattern.
            EXPECT_EQ(pixels.pixelColor(5, 15), QColor(255, 0, 0));
            const QColor half = pixels.pixelColor(21, 15);
            EXPECT_NEAR(half.alpha(), 128, 3);
            EXPECT_NEAR(half.red(), 255, 3) << "not darkened";
            EXPECT_EQ(half.green() + half.blue(), 0);
            EXPECT_EQ(pixels.pixelColor(35, 15).alpha(), 0);
        } else if (c.colored) {
            EXPECT_EQ(pixels.pixelColor(5, 15), QColor(255, 0, 0));
            EXPECT_EQ(pixels.pixelColor(35, 15), QColor(0, 0, 255));
        } else {
            EXPECT_EQ(pixels.pixelColor(5, 15).alpha(), 255) << "black is the mask";
            EXPECT_EQ(pixels.pixelColor(35, 15).alpha(), 0) << "white is clear";
        }
    }
}

// A save that cannot write (the drawing's folder gone) tells the user and keeps the
// editor open with the drawing as it was, storing nothing; once the folder is back the
// same drawing saves.
TEST_F(PatternEditing, AFailedSaveKeepsTheDrawingOpenAndStoresNothing) {
    PatternEditor::drawPattern(screen);
    auto editor = waitForEditor();
    ASSERT_TRUE(editor);
    strokeInEditor(*editor, {{400, 300}, {450, 340}, {500, 380}, {560, 420}});
    std::vector<uint8_t> drawn;
    std::swap(screen, const_cast<std::shared_ptr<CanvasViewController>&>(editor->editorScreen()));
    std::swap(document, const_cast<std::shared_ptr<Document>&>(editor->document()));
    drawn = layerPixels(1);
    std::swap(document, const_cast<std::shared_ptr<Document>&>(editor->document()));
    std::swap(screen, const_cast<std::shared_ptr<CanvasViewController>&>(editor->editorScreen()));
    int inked = 0;
    for (std::size_t i = 3; i < drawn.size(); i += 4) inked += drawn[i] > 0;
    ASSERT_GT(inked, 0) << "the stroke is in the editor's layer";

    const auto tmp = folder.path() / "tmp", away = folder.path() / "tmp-away";
    std::filesystem::rename(tmp, away);
    alerts.clear();
    EXPECT_FALSE(save(*editor));
    ASSERT_EQ(alerts, std::vector<std::string>{"Save pattern"});
    EXPECT_NE(alertMessages.back().find("could not be saved"), std::string::npos) << alertMessages.back();
    EXPECT_EQ(PatternEditor::presentedBy(*screen), editor);
    EXPECT_EQ(screen->presentedViewController(), editor->editorScreen()) << "the editor stays";
    EXPECT_TRUE(userPatterns().empty()) << "nothing is stored";
    EXPECT_EQ(Document::documentForURL(editor->document()->fileURL()), editor->document()) << "the drawing is open";
    std::swap(screen, const_cast<std::shared_ptr<CanvasViewController>&>(editor->editorScreen()));
    std::swap(document, const_cast<std::shared_ptr<Document>&>(editor->document()));
    EXPECT_EQ(layerPixels(1), drawn) << "and unchanged";
    std::swap(document, const_cast<std::shared_ptr<Document>&>(editor->document()));
    std::swap(screen, const_cast<std::shared_ptr<CanvasViewController>&>(editor->editorScreen()));

    std::filesystem::rename(away, tmp);
    ASSERT_TRUE(save(*editor));
    ASSERT_EQ(userPatterns().size(), 1u);
    auto image = userPatterns().front()->sourceImage();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), PatternEditor::kDefaultPatternSize);
}

// "Pattern options" on a new pattern stores it once and opens its settings; a second tap
// closes them; "Save pattern" then updates that record instead of adding another. Drawing
// a pattern leaves the paper of new drawings as it was.
TEST_F(PatternEditing, PatternOptionsStoresOnceAndSavingUpdatesThatPattern) {
    const PaperSettings paper = Document::lastPaperSettings();
    answer = "Grayscale";
    PatternEditor::drawPattern(screen);
    auto editor = waitForEditor();
    ASSERT_TRUE(editor);
    EXPECT_EQ(Document::lastPaperSettings().coreSize(), paper.coreSize());
    strokeInEditor(*editor, {{400, 300}, {480, 360}});
    editor->patternOptions();
    frames(20);
    ASSERT_EQ(userPatterns().size(), 1u);
    auto stored = userPatterns().front();
    ASSERT_TRUE(editor->pattern());
    EXPECT_EQ(editor->pattern()->customPattern(), stored->customPattern());
    EXPECT_FALSE(stored->isColored());
    EXPECT_TRUE(editor->editorScreen()->presenters().isPresenting(CanvasPanelKinds::toolSettings, "panel"));
    editor->patternOptions();
    frames(30);
    EXPECT_FALSE(editor->editorScreen()->presenters().isPresenting(CanvasPanelKinds::toolSettings, "panel"));
    EXPECT_EQ(userPatterns().size(), 1u);

    ASSERT_TRUE(save(*editor));
    ASSERT_EQ(userPatterns().size(), 1u) << "the same record, updated";
    EXPECT_EQ(userPatterns().front()->customPattern(), stored->customPattern());
    auto current = std::dynamic_pointer_cast<Pattern>(CustomPatterns::patternCase()->currentTool());
    ASSERT_TRUE(current);
    EXPECT_EQ(current->customPattern(), stored->customPattern());
}

// The cells' menus: a user pattern offers Duplicate, Edit and Delete; a built-in grain
// pattern its copying Edit; the create item's tap offers drawing or importing. Each entry
// does what it says.
TEST_F(PatternEditing, CellMenusCopyEditAndDeletePatterns) {
    QImage picture(16, 16, QImage::Format_RGBA8888);
    picture.fill(QColor(20, 160, 40));
    ASSERT_TRUE(CustomPatterns::addCustomPattern(platform::Image(picture), true).ok());
    auto panel = openPanel("pattern");
    ASSERT_TRUE(panel);
    auto* state = dynamic_cast<FillToolPanelStatePattern*>(panel->state());
    ASSERT_TRUE(state);
    auto menuOf = [&](const std::function<bool(const ToolCaseElement&)>& match) {
        const IndexPath path = pathOf(*state, match);
        panel->collectionView()->scrollToItem(path, false);
        panel->view()->layoutIfNeeded();
        auto cell = std::dynamic_pointer_cast<FillToolCell>(panel->collectionView()->cellForItem(path));
        EXPECT_TRUE(cell && cell->menuInteraction) << "a shown pattern cell has a long-press menu";
        std::vector<std::string> titles;
        if (!cell || !cell->menuInteraction) return titles;
        // A right click on the cell opens the menu a long press would.
        const auto bounds = cell->bounds();
        const platform::Point centre = cell->convertPointTo({bounds.size.width / 2, bounds.size.height / 2}, nullptr);
        EXPECT_TRUE(window->sendSecondaryPress(centre));
        frames(20);
        if (!cell->menuInteraction->presentedMenu()) return titles;
        for (const auto& row : cell->menuInteraction->presentedMenu()->rows()) titles.push_back(row.title);
        return titles;
    };
    // The menu on screen (the top-most), whichever screen presents it.
    auto shownMenu = [&]() -> std::shared_ptr<platform::MenuViewController> {
        std::shared_ptr<platform::MenuViewController> top;
        for (auto from : std::vector<std::shared_ptr<platform::ViewController>>{panel, screen})
            for (auto shown = from->presentedViewController(); shown; shown = shown->presentedViewController())
                if (auto menu = std::dynamic_pointer_cast<platform::MenuViewController>(shown)) top = menu;
        return top;
    };
    auto chooseAndClose = [&](const std::shared_ptr<platform::MenuViewController>& menu, const std::string& title) {
        ASSERT_TRUE(menu);
        ASSERT_TRUE(menu->chooseRowWithTitle(title)) << title;
        frames(30);
    };
    auto isMine = [](const ToolCaseElement& e) {
        auto p = dynamic_cast<const Pattern*>(&e);
        return p && p->isDeletable();
    };
    auto isBuiltInGrain = [](const ToolCaseElement& e) {
        auto p = dynamic_cast<const Pattern*>(&e);
        return p && !p->isDeletable() && !p->hasGradient() && !p->grains().empty() && !p->grains().front()->paths.empty();
    };
    EXPECT_EQ(menuOf(isMine), (std::vector<std::string>{"Duplicate", "Edit pattern", "Delete pattern"}));
    // "Duplicate" opens a copy in the editor.
    chooseAndClose(shownMenu(), "Duplicate");
    auto editor = waitForEditor();
    ASSERT_TRUE(editor);
    EXPECT_FALSE(editor->pattern()) << "a copy is a new pattern";
    ASSERT_TRUE(save(*editor));
    EXPECT_EQ(userPatterns().size(), 2u);

    panel = presentedFillPanel(*screen) ? presentedFillPanel(*screen) : openPanel("pattern");
    panel->reloadData();
    frames(5);
    state = dynamic_cast<FillToolPanelStatePattern*>(panel->state());
    EXPECT_EQ(menuOf(isBuiltInGrain), std::vector<std::string>{"Edit pattern"});
    if (auto menu = shownMenu()) menu->dismissViewControllerAnimated(false);
    frames(10);

    // "Delete pattern" removes the first of the user's.
    auto first = userPatterns().front();
    menuOf(isMine);
    chooseAndClose(shownMenu(),
                   "Delete pattern");
    pumpUntil([&] {
        frames(1);
        return userPatterns().size() == 1;
    });
    EXPECT_NE(userPatterns().front(), first);

    // The create item's tap offers its two ways.
    state = dynamic_cast<FillToolPanelStatePattern*>(panel->state());
    ASSERT_TRUE(state);
    const IndexPath create = pathOf(*state, [](const ToolCaseElement& e) {
        return dynamic_cast<const PatternItemCreate*>(&e) != nullptr;
    });
    panel->collectionView()->scrollToItem(create, false);
    panel->view()->layoutIfNeeded();
    state->didSelectItem(*panel->collectionView(), create);
    frames(20);
    auto menu = shownMenu();
    ASSERT_TRUE(menu);
    std::vector<std::string> titles;
    for (const auto& row : menu->rows()) titles.push_back(row.title);
    EXPECT_EQ(titles, (std::vector<std::string>{"Draw your pattern", "Import a file"}));
    questions.clear();
    chooseAndClose(menu, "Draw your pattern");
    ASSERT_TRUE(waitForEditor()) << "drawing opens a blank square";
}

}  // namespace
}  // namespace lumigra::testing
