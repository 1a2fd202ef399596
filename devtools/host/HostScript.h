#pragma once

// The engine host's command script: one command a line, "#" starts a comment. The
// commands drive one canvas; see lumigra-host --help for the list.

#include "HeadlessEngineHost.h"
#include "HostInputScript.h"
#include "HostUndoStack.h"

#include <istream>
#include <string>
#include <vector>

namespace lumigra::devtools {

class HostScript {
public:
    HostScript(HeadlessEngineHost& host, EngineCanvas* canvas) : host_(host), canvas_(canvas), input_(canvas) {}

    // Runs every line; false (with a message on standard error) at the first bad one.
    bool run(std::istream& lines);
    bool runLine(const std::string& line);

private:
    bool writeFrame(const std::string& path);
    bool writeLayer(unsigned index, const std::string& path);
    // Paints a box (top-down paper pixels) into the layer as a stroke: through a plain
    // stroke pass and its commit, so the undo is registered as for a brush stroke.
    void paintStroke(unsigned index, int x, int y, int w, int h, const int rgba[4]);
    // Closes a one-outline lasso through the view points and cuts it into a sticker (as the
    // cut tool does) or fills it with the current tool.
    void lassoAction(const std::vector<float>& points, bool cut);

    HeadlessEngineHost& host_;
    EngineCanvas* canvas_;
    HostInputScript input_;
    HostUndoStack undoStack_;
    int lineNumber_ = 0;
};

// Straight 0–255 RGBA to the premultiplied colour layers hold.
void fillLayer(EngineCanvas* canvas, EngineLayer* layer, int r, int g, int b, int a);

}  // namespace lumigra::devtools
