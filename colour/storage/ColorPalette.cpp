/*
 * Keeps each palette as a managed object whose colours are a property list of number arrays.
 * Colours are normalised and encoded on the way in and decoded on the way out, and equality
 * compares them in order. Seeding fills the persistent context from the built-in list, while the
 * default palette is looked up on the background context, whose objects are read inside
 * performAndWait. No function here saves a context; that is left to the callers.
 */
#include "colour/storage/ColorPalette.h"

#include "app/coredata/CoreDataManager.h"
#include "documents/formats/PSDDocument.h"
#include "documents/model/DocumentColor.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "ui/graphics/ColorUtils.h"

#include <algorithm>

namespace lumigra {

using platform::Array;
using platform::AttributeType;
using platform::Color;
using platform::Date;
using platform::ErrorPtr;
using platform::FetchRequest;
using platform::Predicate;
using platform::Value;

namespace {

// Colours are kept at full precision: each one an array of red, green, blue and alpha.
Value colorsValue(const std::vector<Color>& colors) {
    Array array;
    for (const Color& color : colors) {
        // A colour without RGB components is stored as its average colour, so four numbers can be
        // written for it.
        Color plain = color.hasRGB() ? color : ColorUtils::averageColor(color);
        array.emplace_back(Array{Value(plain.red()), Value(plain.green()), Value(plain.blue()), Value(plain.alpha())});
    }
    return array;
}

std::vector<Color> colorsFromValue(const Value& value) {
    std::vector<Color> colors;
    const Array* array = value.asArray();
    if (!array) return colors;
    for (const Value& entry : *array) {
        const Array* components = entry.asArray();
        // Damaged entries are skipped one by one and the rest of the palette survives. Components
        // are clamped as well, so a stored 1.2 is read as 1.
        if (!components || components->size() != 4) continue;
        double c[4];
        for (int i = 0; i < 4; ++i) c[i] = std::clamp((*components)[std::size_t(i)].doubleValue(), 0.0, 1.0);
        colors.push_back(Color::rgb(c[0], c[1], c[2], c[3]));
    }
    return colors;
}

FetchRequest newestFirst(Predicate predicate) {
    // The false asks for descending dates; defaultColorPalette relies on this when it takes the
    // first result as the newest.
    return {ColorPalette::kEntity, std::move(predicate), {{"creationDate", false}}};
}

}  // namespace

platform::EntityDescription ColorPalette::entityDescription() {
    return {kEntity,
            {{"colors", AttributeType::PropertyList, {}},
             {"creationDate", AttributeType::Date, {}},
             {"hidden", AttributeType::Boolean, Value(false)},
             {"system", AttributeType::Boolean, Value(false)}},
            "",
            [] { return std::make_shared<ColorPalette>(); }};
}

void ColorPalette::registerEntity() { CoreDataManager::registerEntity(entityDescription(), &ColorPalette::setupForManager); }

FetchRequest ColorPalette::fetchRequest() { return {kEntity}; }
FetchRequest ColorPalette::fetchVisibleRequest() { return newestFirst(Predicate::equal("hidden", Value(false))); }
FetchRequest ColorPalette::fetchSystemRequest() { return newestFirst(Predicate::equal("system", Value(true))); }

std::vector<std::vector<Color>> ColorPalette::builtInPalettes() {
    std::vector<std::vector<Color>> palettes;
    auto list = platform::Bundle::main().propertyListForResource("ColorPalettes", "plist");
    const Array* elements = list ? list->asArray() : nullptr;
    if (!elements) {
        platform::logWarning("The built-in list \"ColorPalettes\" is missing or is not an array");
        return palettes;
    }
    for (const Value& element : *elements) {
        std::vector<Color> colors;
        if (const Array* strings = element.asArray())
            for (const Value& string : *strings)
                if (auto text = string.asString())
                    if (auto color = colorWithHexString(*text)) colors.push_back(*color);
        // An element that is no array, or has no readable colour, still adds an empty palette, so
        // the result has as many entries as the list, the number seed compares with.
        palettes.push_back(std::move(colors));
    }
    return palettes;
}

void ColorPalette::seed(platform::ObjectContext& context, const std::vector<std::vector<Color>>& palettes) {
    ErrorPtr error;
    auto stored = context.fetchAs<ColorPalette>(fetchSystemRequest(), &error);
    if (!stored) {
        platform::logWarning("An error occured while fetching color palettes in CoreData: " + error->localizedDescription());
        return;
    }
    // Hidden system palettes are counted too, so deleting one does not bring it back. With 5
    // stored and 5 listed nothing happens; with 6 listed, each element is compared below.
    if (stored->size() >= palettes.size()) return;
    Date last{};
    for (const auto& colors : palettes) {
        const auto sorted = normalizedColors(colors);
        // Equality depends on order, so the colours are tried both as listed and sorted. Records
        // inserted during this pass are not added to stored, so two equal elements that are both
        // new each get a record.
        bool known = std::any_of(stored->begin(), stored->end(), [&](const auto& palette) {
            return palette->isEqualToColors(colors) || palette->isEqualToColors(sorted);
        });
        if (known) continue;
        auto palette = insert(context, sorted, true);
        // Each palette of one pass is newer than the one before it, whatever the clock says.
        Date date = palette->creationDate();
        // If the last date is 1000 and the clock gives 1000 again, this one becomes 1000.001.
        // Equal dates would leave the newest-first order undecided; with rising ones, the last
        // palette inserted in the pass comes first.
        if (date <= last) date.secondsSinceReferenceDate = last.secondsSinceReferenceDate + 0.001;
        palette->setCreationDate(date);
        last = date;
    }
}

void ColorPalette::setupForManager(CoreDataManager& manager) {
    if (auto context = manager.persistentContext()) seed(*context, builtInPalettes());
}

void ColorPalette::installAsImportColors() {
    // The closure looks the palette up when it is called, so it sees the store as it is then. The
    // colours are read on the palette's own context and only the plain vector leaves it; with no
    // palette the result is empty.
    PSDDocument::importColors() = [] {
        std::vector<platform::Color> colors;
        if (auto palette = defaultColorPalette()) palette->context()->performAndWait([&] { colors = palette->colors(); });
        return colors;
    };
}

std::shared_ptr<ColorPalette> ColorPalette::defaultColorPalette() {
    auto context = CoreDataManager::sharedManager().persistentBackgroundContext();
    if (!context) return nullptr;
    std::shared_ptr<ColorPalette> found;
    // performAndWait returns only after the block has run, so found can be captured by reference
    // and returned straight after.
    context->performAndWait([&] {
        ErrorPtr error;
        auto visible = context->fetchAs<ColorPalette>(fetchVisibleRequest(), &error);
        if (!visible) {
            platform::logWarning("An error occured while fetching color palettes in CoreData: " + error->localizedDescription());
            return;
        }
        if (!visible->empty()) found = visible->front();
    });
    return found;
}

std::shared_ptr<ColorPalette> ColorPalette::insert(platform::ObjectContext& context, const std::vector<Color>& colors,
                                                   bool system) {
    auto palette = context.insert<ColorPalette>(kEntity);
    // The hidden attribute is left at its default of false, so a new palette is visible at once.
    palette->setValue("system", Value(system));
    palette->setCreationDate(Date::now());
    palette->setColors(colors);
    return palette;
}

// Decodes the stored value on each call, so a caller that loops over the colours should keep the
// result.
std::vector<Color> ColorPalette::colors() const { return colorsFromValue(value("colors")); }
void ColorPalette::setColors(const std::vector<Color>& colors) { setValue("colors", colorsValue(normalizedColors(colors))); }

Date ColorPalette::creationDate() const {
    Value v = value("creationDate");
    return v.asDate() ? *v.asDate() : Date{};
}
void ColorPalette::setCreationDate(Date date) { setValue("creationDate", Value(date)); }
bool ColorPalette::isHidden() const { return value("hidden").boolValue(); }
bool ColorPalette::isSystem() const { return value("system").boolValue(); }

bool ColorPalette::isEqualToPalette(const ColorPalette& other) const {
    // The identity test spares decoding both colour lists when a palette is compared with itself.
    return this == &other || isEqualToColors(other.colors());
}

bool ColorPalette::isEqualToColors(const std::vector<Color>& colors) const { return sameColors(this->colors(), colors); }

bool ColorPalette::sameColors(const std::vector<Color>& a, const std::vector<Color>& b) {
    // Passing both end iterators makes lists of different lengths unequal and keeps the comparison
    // from running past the shorter one.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), isSameColor);
}

void ColorPalette::trash() {
    if (isSystem()) {
        // The record has to stay, because seed counts and compares hidden system palettes to know
        // what it has already added.
        setValue("hidden", Value(true));
        return;
    }
    if (auto context = this->context()) context->deleteObject(shared_from_this());
}

std::vector<Color> ColorPalette::normalizedColors(std::vector<Color> colors) {
    // A stable sort keeps colours that compare the same in their given order, so the loop below
    // keeps the first of them. For B, A1, A2, where A1 and A2 compare the same and come before B,
    // the sort gives A1, A2, B and the result is A1, B.
    std::stable_sort(colors.begin(), colors.end(),
                     [](const Color& a, const Color& b) { return ColorUtils::compare(a, b) < 0; });
    std::vector<Color> kept;
    for (const Color& color : colors)
        if (std::none_of(kept.begin(), kept.end(), [&](const Color& k) { return ColorUtils::compare(k, color) == 0; }))
            kept.push_back(color);
    return kept;
}

}  // namespace lumigra
