// The fill panel on a real canvas screen: its states and what each tap does (the tool,
// the engine's preset, a shape sticker, a text overlay), the pattern state's create item
// and menus, the layouts' geometry, collapsed sections that are remembered, the text
// overlay put down as a sticker or thrown away, a sticker made into a pattern, and PNG
// renders of the panel to look at.

#include "InstalledHelp.h"
#include "FillPanelFixture.h"
#include "ui/screens/ViewControllerUtils.h"
#include "ui/screens/help/HelpServices.h"
#include "app/help/HelpGroup.h"
#include "app/help/HelpCounters.h"
#include "app/help/HelpBubble.h"
#include "app/help/Help.h"

#include "canvas/stickers/StickerBarViewController.h"
#include "documents/Document.h"
#include "documents/model/DocumentColor.h"
#include "documents/model/PaperSettings.h"
#include "engine/sticker/CanvasSticker.h"
#include "engine/sticker/EngineSticker.h"
#include "platform/view/animation/FrameClock.h"
#include "platform/view/render/ViewRenderer.h"
#include "tools/ToolPanels.h"
#include "tools/fill/CustomPatterns.h"
#include "tools/fill/FillPanels.h"
#include "tools/fill/FillToolPanelStatePattern.h"
#include "tools/fill/FillToolPanelStateShape.h"
#include "tools/fill/FillToolPanelStateText.h"
#include "tools/fill/FillToolPanelViewController.h"
#include "tools/fill/TextOverlayView.h"
#include "tools/fill/TextOverlayViewController.h"
#include "tools/fill/TextOverlays.h"
#include "tools/patterns/Pattern.h"
#include "tools/patterns/PatternCase.h"
#include "tools/patterns/PatternCategory.h"
#include "tools/patterns/PatternPreviewManager.h"
#include "tools/patterns/Shape.h"
#include "app/preferences/UserDefaultsKeys.h"
#include "tools/patterns/CustomPattern.h"
#include "tools/patterns/Text.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/view/input/KeyInput.h"
#include "platform/view/input/TouchSequencer.h"
#include "platform/view/dragdrop/DragDropController.h"

#include <gtest/gtest.h>
#include <limits>
#include <optional>

