#include "main/CommandLine.h"

namespace lumigra {

CommandLine CommandLine::parse(const std::vector<std::string>& arguments) {
    CommandLine line;
    bool options = true;
    for (const auto& argument : arguments) {
        if (options && argument == "--") {
            options = false;
        } else if (options && (argument == "--help" || argument == "-h")) {
            return {Action::help, {}, {}};
        } else if (options && (argument == "--version" || argument == "-V")) {
            return {Action::version, {}, {}};
        } else if (options && argument.size() > 1 && argument[0] == '-') {
            return {Action::refuse, {}, "unknown option " + argument};
        } else if (!line.drawing.empty()) {
            return {Action::refuse, {}, "one drawing at a time (" + line.drawing + " and " + argument + ")"};
        } else if (argument.empty()) {
            return {Action::refuse, {}, "an empty drawing name"};
        } else {
            line.drawing = argument;
        }
    }
    return line;
}

std::string CommandLine::usage() {
    return "Usage: lumigra [DRAWING]\n"
           "  DRAWING        a .lmz or .lmt drawing to open; without one a new drawing is made\n"
           "                 in the library folder. A running Lumigra opens it instead.\n"
           "  -h, --help     print this help and exit\n"
           "  -V, --version  print the version and exit\n";
}

// LUMIGRA_VERSION is the project's version, given to this file by the build.
std::string CommandLine::version() { return std::string("Lumigra ") + LUMIGRA_VERSION + "\n"; }

}  // namespace lumigra
