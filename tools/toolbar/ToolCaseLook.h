#pragma once

// How each tool case shows on the tool bars: its place in the bar, its name, the symbol
// drawn on its button and the key that selects it (a key per case, as desktop painters
// expect). "fill" is the fill group (the fill case used last), "rulers" the ruler button.

#include <string>
#include <vector>

namespace lumigra {

struct ToolCaseLook {
    std::string identifier;
    std::string title;
    std::string symbol;
    std::string key;  // lower-case key input
};

// In bar order, top to bottom.
const std::vector<ToolCaseLook>& toolBarCaseLooks();
// The look of a case or group; a plain one (its identifier as the name) for another.
ToolCaseLook toolCaseLook(const std::string& identifier);

}  // namespace lumigra