namespace lumigra::testing {
namespace {

// ---- geometry and remembered sections

TEST(FillChooserLayouts, SectionedAndPlainGridGeometry) {
    using S = FillChooserCollectionViewLayoutSectioned;
    EXPECT_EQ(S::itemSide(511), 81);
    EXPECT_EQ(S::itemSide(390), 57);
    EXPECT_EQ(S::sectionHeight(0, 81), 44) << "a collapsed or empty section is its title";
    EXPECT_EQ(S::sectionHeight(6, 81), 44 + 2 * 81 + 10 + 14 + 16) << "six items take two rows";
    struct Case {
        const char* what;
        FillChooserItemMetrics metrics;
        double width;
        long perRow;
        double left;
    };
    for (const Case& c : {Case{"texts", {{511 - 80, 48}, 0, 0}, 511, 1, 40},
                          Case{"shapes", {{103, 103}, 40, 40}, 511, 3, 40},
                          Case{"patterns, one category", {{60, 60}, 20, 20}, 340, 4, 20},
                          Case{"shapes, narrow", {{103, 103}, 40, 40}, 150, 1, 23.5}}) {
        EXPECT_EQ(FillChooserCollectionViewLayout::itemsPerRow(c.width, c.metrics), c.perRow) << c.what;
        EXPECT_DOUBLE_EQ(FillChooserCollectionViewLayout::leftInset(c.width, c.metrics), c.left) << c.what;
    }
    const FillChooserGeometry regular{"regular"}, compact{"compact"};
    EXPECT_EQ(regular.preferredContentSize({1024, 768}).width, 511);
    EXPECT_EQ(regular.preferredContentSize({1024, 768}).height, 728);
    EXPECT_EQ(compact.preferredContentSize({390, 844}).height, 636);
    EXPECT_EQ(regular.cornerMask(), 15u);
    EXPECT_EQ(compact.cornerMask(), 3u);
    EXPECT_TRUE(compact.isNotchVisible());
    EXPECT_FALSE(regular.isNotchVisible());
}

// The fill-case buttons switch states; each state shows its own buttons and list.
TEST_F(FillPanel, FillCaseButtonsSwitchStatesAndTheirButtons) {
    auto panel = openPanel("pattern");
    ASSERT_TRUE(panel);
    struct Step {
        const char* tap;
        const char* title;
        bool patternButtons;
        double top;
    };
    for (const Step& step : {Step{"pattern", "Patterns", true, 138}, Step{"text", "Text", false, 84},
                             Step{"shape", "Shapes", false, 84}, Step{"pattern", "Patterns", true, 138}}) {
        panel->button(step.tap)->sendActionsForControlEvents(platform::ControlEventTouchUpInside);
        frames(2);
        ASSERT_TRUE(panel->state()) << step.tap;
        EXPECT_EQ(panel->state()->title(), step.title);
        EXPECT_EQ(panel->titleLabel()->text().value_or(""), step.title);
        EXPECT_EQ(panel->toolCase()->identifier(), step.tap);
        EXPECT_EQ(ToolCase::fillCase()->identifier(), step.tap) << "the fill entry follows";
        for (const char* id : {"help", "colorMode", "alphaLock"})
            EXPECT_EQ(!panel->button(id)->isHidden(), step.patternButtons) << step.tap << " " << id;
        EXPECT_EQ(panel->collectionViewTop(), step.top) << step.tap;
    }
    // Patterns come in one section per category, the user's last with its create item.
    auto* state = panel->state();
    auto pc = CustomPatterns::patternCase();
    ASSERT_EQ(state->numberOfSections(), long(pc->categories().size()));
    const auto& custom = state->sections().back();
    ASSERT_EQ(custom.identifier(), std::optional<std::string>("custom"));
    ASSERT_EQ(custom.dataSource().size(), 1u);
    EXPECT_TRUE(std::dynamic_pointer_cast<PatternItemCreate>(custom.dataSource().front()));
}

// The pattern row's buttons never run into one another, wide or on a narrow window's panel.
TEST_F(FillPanel, ThePatternButtonsKeepApartAtEveryWidth) {
    auto panel = openPanel("pattern");
    ASSERT_TRUE(panel);
    for (double width : {511.0, 480.0, 390.0}) {
        panel->view()->setFrame({{0, 0}, {width, 636}});
        panel->view()->layoutIfNeeded();
        double right = 0;
        for (const char* id : {"bucket", "brush", "lasso", "colorMode", "alphaLock"}) {
            auto button = panel->button(id);
            const platform::Rect frame = button->convertRectTo(button->bounds(), panel->view().get());
            EXPECT_GE(frame.origin.x, right + 5) << width << " " << id;
            // The mode buttons stay usable; "Colours" may show only its image.
            EXPECT_GE(frame.size.width, std::string(id) == "colorMode" ? 30 : 60) << width << " " << id;
            // Down to a 480-point window every title shows whole.
            if (std::string(id) != "colorMode" && width >= 480)
                EXPECT_GE(frame.size.width, std::ceil(button->intrinsicContentSize().width)) << width << " " << id << " cut short";
            right = frame.origin.x + frame.size.width;
        }
        EXPECT_LE(right, width - 16) << width;
        EXPECT_EQ(panel->button("colorMode")->currentTitle().has_value(), width > 480) << width;
    }
}

// A tap on a pattern makes it the tool, loads the fill preset with its grains into the
// engine and closes the panel; the mode buttons reload the tool (the brush preset).
TEST_F(FillPanel, TappingAPatternLoadsItIntoTheEngine) {
    auto panel = openPanel("pattern");
    ASSERT_TRUE(panel);
    auto* state = panel->state();
    const IndexPath path = pathOf(*state, [](const ToolCaseElement& e) {
        auto p = dynamic_cast<const Pattern*>(&e);
        return p && !p->hasGradient() && !p->grains().empty();
    });
    auto pattern = std::dynamic_pointer_cast<Pattern>(state->elementAt(path));
    state->didSelectItem(*panel->collectionView(), path);
    waitForToolLoad();
    frames(20);
    EXPECT_EQ(ToolCase::currentToolCaseIdentifier(), "pattern");
    EXPECT_EQ(screen->tools().tool(), pattern);
    EXPECT_FALSE(presentedFillPanel(*screen)) << "the panel closed";
    int32_t selectionMode = -1;
    screen->synchronizeBlock([&] { selectionMode = presetGetSelectionMode(canvasGetStylusTool(canvas())); });
    EXPECT_EQ(selectionMode, kSelectionModeFill);
    EXPECT_EQ(CustomPatterns::patternCase()->defaultTool(), pattern) << "the chosen pattern becomes the default";

    // The brush mode loads the pattern brush.
    panel = openPanel("pattern");
    panel->button("brush")->sendActionsForControlEvents(platform::ControlEventTouchUpInside);
    waitForToolLoad();
    EXPECT_EQ(CustomPatterns::patternCase()->patternMode(), "brush");
    screen->synchronizeBlock([&] { selectionMode = presetGetSelectionMode(canvasGetStylusTool(canvas())); });
    EXPECT_EQ(selectionMode, kSelectionModeDraw);
    // The create item changes nothing.
    auto* patternState = panel->state();
    const IndexPath create = pathOf(*patternState, [](const ToolCaseElement& e) {
        return dynamic_cast<const PatternItemCreate*>(&e) != nullptr;
    });
    patternState->didSelectItem(*panel->collectionView(), create);
    frames(2);
    EXPECT_TRUE(presentedFillPanel(*screen));
    EXPECT_EQ(screen->tools().tool(), pattern);
}

// "Bricks" lassoed over the paper in one colour and then, after the "Colours" button, in
// two: the mortar the texture leaves empty is clear in one colour and takes the pattern's
// own background in two, while the bricks keep the colour in use.
class TwoColourFill : public FillPanel {
protected:
    TwoColourFill() {
        paperSize = "128x128x72";
        windowFrame = {0, 0, 200, 200};
    }
    std::shared_ptr<Pattern> bricks() {
        for (const auto& category : CustomPatterns::patternCase()->categories())
            for (const auto& pattern : category->elements())
                if (!pattern->grains().empty() && !pattern->grains().front()->paths.empty() &&
                    pattern->grains().front()->paths.front() == "patterns/Bricks.png")
                    return pattern;
        return nullptr;
    }
    void choose(const std::shared_ptr<Pattern>& pattern) {
        auto panel = openPanel("pattern");
        ASSERT_TRUE(panel);
        const IndexPath path = pathOf(*panel->state(), [&](const ToolCaseElement& e) { return &e == pattern.get(); });
        panel->state()->didSelectItem(*panel->collectionView(), path);
        waitForToolLoad();
        frames(5);
    }
    // A lasso round the whole window (points close together, as a finger sends them),
    // then the current layer's pixels.
    std::vector<uint8_t> lassoEverything() {
        std::vector<StrokePoint> points;
        for (int i = 0; i <= 24; ++i) points.push_back({4 + 8.0 * i, 4});
        for (int i = 1; i <= 24; ++i) points.push_back({196, 4 + 8.0 * i});
        for (int i = 1; i <= 24; ++i) points.push_back({196 - 8.0 * i, 196});
        for (int i = 1; i <= 24; ++i) points.push_back({4, 196 - 8.0 * i});
        stroke(points);
        frames(10);
        return layerPixels(document->layerIndex());
    }
};

TEST_F(TwoColourFill, BricksInTwoColoursLaysItsBackgroundWhereTheTextureIsEmpty) {
    const platform::Color blue = platform::Color::rgb(0, 0, 1);
    document->setColor0(blue);
    document->setColor1(blue);
    auto pattern = bricks();
    ASSERT_TRUE(pattern);
    ASSERT_EQ(colorHexString(pattern->backgroundColor().value_or(platform::Color::black())), "#f2e8d8");

    choose(pattern);
    ASSERT_EQ(pattern->colorMode(), "single");
    const auto single = lassoEverything();
    document->undoManager().undo();
    frames(5);

    auto panel = openPanel("pattern");
    ASSERT_TRUE(panel);
    panel->button("colorMode")->sendActionsForControlEvents(platform::ControlEventTouchUpInside);
    waitForToolLoad();
    ASSERT_EQ(pattern->colorMode(), "double");
    choose(pattern);
    const auto twoColours = lassoEverything();

    // The middle of the paper, well inside the lasso.
    int empty = 0, full = 0;
    for (int y = 24; y < 104; ++y)
        for (int x = 24; x < 104; ++x) {
            const std::size_t i = (std::size_t(y) * 128 + x) * 4;
            const std::array<int, 4> one{single[i], single[i + 1], single[i + 2], single[i + 3]};
            const std::array<int, 4> two{twoColours[i], twoColours[i + 1], twoColours[i + 2], twoColours[i + 3]};
            if (one[3] <= 2) {
                ++empty;
                ASSERT_EQ(one, (std::array<int, 4>{0, 0, 0, 0})) << "one colour leaves the mortar clear at " << x << "," << y;
                ASSERT_NEAR(two[0], 0xf2, 3) << x << "," << y;
                ASSERT_NEAR(two[1], 0xe8, 3) << x << "," << y;
                ASSERT_NEAR(two[2], 0xd8, 3) << x << "," << y;
                ASSERT_NEAR(two[3], 255, 2) << x << "," << y;
            } else if (one[3] >= 253) {
                ++full;
                EXPECT_NEAR(one[2], 255, 2) << "the bricks in the colour in use";
                ASSERT_NEAR(two[2], 255, 3) << x << "," << y;
                ASSERT_LE(two[0] + two[1], 6) << x << "," << y;
            }
        }
    EXPECT_GT(empty, 80) << "mortar lines cross the middle";
    EXPECT_GT(full, 2000);
}

// The pattern state's "?" opens the pattern tool's help.
TEST_F(FillPanel, PatternHelpOpensThePatternToolsHelpGroup) {
    InstalledHelp help;
    ViewControllerUtils::dismissHelpBubble(*screen);
    HelpBubble::resetPreventsDisplay();
    std::vector<std::string> groups;
    screen->feedback().presentHelpGroup = [&](const std::string& group) { groups.push_back(group); };
    auto panel = openPanel("pattern");
    ASSERT_TRUE(panel);
    panel->button("help")->sendActionsForControlEvents(platform::ControlEventTouchUpInside);
    EXPECT_EQ(groups, std::vector<std::string>{"tools.pattern"});
}

// The create item at the end of the user's patterns points the "patterns.custom" bubble
// at itself when the pattern state shows it, as often as the help list allows (once). It
// answers the user opening the patterns, so the bubble the drawing opened with does not
// keep it away.
class CustomPatternBubble : public FillPanel {
protected:
    CustomPatternBubble() { windowFrame = {0, 0, 1024, 768}; }
};

TEST_F(CustomPatternBubble, TheCreateItemShowsItsBubbleOnce) {
    InstalledHelp help;
    ViewControllerUtils::dismissHelpBubble(*screen);
    HelpBubble::resetPreventsDisplay();
    ASSERT_TRUE(ViewControllerUtils::presentHelpBubbleIfNeededWithIdentifier(*screen, "canvas.onboarding", nullptr));
    frames(20);
    ViewControllerUtils::dismissHelpBubble(*screen);
    frames(20);
    auto panel = openPanel("pattern");
    ASSERT_TRUE(panel);
    window->layoutIfNeeded();
    frames(20);
    EXPECT_EQ(ViewControllerUtils::presentedHelpBubbleIdentifier(*screen), std::optional<std::string>("patterns.custom"));
    ViewControllerUtils::dismissHelpBubble(*screen);
    HelpBubble::resetPreventsDisplay();
    screen->presenters().dismissKind(CanvasPanelKinds::toolChooser, false);
    frames(20);
    ASSERT_FALSE(presentedFillPanel(*screen));
    panel = openPanel("pattern");
    window->layoutIfNeeded();
    frames(20);
    EXPECT_NE(ViewControllerUtils::presentedHelpBubbleIdentifier(*screen), std::optional<std::string>("patterns.custom"));
}

// The bubble leaves with the create item it points at: when the panel shows shapes or
// texts instead of patterns, and when the panel closes.
TEST_F(CustomPatternBubble, TheBubbleGoesWithTheCreateItem) {
    std::optional<InstalledHelp> help;
    auto showBubble = [&] {
        // With its counters afresh the panel may offer the bubble itself at any frame (later
        // on a busy machine), and then ours is refused: either way, one "patterns.custom"
        // ends up on the screen.
        for (int attempt = 0; attempt < 5 && ViewControllerUtils::presentedHelpBubbleIdentifier(*screen) !=
                                                 std::optional<std::string>("patterns.custom");
             ++attempt) {
            ViewControllerUtils::dismissHelpBubble(*screen);
            // Afresh each time: a bubble shows once a run.
            help.reset();
            help.emplace();
            HelpBubble::resetPreventsDisplay();
            frames(20);
            ViewControllerUtils::presentHelpBubbleWithIdentifier(*screen, "patterns.custom",
                                                                 std::numeric_limits<std::int64_t>::max(), nullptr, 15, 7);
            frames(5);
        }
        ASSERT_EQ(ViewControllerUtils::presentedHelpBubbleIdentifier(*screen), std::optional<std::string>("patterns.custom"));
    };
    auto panel = openPanel("pattern");
    ASSERT_TRUE(panel);
    for (const char* other : {"shape", "text"}) {
        SCOPED_TRACE(other);
        panel->button("pattern")->sendActionsForControlEvents(platform::ControlEventTouchUpInside);
        frames(5);
        showBubble();
        panel->button(other)->sendActionsForControlEvents(platform::ControlEventTouchUpInside);
        frames(5);
        EXPECT_EQ(ViewControllerUtils::presentedHelpBubbleIdentifier(*screen), std::nullopt);
    }
    panel->button("pattern")->sendActionsForControlEvents(platform::ControlEventTouchUpInside);
    frames(5);
    showBubble();
    screen->presenters().dismissKind(CanvasPanelKinds::toolChooser, false);
    frames(20);
    ASSERT_FALSE(presentedFillPanel(*screen));
    EXPECT_EQ(ViewControllerUtils::presentedHelpBubbleIdentifier(*screen), std::nullopt) << "the panel closed";
}

// A shape dragged out of the panel and dropped on the canvas floats there, coloured, at
// the shape's drop size, centred where the finger lifted, above a new layer; the panel
// made way for the canvas.
class ShapeDrags : public FillPanel {
protected:
    ShapeDrags() { windowFrame = {0, 0, 1024, 768}; }
};

TEST_F(ShapeDrags, AShapeDroppedOnTheCanvasFloatsThereAtItsDropSize) {
    auto panel = openPanel("shape");
    ASSERT_TRUE(panel);
    window->layoutIfNeeded();
    auto cell = panel->collectionView()->cellForItem({0, 0});
    ASSERT_TRUE(cell);
    const platform::Point from = cell->convertPointTo({cell->bounds().size.width / 2, cell->bounds().size.height / 2}, nullptr);
    const platform::Rect panelFrame = panel->view()->convertRectTo(panel->view()->bounds(), nullptr);
    // A canvas point beside the panel.
    const platform::Point to{panelFrame.origin.x > 300 ? 150.0 : 1024 - 150.0, 400};
    const std::size_t layersBefore = document->layers().size();

    platform::TouchSequencer touches(window);
    touches.down(1, from);
    platform::FrameClock::shared().advance(0.6);
    ASSERT_TRUE(platform::DragDropController::shared().activeDragSession()) << "the shape lifts";
    for (int i = 1; i <= 10; ++i) {
        touches.move(1, from + (to - from) * (i / 10.0));
        frames(1);
    }
    touches.up(1);
    platform::FrameClock::shared().advance(0.5);
    ASSERT_TRUE(pumpUntil([&] {
        frames(1);
        return stickerWidth().has_value();
    })) << "the dropped shape floats";
    const double scale = screen->canvasView()->contentScaleFactor();
    const platform::Point inCanvas = screen->view()->convertPointTo(to, screen->canvasView().get());
    screen->synchronizeBlock([&] {
        const EngineSticker* sticker = canvasGetSticker(canvas());
        EXPECT_FLOAT_EQ(sticker->sizeW, float(Shape::sizeAtDrop().width * scale));
        EXPECT_FLOAT_EQ(sticker->sizeH, float(Shape::sizeAtDrop().height * scale));
        EXPECT_NEAR(sticker->centerX, inCanvas.x * scale, 1);
        EXPECT_NEAR(sticker->centerY, inCanvas.y * scale, 1);
        EXPECT_TRUE(sticker->tinted) << "coloured";
    });
    EXPECT_EQ(document->layers().size(), layersBefore + 1) << "on a layer of its own";
    EXPECT_FALSE(presentedFillPanel(*screen)) << "the panel made way";
}

// Validate makes the typed text a floating sticker (put down with the sticker bar);
// cancel throws it away; a text of spaces leaves nothing and no undo step.
TEST_F(FillPanel, AValidatedTextIsDrawnIntoTheLayerOrThrownAway) {
    auto text = Text::allTexts().front();
    document->undoManager().removeAllActions();
    presentTextOverlay(screen, text);
    frames(20);
    auto overlay = presentedTextOverlay(*screen);
    ASSERT_TRUE(overlay);
    overlay->textOverlayView()->textView()->setText("Hi\nthere");
    overlay->textOverlayView()->sizeToFit();
    // Moved onto the middle of the small paper, a fifth of its size.
    overlay->textOverlayView()->setModel(platform::AffineTransform::scale(0.2, 0.2));
    dismissTextOverlay(*screen, true);
    frames(20);
    EXPECT_FALSE(isPresentingTextOverlay(*screen));
    EXPECT_FALSE(stickerWidth()) << "the text is in the layer, not floating";
    auto inked = [&] {
        int count = 0;
        for (std::size_t i = 3, n = layerPixels(1).size(); i < n; i += 4) count += layerPixels(1)[i] > 0;
        return count;
    };
    EXPECT_GT(inked(), 20) << "the glyphs are in the layer";
    EXPECT_EQ(document->undoManager().undoCount(), 1u);
    document->undoManager().undo();
    frames(10);
    EXPECT_EQ(inked(), 0) << "one undo takes the text away";

    document->undoManager().removeAllActions();
    for (const char* typed : {"   ", "Thrown away"}) {
        presentTextOverlay(screen, text);
        frames(20);
        presentedTextOverlay(*screen)->textOverlayView()->textView()->setText(typed);
        dismissTextOverlay(*screen, std::string(typed) == "   ");
        frames(20);
        EXPECT_FALSE(stickerWidth()) << typed;
        EXPECT_EQ(inked(), 0) << typed;
        EXPECT_EQ(document->undoManager().undoCount(), 0u) << typed;
    }
}

// Typed text keeps the chosen size: the glyphs stamped into the layer are as tall and
// as wide as the graphics layer's own drawing of the string in the text's font, at its
// size on screen carried to paper pixels, at display scales 1 and 2.
class TextOverlayOnPaper : public FillPanel {
protected:
    TextOverlayOnPaper() {
        paperSize = "480x360x240";
        windowFrame = {0, 0, 480, 360};
    }
    struct Extent {
        int width = 0, height = 0;
    };
    // The box of pixels with alpha above half, in rows of `stride` RGBA pixels.
    static Extent inkExtent(const uchar* rgba, int width, int height, std::size_t rowBytes) {
        int left = width, right = -1, top = height, bottom = -1;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (rgba[std::size_t(y) * rowBytes + std::size_t(x) * 4 + 3] > 128)
                    left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
        return right < 0 ? Extent{} : Extent{right - left + 1, bottom - top + 1};
    }
    void type(const std::string& keys) {
        for (char c : keys) {
            platform::KeyPress press;
            press.characters = press.charactersIgnoringModifiers = std::string(1, c);
            window->sendKeyPress(press);
            frames(1);
        }
    }
};

TEST_F(TextOverlayOnPaper, TypedTextIsStampedAtTheChosenSize) {
    auto text = Text::allTexts().front();
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        screen->canvasView()->setContentScaleFactor(scale);
        presentTextOverlay(screen, text);
        frames(20);
        auto overlay = presentedTextOverlay(*screen);
        ASSERT_TRUE(overlay);
        auto view = overlay->textOverlayView();
        ASSERT_TRUE(view->textView()->isEditing()) << "the overlay starts editing its text";
        type("Hi");  // replaces the selected "Type Here", one fit per key
        ASSERT_EQ(view->textView()->text(), "Hi");
        EXPECT_EQ(view->fontSize(), Text::kPointSize);
        // Moved to the paper's centre, so the whole text lands on it.
        platform::AffineTransform centred = view->model();
        centred.tx = centred.ty = 0;
        view->setModel(centred);
        ASSERT_TRUE(overlay->renderOnCanvas());
        const auto layer = layerPixels(1);
        const Extent stamped = inkExtent(layer.data(), 480, 360, 480 * 4);

        // Upright at its natural size on screen: 64 points there are 64 × scale ÷ zoom
        // paper pixels.
        const double zoom = std::hypot(view->canvasTransform().a, view->canvasTransform().b);
        const double toPaper = scale / zoom;
        TextStampRequest request = view->stampRequest();
        QImage expected(480, 360, QImage::Format_RGBA8888_Premultiplied);
        expected.fill(Qt::transparent);
        {
            platform::GraphicsContext context(expected);
            context.translateBy(240, 180);
            context.scaleBy(toPaper, toPaper);
            TextStamp::draw(context, request);
        }
        const Extent drawn = inkExtent(expected.constBits(), 480, 360, std::size_t(expected.bytesPerLine()));
        ASSERT_GT(drawn.height, 20);
        EXPECT_NEAR(stamped.height, drawn.height, 2);
        EXPECT_NEAR(stamped.width, drawn.width, 2);

        view->empty();
        dismissTextOverlay(*screen, false);
        frames(20);
        screen->synchronizeBlock([&] {
            layerWritePixels(document->layers()[1]->engineLayer, std::vector<uint8_t>(480 * 360 * 4, 0).data());
        });
    }
}

// The sticker bar's "Make pattern": a new user pattern of the sticker's pixel size, the
// drawing left as it was, and the user told.
TEST_F(FillPanel, MakePatternFromAStickerKeepsTheDrawing) {
    QImage picture(12, 10, QImage::Format_RGBA8888);
    picture.fill(QColor(200, 30, 30));
    const auto before = layerPixels(1);
    ASSERT_TRUE(screen->imports().importImage(picture));
    frames(20);
    const auto made = CustomPatterns::makePatternFromSticker(*screen);
    ASSERT_TRUE(made.ok()) << made.error;
    frames(20);
    ASSERT_TRUE(made.pattern && made.pattern->customPattern());
    EXPECT_EQ(made.pattern->customPattern()->width(), 12);
    EXPECT_EQ(made.pattern->customPattern()->height(), 10);
    EXPECT_FALSE(stickerWidth()) << "the sticker is gone";
    EXPECT_EQ(document->layers().size(), 2u) << "the layer the picture came with is gone too";
    EXPECT_EQ(layerPixels(1), before);
    ASSERT_FALSE(alertMessages.empty());
    EXPECT_EQ(alertMessages.back(), "A pattern was created and is available from the pattern selector.");
}

// Collapsed categories are remembered in the user default, and a collapsed one opens
// when the current tool is in it.
TEST_F(FillPanel, CollapsedCategoriesAreRemembered) {
    auto panel = openPanel("pattern");
    ASSERT_TRUE(panel);
    auto* state = panel->state();
    ASSERT_GE(state->numberOfSections(), 2);
    const std::string first = *state->sections()[0].identifier();
    state->toggleSection(0);
    EXPECT_FALSE(state->sections()[0].isExpanded());
    EXPECT_EQ(state->numberOfItemsInSection(0), 0);
    auto stored = platform::UserDefaults::standard().arrayForKey(formattedKey(FillToolPanelSection::kClosedSectionsKey));
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->size(), 1u);
    EXPECT_EQ(*(*stored)[0].asString(), first);
    // The empty user category can never be expanded.
    FillToolPanelSection empty("Mine", {}, std::string("mine"));
    EXPECT_FALSE(empty.isExpanded());
    empty.setExpanded(true);
    EXPECT_FALSE(empty.isExpanded());
    // The current tool in the collapsed category opens it.
    auto pc = CustomPatterns::patternCase();
    pc->setCurrentTool(std::dynamic_pointer_cast<Tool>(state->sections()[0].dataSource().front()));
    state->setSelectedTool();
    EXPECT_TRUE(state->sections()[0].isExpanded());
    EXPECT_TRUE(FillToolPanelSection::closedSections().empty());
}

