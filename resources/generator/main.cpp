// Writes every generated resource (textures, dabs, cursors, guides, patterns, stroke and
// interface sounds, app icons) below the resource folder given as the only argument. The
// output depends only on this program: every random choice comes from a fixed seed.
#include "resources/generator/Generators.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <resource folder>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path root = argv[1];
    try {
        using namespace lumigra::generator;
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
