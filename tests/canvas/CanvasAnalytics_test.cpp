// The usage events of the drawing screen, its documents and its layers reach the
// analytics client: each action below is done on a real canvas screen, and its event is
// read back from the client's events file with Python's json module.

#include "canvas/support/CanvasScreenFixture.h"

#include "app/info/ExternalLinks.h"
#include "app/services/AnalyticsClient.h"
#include "canvas/layerspanel/LayerOptionPanels.h"
#include "canvas/layerspanel/LayersViewController.h"
#include "canvas/layerspanel/PaperPanels.h"
#include "canvas/screen/CanvasAnalytics.h"
#include "canvas/screen/CanvasExporter.h"
#include "canvas/screen/CanvasMenus.h"
#include "common/ExternalTool.h"
#include "documents/share/DocumentActivityItemSource.h"
#include "ui/optionpanel/OptionPanelViewController.h"
#include "platform/pasteboard/Pasteboard.h"
#include "platform/view/share/DocumentPickerViewController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace lumigra {
namespace {

namespace fs = std::filesystem;

// Fixture that gives each test an events file of its own, named after the process id, and a fresh
// drawing on a real screen. Tests either bracket an action with two lineCount() calls or search
// the whole file, and read the events as text through readBack().
class CanvasAnalyticsTest : public testing::CanvasScreenTest {
protected:
    void SetUp() override {
        testing::CanvasScreenTest::SetUp();
        events = (fs::temp_directory_path() / ("lumigra-canvas-events-" + std::to_string(::getpid()) + ".jsonl")).string();
        fs::remove(events);
        // The client is shared by the whole process, so what an earlier test left in it is dropped
        // before it is pointed at this test's file.
        AnalyticsClient::shared().resetForTesting();
        AnalyticsClient::shared().configure(events);
        CanvasAnalytics::install();
        CanvasAnalytics::toolChangesCount() = nullptr;
        Document::setLastPaperSettings(PaperSettings::settingsWith("320x240x132", "#fff8e8", PaperSettings::kNoGrain));
        showNewDrawing("Counted.lmz");
        // Wide enough for zen mode.
        window->setFrame(platform::Rect(0, 0, 900, 640));
        window->layoutIfNeeded();
        frames(2);
    }
    // The creation observer and the export handler are static and would outlive the test, so they
    // are emptied here before the base fixture takes the screen down. The file goes last, once the
    // client has been reset.
    void TearDown() override {
        AnalyticsClient::shared().resetForTesting();
        Document::creationObserver() = nullptr;
        DocumentActivityItemSource::setExportEventHandler(nullptr);
        testing::CanvasScreenTest::TearDown();
        fs::remove(events);
    }
    // Reads the file from the start on each call. A file that does not exist yet gives a stream
    // that reads nothing, hence 0, so this may be called before the first event.
    std::size_t lineCount() const {
        std::ifstream in(events);
        std::size_t count = 0;
        for (std::string line; std::getline(in, line);) ++count;
        return count;
    }
    // Every event of the file as "name parameters" (sorted JSON keys, "-" without any).
    std::vector<std::string> readBack() const {
        // Sorting the keys fixes the text whatever order the client wrote them in, so expected
        // strings must list their parameters alphabetically, with Python's ", " and ": " between
        // them: cp_help_type, then cp_project_id, then cp_trigger.
        const auto result = testing::runPython(R"(
import json, sys
for line in open(sys.argv[1], encoding="utf-8"):
    event = json.loads(line)
    print(event["name"], json.dumps(event["parameters"], sort_keys=True) if "parameters" in event else "-")
)", testing::shellQuoted(events));
        // An ASSERT cannot stand in a function that returns a value. After a failed script the
        // output is still split and returned, so callers may get fewer lines than the file has.
        EXPECT_EQ(result.exitCode, 0) << result.output;
        std::vector<std::string> lines;
        std::istringstream text(result.output);
        for (std::string line; std::getline(text, line);) lines.push_back(line);
        return lines;
    }
    std::string events;
};

// Works in two passes: every row's action runs first while its span of lines in the file is noted,
// then the file is parsed once and each span is searched for the row's event. The rows share one
// screen, so their order matters.
TEST_F(CanvasAnalyticsTest, EachActionSendsItsEventToTheAnalyticsFile) {
    // Taken once before the rows run, so the expected lines keep naming this drawing after the
    // last row has made another one.
    const std::string project = CanvasAnalytics::projectName();
    ASSERT_FALSE(project.empty());
    const std::string projectJSON = "\"cp_project_id\": \"" + project + "\"";
    std::shared_ptr<LayersViewController> panel;
    // Reads the tool in use at the time of the call, which for the expected line is after all rows
    // have run. A later row that changes the tool would therefore break the first row's check.
    auto toolPath = [&] {
        auto basic = std::dynamic_pointer_cast<BasicTool>(screen->tools().tool());
        return basic ? basic->path() : std::string();
    };
    // A missing title is recorded as a failure and answered with a function that does nothing,
    // because calling an empty std::function would throw and end the whole test. Its type is
    // spelled out since both returns of the lambda must have the same one.
    auto menuRow = [](const std::shared_ptr<platform::Menu>& menu, const std::string& title) {
        for (const auto& item : menu->children)
            if (item.title == title) return item.handler;
        ADD_FAILURE() << "no menu row " << title;
        return std::function<void()>([] {});
    };
    // Relies on PNG being the first export row; the row that taps "PNG" expects this type in its
    // event.
    const std::string pngType = CanvasExporter::menuRows().front().activityType;
    struct Row {
        std::string action;
        std::function<void()> act;
        std::function<std::string()> expected;  // the event line, as read back
    };
    const std::vector<Row> rows = {
        {"another tool case chosen",
         [&] {
             const std::string current = ToolCase::currentToolCaseIdentifier();
             // The event carries the tool's path, so the case chosen must hold a BasicTool with a
             // path that is not empty. The loop stops at the first match, so the tool changes just
             // once.
             for (const auto& [identifier, toolCase] : ToolCase::currentToolCases())
                 if (auto basic = std::dynamic_pointer_cast<BasicTool>(toolCase->tool());
                     identifier != current && basic && !basic->path().empty()) {
                     screen->tools().selectToolCase(identifier);
                     break;
                 }
             // Without a suitable case the loop changes nothing; this tells that apart from an
             // event that was not sent.
             EXPECT_NE(ToolCase::currentToolCaseIdentifier(), current);
         },
         [&] {
             return "ce_tool_changed {\"cp_path\": \"" + toolPath() + "\", " + projectJSON + ", \"cp_tool_type\": \"" +
                    ToolCase::currentToolCaseIdentifier() + "\"}";
         }},
        {"the new-layer row",
         [&] {
             screen->chrome().layersButton->sendActionsForControlEvents(platform::ControlEventTouchUpInside);
             // The panel is looked up through its presenter after these frames, which give it time
             // to come up.
             frames(30);
             panel = std::dynamic_pointer_cast<LayersViewController>(
                 screen->presenters().presenter(CanvasPanelKinds::layers)->childViewController());
             // Inside a lambda a failed ASSERT leaves only the lambda: this row stops before using
             // the null panel and the following rows still run.
             ASSERT_TRUE(panel);
             panel->selectRow(panel->rows().size() - 1);
         },
         [&] { return "ce_new_layer_tapped {" + projectJSON + "}"; }},
        {"a blend mode",
         [&] {
             // The option's handler is called directly, without showing the panel. Since exactly
             // one matching line is wanted in the end, a second event from the repeated choice
             // would make the count 2 and fail the row.
             auto blend = LayerOptionPanels::blendModesForLayer(document, document->layers()[1]);
             blend->options()[1]->handler(*blend->options()[1]);
             // The mode the layer has already: nothing to count.
             blend->options()[1]->handler(*blend->options()[1]);
         },
         [&] { return "ce_blending_mode_changed {\"cp_blend_type\": \"Darken\", " + projectJSON + "}"; }},
        {"a guides type",
         [&] {
             auto guides = PaperPanels::guidesPanel(document);
             guides->options()[4]->handler(*guides->options()[4]);
         },
         [&] { return "ce_guide_changed {\"cp_guide_type\": \"squares\", " + projectJSON + "}"; }},
        {"a guides type before any drawing was opened: sent without the project",
         [&] {
             // The URL is put back as soon as the handler returns, because later rows expect the
             // project in their events. The project must therefore be looked up while the handler
             // runs, not on a later frame.
             const auto last = Document::lastOpenedDocumentURL();
             Document::setLastOpenedDocumentURL(std::nullopt);
             auto guides = PaperPanels::guidesPanel(document);
             guides->options()[1]->handler(*guides->options()[1]);
             Document::setLastOpenedDocumentURL(last);
         },
         [&] { return std::string("ce_guide_changed {\"cp_guide_type\": \"<<none>>\"}"); }},
        {"onboarding from the menu", [&] { menuRow(screen->menus().helpMenu(), "Onboarding")(); },
         [&] {
             return "ce_import_in_document {\"cp_help_type\": \"onboarding\", " + projectJSON +
                    ", \"cp_trigger\": \"3_dots_menu\"}";
         }},
        {"online help from the menu",
         [&] {
             std::string opened;
             // The opener is shared, so it is swapped only around this one call: no browser
             // starts, the address is kept for the check, and the lambda's true reports it as
             // opened.
             auto browser = ExternalLinks::opener();
             ExternalLinks::opener() = [&](const std::string& url) { return opened = url, true; };
             menuRow(screen->menus().helpMenu(), "Online Help")();
             ExternalLinks::opener() = browser;
             EXPECT_EQ(opened, "https://lumigra.org/help");
         },
         [&] {
             return "ce_import_in_document {\"cp_help_type\": \"online\", " + projectJSON + ", \"cp_trigger\": \"3_dots_menu\"}";
         }},
        {"paste from the menu's import menu",
         [&] {
             QImage picture(4, 4, QImage::Format_RGBA8888);
             picture.fill(Qt::blue);
             // The import menu has a Paste row only while the pasteboard holds a picture, so this
             // must come before the menu is built.
             platform::Pasteboard::generalPasteboard().setImage(picture);
             menuRow(screen->menus().importMenu(), "Paste")();
             frames(10);
         },
         [&] { return std::string("ce_import_in_document {\"cp_import_type\": \"pasteboard\"}"); }},
        {"PNG from the menu's export menu",
         [&] {
             bool written = false;
             screen->exports().fileHandler = [&](const fs::path&) { written = true; };
             menuRow(screen->menus().exportMenu(), "PNG")();
             // The file arrives after the handler has returned, so the loop is pumped until then.
             // The file handler refers to a local of this lambda and is removed before that local
             // goes.
             EXPECT_TRUE(testing::pumpUntil([&] { return written; }));
             screen->exports().fileHandler = nullptr;
         },
         [&] { return "ce_export_tapped {\"cp_format\": \"" + pngType + "\", " + projectJSON + "}"; }},
        {"an export asked of the share sheet",
         [&] { DocumentActivityItemSource(document).itemForActivityType("com.example.save"); },
         [&] { return "ce_export_tapped {\"cp_format\": \"com.example.save\", " + projectJSON + "}"; }},
        {"the zen button", [&] { screen->chrome().zenModeButton->sendActionsForControlEvents(platform::ControlEventTouchUpInside); },
         [&] { return std::string("ce_zen_mode_tapped {\"cp_switch\": true}"); }},
        {"the zen button again", [&] { screen->chrome().zenModeButton->sendActionsForControlEvents(platform::ControlEventTouchUpInside); },
         [&] { return std::string("ce_zen_mode_tapped {\"cp_switch\": false}"); }},
        // Last: it becomes the last opened drawing.
        {"a new drawing",
         [&] {
             bool made = false;
             Document::createDocumentAtURL(document->fileURL().parent_path() / "Second.lmz", document->fileType(),
                                           PaperSettings::settingsWith("320x240x132", "#fff8e8", "canvas.paper.png"), false,
                                           [&](std::shared_ptr<Document> created, platform::ErrorPtr) {
                                               // Set before looking at the result, so a failed
                                               // creation, which gives no document, also ends the
                                               // wait; the missing event then fails the row.
                                               made = true;
                                               if (created) created->closeWithCompletionHandler({});
                                           });
             testing::pumpUntil([&] { return made; });
         },
         [&] {
             // The colour is #fff8e8 as fractions of 255 with two decimals: f8 is 248 / 255 = 0.97
             // and e8 is 232 / 255 = 0.91. The size comes from the first two numbers of
             // "320x240x132".
             return std::string("ce_new_document_created {\"cp_color_type\": \"R: 1.00, G: 0.97, B: 0.91, A: 1.00\", ") +
                    "\"cp_grain_type\": \"canvas.paper.png\", \"cp_paper_size\": \"Width: 320.00, Height: 240.00\"}";
         }},
    };
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    for (const auto& row : rows) {
        const std::size_t from = lineCount();
        row.act();
        // Gives work left for the next frames its turn before the second count; a line written
        // later would fall into the next row's span.
        frames(2);
        spans.emplace_back(from, lineCount());
    }
    const auto lines = readBack();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Both ends are held to the lines really read, so a failed script gives empty spans
        // instead of iterators past the end.
        const std::vector<std::string> sent(lines.begin() + std::ptrdiff_t(std::min(spans[i].first, lines.size())),
                                            lines.begin() + std::ptrdiff_t(std::min(spans[i].second, lines.size())));
        const std::string expected = rows[i].expected();
        // Other events may stand in the span too; only the expected line has to be there exactly
        // once.
        EXPECT_EQ(std::count(sent.begin(), sent.end(), expected), 1)
            << rows[i].action << ": expected " << expected << "\nsent:\n"
            << [&] {
                   // Runs only when the check fails, as gtest does not evaluate the streamed
                   // message otherwise.
                   std::string all;
                   for (const auto& line : sent) all += "  " + line + "\n";
                   return all;
               }();
    }
}


