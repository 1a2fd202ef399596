/*
 * Finds the name, symbol and key for a button from its identifier. The lookup tries the bar's
 * cases first, then the bars' other buttons, then the image names of the compact tool bars, and
 * ends with a plain look, so an unknown identifier gets an answer too. Titles are in English here;
 * the button translates them when it draws.
 */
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
    // These three fill cases share the group's look, so the result for "text" carries the
    // identifier "fill", not the one passed in.
    const std::string id = identifier == "pattern" || identifier == "text" || identifier == "shape" ? "fill" : identifier;
    auto it = std::find_if(looks.begin(), looks.end(), [&](const ToolCaseLook& l) { return l.identifier == id; });
    if (it != looks.end()) return *it;
    // The other buttons of the bars.
    if (identifier == "settings") return {identifier, "Settings", "⚙", ""};
    if (identifier == "tools") return {identifier, "Tools", "☰", ""};
    if (identifier == "sliders") return {identifier, "Sliders", "⇕", ""};
    // The compact tool bars' buttons, by the names of their images.
    static const std::vector<ToolCaseLook> images{
        {"lm.iphone.tips", "Tools", "☰", ""},   {"lm20.tip.pattern", "Patterns", "▦", ""}, {"lm20.abc", "Text", "Aa", ""},
        {"lm20.settings", "Settings", "⚙", ""}, {"lm20.close", "Cancel", "✕", ""},        {"lm20.checkmark", "Done", "✓", ""},
        {"button.dry", "Dry", "☀", ""},
    };
    it = std::find_if(images.begin(), images.end(), [&](const ToolCaseLook& l) { return l.identifier == identifier; });
    if (it != images.end()) return *it;
    // An unknown "abc" shows as a dot over the name "abc", with an empty key.
    return {identifier, identifier, "•", ""};
}

}  // namespace lumigra
