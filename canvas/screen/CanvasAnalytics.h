#pragma once

// The usage events of the drawing screen, its documents and its layers. Every event
// reaches the analytics client through the service bridge; "the project" in their
// parameters is the file name of the last opened drawing.

#include "canvas/tools/ToolCase.h"
#include "platform/foundation/Value.h"

#include <functional>
#include <optional>
#include <string>

namespace lumigra {

struct CanvasAnalytics {
    // An event without parameters carries no dictionary at all.
    static void send(const std::string& name, const platform::Dictionary& parameters = {});
    // The file name of the last opened drawing, empty when there is none.
    static std::string projectName();
    // `parameters` with "cp_project_id" (the project) first among them; left out when no
    // drawing has been opened yet, the event still being sent.
    static platform::Dictionary withProject(platform::Dictionary parameters = {});

    // Points the document layer's own events (a new drawing made, an item asked of the
    // share sheet) at the bridge. Once at launch; again does no harm.
    static void install();

    // Tool changes count only once the launch is some seconds behind, so the launch's own
    // tool loads are not taken for the user's choices. The app sets the clock; unset, it
    // counts every change.
    static std::function<bool()>& toolChangesCount();
    // The parameters of "ce_tool_changed" for the tool of the tool case, in the order
    // they are built: the project and the case (each left out when unknown), then the
    // preset path of a basic tool, or what `extraToolParameters` gives for other tools,
    // or "type": "Unknown".
    static platform::Dictionary toolChangeParameters(const Tool* tool, const std::string& toolCaseIdentifier);
    static void toolDidChange(const Tool* tool, const std::string& toolCaseIdentifier);
    // The tools above this module describe their own kinds (a pattern its category and
    // grain); none for a tool they do not know.
    static std::function<std::optional<platform::Dictionary>(const Tool& tool)>& extraToolParameters();
};

}  // namespace lumigra