// The paper screen's "Import Photo" opens the import options in the middle of the new
// drawing; a source's picker opens once the panel has gone, and each choice is counted.
TEST_F(CanvasAnalyticsTest, TheImportOptionsOpenTheirPickerOnceGoneAndCountTheChoice) {
    const std::string project = CanvasAnalytics::projectName();
    // Null when nothing is presented or when what is presented is not an option panel.
    auto options = [&] {
        return std::dynamic_pointer_cast<OptionPanelViewController>(screen->presentedViewController());
    };
    // Text replaces any picture an earlier test left on the pasteboard, which would add a Paste
    // option.
    platform::Pasteboard::generalPasteboard().setString("text");
    screen->menus().performPaperSettingsAction(PaperSettingsAction::importPhoto);
    frames(30);
    auto panel = options();
    ASSERT_TRUE(panel) << "the import options stand over the drawing";
    std::vector<std::string> titles;
    for (const auto& option : panel->options()) titles.push_back(option->title);
    EXPECT_EQ(titles, (std::vector<std::string>{"Photo", "Files"})) << "no Paste without a picture to paste";
    // Converted to the window's coordinates, so that the middle can be compared with that of the
    // window's bounds.
    const platform::Rect shown = panel->view()->convertRectTo(panel->view()->bounds(), nullptr);
    EXPECT_NEAR(shown.midX(), window->bounds().midX(), 1);
    EXPECT_NEAR(shown.midY(), window->bounds().midY(), 1);

    panel->options()[1]->select();
    frames(60);
    auto picker = std::dynamic_pointer_cast<platform::DocumentPickerViewController>(screen->presentedViewController());
    ASSERT_TRUE(picker) << "the file picker follows the panel";
    // No file is picked, yet the event is expected below: the choice of a source is what counts,
    // not a finished import. Closing without animation frees the screen for the next panel.
    picker->dismissViewControllerAnimated(false);
    frames(10);

    QImage picture(4, 4, QImage::Format_RGBA8888);
    picture.fill(Qt::red);
    platform::Pasteboard::generalPasteboard().setImage(picture);
    const std::size_t layers = document->layers().size();
    panel = screen->menus().presentImportOptionsWithSourceView(screen->chrome().menuButton);
    frames(30);
    // An ASSERT, because the third option is read right after it.
    ASSERT_EQ(panel->options().size(), 3u);
    EXPECT_EQ(panel->options()[2]->title, "Paste");
    panel->options()[2]->select();
    frames(60);
    EXPECT_EQ(document->layers().size(), layers + 1) << "the picture comes in on a layer of its own";

    // No spans are needed here: each of the two events must occur once in the whole file.
    const auto lines = readBack();
    EXPECT_EQ(std::count(lines.begin(), lines.end(),
                         "ce_import_new_document {\"cp_import_type\": \"file\", \"cp_project_id\": \"" + project + "\"}"),
              1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "ce_import_new_document {\"cp_import_type\": \"pastboard\"}"), 1);
}

}  // namespace
}  // namespace lumigra