// The create item goes at 25 user patterns, and so do the copying menu entries.
TEST_F(FillPanel, AtTheLimitTheCreateItemAndCopiesGo) {
    QImage picture(8, 8, QImage::Format_RGBA8888);
    picture.fill(QColor(10, 120, 10));
    for (int i = 0; i < 25; ++i) ASSERT_TRUE(CustomPatterns::addCustomPattern(platform::Image(picture), true).ok());
    auto panel = openPanel("pattern");
    ASSERT_TRUE(panel);
    auto* state = dynamic_cast<FillToolPanelStatePattern*>(panel->state());
    ASSERT_TRUE(state);
    const auto& custom = state->sections().back();
    ASSERT_EQ(custom.dataSource().size(), 25u);
    for (const auto& element : custom.dataSource()) EXPECT_FALSE(std::dynamic_pointer_cast<PatternItemCreate>(element));
    auto mine = std::dynamic_pointer_cast<Pattern>(custom.dataSource().front());
    EXPECT_EQ(state->menuTitles(*mine), (std::vector<std::string>{"Edit pattern", "Delete pattern"}));
    // One fewer brings the create item back at the next reload.
    ASSERT_TRUE(CustomPatterns::deletePattern(mine).ok());
    panel->reloadData();
    EXPECT_TRUE(std::dynamic_pointer_cast<PatternItemCreate>(state->sections().back().dataSource().back()));
    mine = std::dynamic_pointer_cast<Pattern>(state->sections().back().dataSource().front());
    EXPECT_EQ(state->menuTitles(*mine), (std::vector<std::string>{"Duplicate", "Edit pattern", "Delete pattern"}));
}

}  // namespace
}  // namespace lumigra::testing

