#include "tools/toolbar/ToolCaseLook.h"

#include <algorithm>

namespace lumigra {

const std::vector<ToolCaseLook>& toolBarCaseLooks() {
    static const std::vector<ToolCaseLook> looks{
        {"pen", "Pen", "✒", "p"},          {"pencil", "Pencil", "✎", "n"},      {"marker", "Marker", "▍", "m"},
        {"brush", "Brush", "∫", "b"},      {"pastel", "Pastel", "▰", "k"},      {"watercolor", "Watercolour", "≋", "w"},
        {"airbrush", "Airbrush", "⁘", "a"}, {"eraser", "Eraser", "⌫", "e"},      {"smudge", "Smudge", "∿", "s"},
        {"cutter", "Cutter", "✂", "l"},    {"fill", "Fill", "◧", "g"},          {"rulers", "Rulers", "⊿", "r"},
    };
    return looks;
}

ToolCaseLook toolCaseLook(const std::string& identifier) {
    const auto& looks = toolBarCaseLooks();
    const std::string id = identifier == "pattern" || identifier == "text" || identifier == "shape" ? "fill" : identifier;
    auto it = std::find_if(looks.begin(), looks.end(), [&](const ToolCaseLook& l) { return l.identifier == id; });
    if (it != looks.end()) return *it;
    // The other buttons of the bars.
    if (identifier == "settings") return {identifier, "Settings", "⚙", ""};
    if (identifier == "tools") return {identifier, "Tools", "☰", ""};
    if (identifier == "sliders") return {identifier, "Sliders", "⇕", ""};
    return {identifier, identifier, "•", ""};
}

}  // namespace lumigra
