// The command line: options are answered, never taken for a drawing's name.

#include "main/CommandLine.h"

#include <gtest/gtest.h>

namespace lumigra {
namespace {

using Action = CommandLine::Action;

TEST(CommandLineTest, OptionsAreAnsweredAndAnythingElseIsOneDrawing) {
    struct Case {
        std::vector<std::string> arguments;
        Action action;
        std::string drawing;
        bool last = false;
    };
    const Case cases[] = {
        {{}, Action::run, ""},
        {{"Sketch.lmz"}, Action::run, "Sketch.lmz"},
        {{"--version"}, Action::version, ""},
        {{"-V"}, Action::version, ""},
        {{"--help"}, Action::help, ""},
        {{"-h"}, Action::help, ""},
        // An option wins wherever it stands.
        {{"Sketch.lmz", "--version"}, Action::version, ""},
        // "--" ends the options: what follows is a name, however it looks.
        {{"--", "--version"}, Action::run, "--version"},
        {{"--", "-"}, Action::run, "-"},
        {{"-"}, Action::run, "-"},
        {{"--verison"}, Action::refuse, ""},
        {{"-x", "Sketch.lmz"}, Action::refuse, ""},
        {{"One.lmz", "Two.lmz"}, Action::refuse, ""},
        {{""}, Action::refuse, ""},
        // The desktop entry's actions: a new drawing, the drawing opened last.
        {{"--new"}, Action::run, ""},
        {{"--last"}, Action::run, "", true},
        {{"--", "--last"}, Action::run, "--last"},
        {{"--last", "Sketch.lmz"}, Action::refuse, ""},
        {{"Sketch.lmz", "--new"}, Action::refuse, ""},
        {{"--new", "--last"}, Action::refuse, ""},
    };
    for (const auto& c : cases) {
        const CommandLine line = CommandLine::parse(c.arguments);
        const std::string shown = ::testing::PrintToString(c.arguments);
        EXPECT_EQ(line.action, c.action) << shown;
        EXPECT_EQ(line.drawing, c.drawing) << shown;
        EXPECT_EQ(line.lastDrawing, c.last) << shown;
        EXPECT_EQ(line.problem.empty(), c.action != Action::refuse) << shown;
    }
    EXPECT_NE(CommandLine::usage().find("--version"), std::string::npos);
    EXPECT_EQ(CommandLine::version().rfind("Lumigra ", 0), 0u);
}

}  // namespace
}  // namespace lumigra