namespace lumigra::testing {
namespace {

// Renders of the three states of a regular panel, to look at.
TEST_F(FillPanel, RendersOfThePanelStates) {
    const char* folder = std::getenv("LUMIGRA_TOOLS_RENDERS");
    for (const char* fillCase : {"pattern", "text", "shape"}) {
        auto panel = FillToolPanelViewController::fillToolPanel(ToolCase::currentToolCases().at(fillCase), "regular");
        panel->loadViewIfNeeded();
        panel->view()->setFrame({{0, 0}, {511, 700}});
        panel->applyToolCaseAnimated(false);
        panel->view()->layoutIfNeeded();
        if (auto* state = dynamic_cast<FillToolPanelStatePattern*>(panel->state())) state->waitForPreviews();
        for (int i = 0; i < 5; ++i) frames(2);
        panel->view()->layoutIfNeeded();
        EXPECT_FALSE(panel->collectionView()->visibleCells().empty()) << fillCase;
        if (folder) {
            std::filesystem::create_directories(folder);
            EXPECT_TRUE(platform::ViewRenderer::writePNG(
                *panel->view(), QString::fromStdString(std::string(folder) + "/fill-panel-" + fillCase + ".png")));
        }
    }
}

}  // namespace
}  // namespace lumigra::testing
