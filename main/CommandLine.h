#pragma once

// What the command line asks of the program: run (with a drawing to open, the drawing
// opened last, or none for a new one), print the usage or the version, or refuse what it
// cannot mean. Options are answered before any window or display is touched.

#include <string>
#include <vector>

namespace lumigra {

struct CommandLine {
    enum class Action { run, help, version, refuse };
    Action action = Action::run;
    std::string drawing;       // run: the drawing given, as given (empty: a new drawing)
    bool lastDrawing = false;  // run: the drawing opened last (--last, the desktop entry's action)
    bool newDrawing = false;   // run: a new drawing even when there is a drawing to reopen (--new)
    std::string problem;       // refuse: what is wrong, for stderr

    // The arguments after the program's name. "--" ends the options, so a drawing whose
    // name starts with "-" can still be given.
    static CommandLine parse(const std::vector<std::string>& arguments);
    static std::string usage();
    static std::string version();
};

}  // namespace lumigra
