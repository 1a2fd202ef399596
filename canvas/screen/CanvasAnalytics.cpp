/*
 * Builds the parameters of usage events and passes them to the service bridge through send().
 * install() ties document creation and exports to it, while toolDidChange() collects its
 * parameters first and then asks toolChangesCount() whether to send them. The two settable
 * functions are static, shared by the whole process and empty until assigned.
 */
#include "canvas/screen/CanvasAnalytics.h"

#include "app/services/ServiceBridge.h"
#include "documents/Document.h"
#include "documents/share/DocumentActivityItemSource.h"
#include "platform/foundation/Log.h"

#include <cstdio>

namespace lumigra {

using platform::Dictionary;
using platform::Value;

void CanvasAnalytics::send(const std::string& name, const Dictionary& parameters) {
    ServiceBridge::sendEventWithName(name, parameters.empty() ? std::nullopt : std::optional<Dictionary>(parameters));
}

std::string CanvasAnalytics::projectName() {
    auto url = Document::lastOpenedDocumentURL();
    return url ? url->filename().string() : std::string();
}

Dictionary CanvasAnalytics::withProject(Dictionary parameters) {
    if (auto project = projectName(); !project.empty()) parameters["cp_project_id"] = Value(project);
    return parameters;
}

namespace {

// Formats up to four numbers; a format with two places ignores the rest, so 1024 by 768 gives
// "Width: 1024.00, Height: 768.00". Text beyond the buffer is cut off, not written past it.
std::string eventText(const char* format, double a, double b, double c = 0, double d = 0) {
    char text[160];
    std::snprintf(text, sizeof text, format, a, b, c, d);
    return text;
}

}  // namespace

void CanvasAnalytics::install() {
    Document::creationObserver() = [](const Document& created) {
        const PaperSettings& paper = created.paperSettings();
        const auto size = paper.size();
        const auto color = paper.color();
        send("ce_new_document_created",
             {{"cp_grain_type", Value(paper.coreGrain())},
              {"cp_paper_size", Value(eventText("Width: %0.2f, Height: %0.2f", size.width, size.height))},
              {"cp_color_type", Value(eventText("R: %0.2f, G: %0.2f, B: %0.2f, A: %0.2f", color.red(), color.green(),
                                                color.blue(), color.alpha()))}});
    };
    DocumentActivityItemSource::setExportEventHandler([](const std::string& event, const Dictionary& parameters) {
        send(event, parameters);
    });
}

std::function<bool()>& CanvasAnalytics::toolChangesCount() {
    // Made on first use, so it can be assigned whatever the order of static initialisation.
    static std::function<bool()> counts;
    return counts;
}

std::function<std::optional<Dictionary>(const Tool&)>& CanvasAnalytics::extraToolParameters() {
    static std::function<std::optional<Dictionary>(const Tool&)> extra;
    return extra;
}

Dictionary CanvasAnalytics::toolChangeParameters(const Tool* tool, const std::string& toolCaseIdentifier) {
    Dictionary parameters = withProject();
    if (!toolCaseIdentifier.empty()) parameters["cp_tool_type"] = Value(toolCaseIdentifier);
    // A null tool fails this cast and skips the extra parameters too, so it ends as "Unknown".
    if (auto basic = dynamic_cast<const BasicTool*>(tool)) {
        // An empty path is sent as an explicit null, so the key is there for every basic tool.
        parameters["cp_path"] = basic->path().empty() ? Value(nullptr) : Value(basic->path());
        return parameters;
    }
    std::optional<Dictionary> extra;
    if (tool && extraToolParameters()) extra = extraToolParameters()(*tool);
    // An empty dictionary still counts as an answer; "type" is added only when there is none.
    if (extra) parameters.insert(extra->begin(), extra->end());
    else parameters["type"] = Value("Unknown");
    return parameters;
}

void CanvasAnalytics::toolDidChange(const Tool* tool, const std::string& toolCaseIdentifier) {
    const Dictionary parameters = toolChangeParameters(tool, toolCaseIdentifier);
    platform::logInfo("tool info: " + std::to_string(parameters.size()) + " parameters");
    // Comes after the log line, so a change that does not count is still logged.
    if (toolChangesCount() && !toolChangesCount()()) return;
    send("ce_tool_changed", parameters);
}

}  // namespace lumigra
