// Writes every generated resource (textures, dabs, cursors, guides, patterns, stroke and
// interface sounds, app icons) below the resource folder given as the only argument; with
// --tutorial-clips, the frames and sound of the tutorial clips below the folder given. The
// output depends only on this program: every random choice comes from a fixed seed.
#include "resources/generator/Generators.h"

#include <cstdio>
#include <exception>
#include <string>

int main(int argc, char** argv) {
    const bool clips = argc == 3 && std::string(argv[1]) == "--tutorial-clips";
    if (argc != 2 && !clips) {
        std::fprintf(stderr, "usage: %s <resource folder> | --tutorial-clips <folder>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path root = argv[argc - 1];
    try {
        using namespace lumigra::generator;
        if (clips) {
            generateTutorialClipSources(root);
            return 0;
        }
        generateGrains(root);
        generatePapers(root);
        generateDabs(root);
        generateCursors(root);
        generateGuides(root);
        generateSounds(root);
        generateInterfaceSounds(root);
        generateAppIcons(root);
        generatePatterns(root);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "resource generation failed: %s\n", error.what());
        return 1;
    }
    return 0;
}
