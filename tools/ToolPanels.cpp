#include "tools/ToolPanels.h"

#include "tools/fill/FillPanels.h"
#include "tools/patterns/PatternCase.h"
#include "tools/patterns/ShapeCase.h"
#include "tools/patterns/TextCase.h"
#include "tools/settings/ToolSettings.h"

namespace lumigra {

void installToolPanels() {
    ToolSettings::registerEntities();
    FillCase::maker() = [](const std::string& identifier) -> std::shared_ptr<FillCase> {
        if (identifier == "pattern") return PatternCase::make();
        if (identifier == "text") return TextCase::make();
        if (identifier == "shape") return ShapeCase::make();
        return nullptr;
    };
    installFillPanels();
}

}  // namespace lumigra
