/*
 * Lets colour panels run without the real host. Panels call the canvas through the ColourCanvas
 * interface, and it answers from public fields a test can set, or notes the call in fields the
 * test reads afterwards. ColourTest builds the canvas, then the drawing, then the mixer that is
 * given the canvas, and takes them down in reverse. It also puts the shared frame clock on virtual
 * time, so animations move on only when a test advances it.
 */
#pragma once

// A drawing and a stand-in canvas for the colour panels: it hands out the drawing and a
// mixer, counts engine updates and records what the panels ask the canvas to present.
// Renders go to LUMIGRA_COLOUR_RENDERS (when set) for a person to look at.

#include "colour/host/ColourCanvas.h"
#include "colour/mixer/ColorMixerViewController.h"
#include "documents/support/DocumentTestSupport.h"
#include "platform/view/animation/FrameClock.h"
#include "platform/view/core/Window.h"
#include "platform/view/render/ViewRenderer.h"
#include "tests/common/QtApplication.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace lumigra::testing {

class FakeColourCanvas : public ColourCanvas {
public:
    std::shared_ptr<Document> doc;
    std::shared_ptr<ColorMixerViewController> mixer;
    bool vertical = false;
    int updates = 0;
    // One string for each recorded request, in call order, so a test can check sequence as well as
    // content. Engine updates and bubble stacks are kept apart from it.
    std::vector<std::string> requests;
    // The editor last presented. It is held here so a test can go on to drive it, and nothing in
    // the canvas clears it.
    std::shared_ptr<ColorViewController> editor;
    std::optional<platform::Color> reference;

    std::shared_ptr<Document> document() const override { return doc; }
    std::shared_ptr<ColorMixerViewController> colorMixer() const override { return mixer; }
    void updateColorAndLoadDrawingTool(bool) override { ++updates; }
    // Has no composed picture to sample, so each point gives no colour.
    std::optional<platform::Color> composedColorAt(platform::Point) override { return std::nullopt; }
    bool isVerticalDisplay() const override { return vertical; }
    void presentColorBar(const std::string& key, const std::shared_ptr<platform::View>& source) override {
        // Key "hue" with a view gives "bar hue with source"; with a null view it gives "bar hue".
        requests.push_back("bar " + key + (source ? " with source" : ""));
    }
    void dismissColorBars(bool) override { requests.push_back("dismiss bars"); }
    void presentColorEditor(const std::shared_ptr<ColorViewController>& e) override {
        editor = e;
        requests.push_back("editor");
    }
    void presentColorPalettes() override { requests.push_back("palettes"); }
    void presentColorComparison(const platform::Color& r) override {
        reference = r;
        requests.push_back("comparison");
    }
    void dismissColorComparison(bool) override { requests.push_back("dismiss comparison"); }

    // Help bubbles: the stacks and single bubbles asked for, and the one on show.
    std::vector<std::vector<ViewControllerUtils::HelpBubbleRequest>> bubbleStacks;
    std::optional<std::string> shownBubble;
    bool presentHelpBubbleStack(const std::vector<ViewControllerUtils::HelpBubbleRequest>& stack) override {
        bubbleStacks.push_back(stack);
        // Reports the stack as not presented, and leaves shownBubble as it was.
        return false;
    }
    bool presentHelpBubbleIfNeeded(const ViewControllerUtils::HelpBubbleRequest& request) override {
        requests.push_back(std::string("bubble ").append(request.identifier));
        // Replaces whatever bubble was on show, and succeeds even for an identifier that was
        // disabled before.
        shownBubble = request.identifier;
        return true;
    }
    std::optional<std::string> presentedHelpBubbleIdentifier() const override { return shownBubble; }
    void dismissHelpBubble(const std::string& identifier) override {
        requests.push_back(std::string("dismiss bubble ").append(identifier));
        // Dismissing some other bubble is recorded but leaves the one on show in place.
        if (shownBubble == identifier) shownBubble.reset();
    }
    void disableHelpBubble(const std::string& identifier) override {
        // Only recorded: a bubble on show stays until it is dismissed.
        requests.push_back(std::string("disable bubble ").append(identifier));
    }
};

class ColourTest : public DocumentTest {
protected:
    void SetUp() override {
        // Comes first because the drawing below is created in the base fixture's folder.
        DocumentTest::SetUp();
        ensureQtApplication();
        platform::FrameClock::shared().useVirtualTime();
        canvas = std::make_shared<FakeColourCanvas>();
        canvas->doc = createSync(folder.path() / "Colours.lmz").document;
        canvas->doc->setColors(sortedUniqueColors({hex("#ffffff"), hex("#000000"), hex("#e53935"), hex("#1e88e5")}));
        // Made once the canvas has its drawing and colours, since the mixer reaches them through
        // the canvas and mirrors them next.
        canvas->mixer = ColorMixerViewController::colorMixerViewController(canvas);
        canvas->mixer->mirrorDocument();
    }
    void TearDown() override {
        // The canvas holds the mixer, and the mixer was made with the canvas. Dropping this link
        // first keeps the two from holding each other alive.
        canvas->mixer.reset();
        canvas.reset();
        DocumentTest::TearDown();
    }
    // The text must be a valid hex code, as the result is dereferenced without a check.
    static platform::Color hex(const char* text) { return *colorWithHexString(text); }

    // Shows a controller's view at the size in a window of its own and lays it out.
    std::shared_ptr<platform::Window> showInWindow(const std::shared_ptr<platform::ViewController>& controller,
                                                  platform::Size size) {
        auto window = platform::Window::create({{0, 0}, size});
        window->setRootViewController(controller);
        window->makeKeyAndVisible();
        window->layoutIfNeeded();
        // The fixture keeps no reference, so the caller has to hold the window for as long as the
        // view should stay in it.
        return window;
    }
    // Writes the view's picture for a person to look at; returns the picture.
    QImage render(platform::View& view, const std::string& name) {
        view.layoutIfNeeded();
        QImage image = platform::ViewRenderer::renderToImage(view, 2);
        // Without the variable no file is written, but the picture is still made and returned.
        // This folder hides the fixture's member of the same name.
        if (const char* folder = std::getenv("LUMIGRA_COLOUR_RENDERS")) {
            // QImage::save does not create missing directories. A second render under the same
            // name overwrites the first.
            std::filesystem::create_directories(folder);
            image.save(QString::fromStdString(std::string(folder) + "/" + name + ".png"));
        }
        return image;
    }

    std::shared_ptr<FakeColourCanvas> canvas;
};

}  // namespace lumigra::testing
