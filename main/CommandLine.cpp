/*
 * Turns the program's arguments into one request in a single left-to-right pass, touching nothing
 * outside the returned value. The first argument that settles the matter ends the pass: help,
 * version or a refusal returns at once, so what follows it is not looked at. Otherwise the pass
 * fills in one run request, which stays at its defaults when there are no arguments.
 */
#include "main/CommandLine.h"

namespace lumigra {

CommandLine CommandLine::parse(const std::vector<std::string>& arguments) {
    CommandLine line;
    bool options = true;
    bool chosen = false;  // a drawing, --new or --last was given
    auto oneAtATime = [&](const std::string& argument) {
        // Names the choice already made. An empty drawing can only mean --new here, since an empty
        // name is refused before it is stored: "a.lmz --new" gives "one drawing at a time (a.lmz
        // and --new)".
        const std::string first = line.lastDrawing ? "--last" : line.drawing.empty() ? "--new" : line.drawing;
        return CommandLine{Action::refuse, {}, false, false, "one drawing at a time (" + first + " and " + argument + ")"};
    };
    for (const auto& argument : arguments) {
        if (options && argument == "--") {
            options = false;
        } else if (options && (argument == "--help" || argument == "-h")) {
            return {Action::help, {}, false, false, {}};
        } else if (options && (argument == "--version" || argument == "-V")) {
            return {Action::version, {}, false, false, {}};
        } else if (options && (argument == "--new" || argument == "--last")) {
            if (chosen) return oneAtATime(argument);
            line.lastDrawing = argument == "--last";
            line.newDrawing = argument == "--new";
            chosen = true;
        } else if (options && argument.size() > 1 && argument[0] == '-') {
            return {Action::refuse, {}, false, false, "unknown option " + argument};
        } else if (chosen) {
            return oneAtATime(argument);
        } else if (argument.empty()) {
            return {Action::refuse, {}, false, false, "an empty drawing name"};
        } else {
            // Reached by a plain name, by a lone "-", and after "--" by names such as "--new" too.
            line.drawing = argument;
            chosen = true;
        }
    }
    return line;
}

std::string CommandLine::usage() {
    return "Usage: lumigra [--new | --last | DRAWING]\n"
           "  DRAWING        a .lmz or .lmt drawing to open, or a PNG, JPEG, TIFF or PSD picture\n"
           "                 to copy into the library as a new drawing. A running Lumigra opens\n"
           "                 it instead.\n"
           "  --new          a new drawing in the library folder\n"
           "  --last         the drawing opened last; a running Lumigra with none does nothing\n"
           "  (no argument)  the library: its folders, beside the sidebar\n"
           "  -h, --help     print this help and exit\n"
           "  -V, --version  print the version and exit\n";
}

// LUMIGRA_VERSION is the project's version, given to this file by the build.
std::string CommandLine::version() { return std::string("Lumigra ") + LUMIGRA_VERSION + "\n"; }

}  // namespace lumigra
