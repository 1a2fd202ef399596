#pragma once

// The engine host's command script: one command a line, "#" starts a comment. The
// commands drive one canvas; see lumigra-host --help for the list.

#include "HeadlessEngineHost.h"
#include "HostInputScript.h"

#include <istream>
#include <string>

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

    HeadlessEngineHost& host_;
    EngineCanvas* canvas_;
    HostInputScript input_;
    int lineNumber_ = 0;
};

// Straight 0–255 RGBA to the premultiplied colour layers hold.
void fillLayer(EngineCanvas* canvas, EngineLayer* layer, int r, int g, int b, int a);

}  // namespace lumigra::devtools
