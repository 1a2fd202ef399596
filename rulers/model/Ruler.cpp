/*
 * Turns property list entries into ruler objects and puts a chosen ruler into effect on a canvas.
 * A table maps each identifier to a factory, and the shared list is built through it on first use;
 * lookups then hand out those same objects, so a change to one is seen by every holder. Which
 * buttons a ruler needs is also decided by its identifier.
 */
#include "rulers/model/Ruler.h"

#include "canvas/view/RulerConstraints.h"
#include "platform/foundation/Bundle.h"
#include "rulers/model/ArcRuler.h"
#include "rulers/model/EllipseRuler.h"
#include "rulers/model/GraduatedRuler.h"
#include "rulers/model/GridRuler.h"
#include "rulers/model/RulerIdentifiers.h"
#include "rulers/model/RulerMask.h"
#include "rulers/model/ShapeRuler.h"
#include "rulers/model/SplineRuler.h"
#include "rulers/model/StraightLineRuler.h"
#include "rulers/model/SymmetryRuler.h"

#include <functional>
#include <utility>

namespace lumigra {
namespace {

using Factory = std::function<std::shared_ptr<Ruler>()>;

template <class Kind>
Factory make() {
    return [] { return std::shared_ptr<Ruler>(new Kind()); };
}

// The kind of each identifier, compared exactly.
const std::vector<std::pair<std::string, Factory>>& kinds() {
    static const std::vector<std::pair<std::string, Factory>> table = {
        {rulers::kSymmetry, make<SymmetryRuler>()},   {rulers::kStraightLine, make<StraightLineRuler>()},
        {rulers::kGraduated, make<GraduatedRuler>()}, {rulers::kGrid, make<GridRuler>()},
        {rulers::kEllipse, make<EllipseRuler>()},     {rulers::kArc, make<ArcRuler>()},
        {rulers::kSpline, make<SplineRuler>()},       {rulers::kShape, make<ShapeRuler>()},
    };
    return table;
}

bool isOneOf(const std::string& identifier, std::initializer_list<const char*> identifiers) {
    for (const char* candidate : identifiers)
        if (identifier == candidate) return true;
    return false;
}

}  // namespace

std::shared_ptr<Ruler> Ruler::rulerWithPropertyList(const platform::Dictionary& entry) {
    const auto found = entry.find("identifier");
    // An entry without a string identifier is refused here, before anything is created.
    if (found == entry.end() || !found->second.asString()) return nullptr;
    const std::string& identifier = *found->second.asString();
    for (const auto& [kind, factory] : kinds()) {
        if (kind != identifier) continue;
        std::shared_ptr<Ruler> ruler = factory();
        // Set ahead of setup(), so the kind's defaults are applied to a ruler that already knows
        // its identifier.
        ruler->identifier_ = identifier;
        const platform::Value& value = platform::Value(entry);
        // A title or image that is not a string is passed over: the title stays empty and the
        // image unset.
        if (const std::string* title = value["title"].asString()) ruler->title_ = *title;
        if (const std::string* image = value["image"].asString()) ruler->image_ = *image;
        ruler->setup();
        return ruler;
    }
    return nullptr;
}

Ruler::Rulers Ruler::rulersWithPropertyList(const platform::Value& list) {
    Rulers rulers;
    // Anything but an array gives an empty list, and an unusable entry is skipped without stopping
    // the rest. Two entries with one identifier both stay, as separate objects.
    if (const platform::Array* entries = list.asArray())
        for (const platform::Value& entry : *entries)
            if (const platform::Dictionary* dictionary = entry.asDictionary())
                if (auto ruler = rulerWithPropertyList(*dictionary)) rulers.push_back(std::move(ruler));
    return rulers;
}

const Ruler::Rulers& Ruler::allRulers() {
    // The static runs its initializer once, even with several threads calling. A failed read is
    // kept too: the list then stays empty for the whole run.
    static const Rulers rulers = [] {
        const auto list = platform::Bundle::main().propertyListForResource("Rulers", "plist");
        return list ? rulersWithPropertyList(*list) : Rulers{};
    }();
    return rulers;
}

std::shared_ptr<Ruler> Ruler::rulerWithIdentifier(const std::string& identifier) {
    for (const auto& ruler : allRulers())
        if (ruler->identifier() == identifier) return ruler;
    return nullptr;
}

void Ruler::applyRuler(Ruler* ruler, EngineCanvas* canvas) {
    if (!canvas) return;
    // Lifting comes first, and also for a null ruler, so nothing of the previous ruler lingers;
    // done later, it would undo the settings applied below.
    liftRulerConstraints(canvas, ruler && ruler->needsMask());
    if (!ruler) return;
    ruler->applySettingsToCanvas(canvas);
    if (ruler->needsMask()) uploadRulerMask(*ruler, canvas);
}

bool Ruler::needsOptionsButton() const {
    // Compares the text of the identifiers, so a ruler made without the property list, whose
    // identifier is empty, has to override this to differ.
    return isOneOf(identifier_, {rulers::kSymmetry, rulers::kGrid, rulers::kShape});
}

bool Ruler::needsGuideButton() const {
    return isOneOf(identifier_, {rulers::kGraduated, rulers::kEllipse, rulers::kArc, rulers::kShape, rulers::kSpline});
}

}  // namespace lumigra
