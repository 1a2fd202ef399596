#pragma once

// Stored colour palettes: records of the app's object store, newest first. System
// palettes are seeded from the built-in "ColorPalettes" list (an array of palettes, each
// an array of "#rrggbb" strings) whenever the store holds fewer system palettes than the
// list has elements; deleting a system palette only hides it, so it is never seeded
// again. A palette's colours are kept sorted in the toolkit's colour order and free of
// colours that compare the same.

#include "platform/graphics/Color.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ObjectContext.h"

#include <memory>
#include <optional>
#include <vector>

namespace lumigra {

class CoreDataManager;

class ColorPalette : public platform::ManagedObject {
public:
    static constexpr const char* kEntity = "ColorPalette";

    // Adds the entity (with its seeding) to the store's model; before the store opens.
    static void registerEntity();
    static platform::EntityDescription entityDescription();

    static platform::FetchRequest fetchRequest();
    // Not hidden, newest first.
    static platform::FetchRequest fetchVisibleRequest();
    // System palettes, hidden ones too, newest first.
    static platform::FetchRequest fetchSystemRequest();

    // The built-in list; strings that are no colour are left out.
    static std::vector<std::vector<platform::Color>> builtInPalettes();
    // Seeds `palettes` into the context (unsaved) when it holds fewer system palettes than
    // the list has; an element whose colours, as listed or sorted, equal a stored system
    // palette's is skipped. Each new palette is dated after the one before it.
    static void seed(platform::ObjectContext& context, const std::vector<std::vector<platform::Color>>& palettes);
    static void setupForManager(CoreDataManager& manager);

    // The newest visible palette, fetched on the store's background context (use it on
    // that context's queue); nothing on a fetch error or when none is visible.
    static std::shared_ptr<ColorPalette> defaultColorPalette();
    // A drawing imported from a PSD starts with the default palette's colours.
    static void installAsImportColors();

    // A new palette in the context, dated now.
    static std::shared_ptr<ColorPalette> insert(platform::ObjectContext& context, const std::vector<platform::Color>& colors,
                                                bool system = false);

    // Empty when the stored value is damaged.
    std::vector<platform::Color> colors() const;
    // Stored sorted and free of duplicates.
    void setColors(const std::vector<platform::Color>& colors);
    platform::Date creationDate() const;
    void setCreationDate(platform::Date date);
    bool isHidden() const;
    bool isSystem() const;

    bool isEqualToPalette(const ColorPalette& other) const;
    // The same hex strings in the same order.
    bool isEqualToColors(const std::vector<platform::Color>& colors) const;

    // A system palette is hidden; any other is deleted from its context. The caller saves.
    void trash();

    // The stored normal form: sorted in the colour order, the first of colours that
    // compare the same kept.
    static std::vector<platform::Color> normalizedColors(std::vector<platform::Color> colors);
    static bool sameColors(const std::vector<platform::Color>& a, const std::vector<platform::Color>& b);
};

}  // namespace lumigra
