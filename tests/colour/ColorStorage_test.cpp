// Stored palettes: seeding from a list once, newest first, hiding system palettes,
// saving and deleting user palettes, the colour-list normal form, and the built-in list
// as Python's plistlib reads it.

#include "colour/storage/ColorPalette.h"

#include "app/coredata/CoreDataManager.h"
#include "common/ExternalTool.h"
#include "common/TestHome.h"
#include "documents/formats/PSDDocument.h"
#include "documents/model/DocumentColor.h"
#include "platform/foundation/Bundle.h"
#include "platform/store/PersistentStore.h"

#include <gtest/gtest.h>

using namespace lumigra;
using platform::Color;

namespace {

std::vector<std::string> storedHexes(const std::vector<Color>& colors) {
    std::vector<std::string> out;
    for (const auto& c : colors) out.push_back(colorHexString(c));
    return out;
}

std::vector<Color> parse(std::initializer_list<const char*> texts) {
    std::vector<Color> colors;
    for (const char* t : texts) colors.push_back(*colorWithHexString(t));
    return colors;
}

struct ColorStorage : lumigra::testing::PrivateHomeTest {
    // A store of its own holding only palettes, opened afresh like a later launch would.
    std::shared_ptr<platform::ObjectContext> open() {
        context.reset();
        store = platform::PersistentStore::open(home + "/palettes.sqlite",
                                                platform::ObjectModel({ColorPalette::entityDescription()}));
        context = platform::ObjectContext::make(platform::ObjectContext::ConcurrencyType::MainQueue, store);
        return context;
    }
    std::vector<std::vector<std::string>> visible() {
        std::vector<std::vector<std::string>> out;
        const auto palettes = context->fetchAs<ColorPalette>(ColorPalette::fetchVisibleRequest());
        for (const auto& palette : *palettes) out.push_back(storedHexes(palette->colors()));
        return out;
    }
    std::size_t systemCount() { return context->fetch(ColorPalette::fetchSystemRequest())->size(); }

    std::shared_ptr<platform::PersistentStore> store;
    std::shared_ptr<platform::ObjectContext> context;
    const std::vector<Color> a = parse({"#ff0000", "#00ff00"}), b = parse({"#0000ff"}), c = parse({"#ffff00", "#000000"});
};

}  // namespace

TEST_F(ColorStorage, SeedsTheListOnceNewestFirstAndOnlyWhatTheStoreLacks) {
    open();
    ColorPalette::seed(*context, {a, b, c});
    ASSERT_TRUE(context->save());
    EXPECT_EQ(visible(), (std::vector<std::vector<std::string>>{{"#ffff00", "#000000"}, {"#0000ff"}, {"#ff0000", "#00ff00"}}));

    // A later launch: as many system palettes as the list has elements, nothing is seeded,
    // even from a list whose colours differ.
    open();
    ColorPalette::seed(*context, {parse({"#123456"}), parse({"#654321"}), parse({"#abcdef"})});
    EXPECT_EQ(systemCount(), 3u);

    // A longer list seeds only the element the store lacks; an element equal (sorted or
    // not) to a hidden system palette stays out.
    auto stored = *context->fetchAs<ColorPalette>(ColorPalette::fetchSystemRequest());
    stored.back()->trash();  // A, the oldest
    ASSERT_TRUE(context->save());
    open();
    const auto d = parse({"#00ff00", "#ff0000"});  // A unsorted
    const auto e = parse({"#808080"});
    ColorPalette::seed(*context, {a, b, c, d, e});
    ASSERT_TRUE(context->save());
    EXPECT_EQ(systemCount(), 4u);
    EXPECT_EQ(visible().front(), (std::vector<std::string>{"#808080"}));
    EXPECT_EQ(visible().size(), 3u);  // E, C, B: A stays hidden
}

TEST_F(ColorStorage, TrashHidesSystemPalettesAndDeletesUserPalettes) {
    open();
    ColorPalette::seed(*context, {a});
    auto user = ColorPalette::insert(*context, b);
    user->setCreationDate({user->creationDate().secondsSinceReferenceDate + 10});
    ASSERT_TRUE(context->save());
    ASSERT_EQ(visible().size(), 2u);
    EXPECT_EQ(visible().front(), storedHexes(b));  // the newest

    auto palettes = *context->fetchAs<ColorPalette>(ColorPalette::fetchVisibleRequest());
    for (const auto& palette : palettes) palette->trash();
    ASSERT_TRUE(context->save());
    open();
    EXPECT_TRUE(visible().empty());
    EXPECT_EQ(context->fetch(ColorPalette::fetchRequest())->size(), 1u);  // the hidden system palette
    EXPECT_EQ(systemCount(), 1u);
}

TEST_F(ColorStorage, ColoursAreKeptSortedWithoutDuplicatesAndCompareByHexInOrder) {
    open();
    const Color red = Color::rgb(1, 0, 0), blue = Color::rgb(0, 0, 1);
    auto palette = ColorPalette::insert(*context, {red, blue, red, Color::white()});
    EXPECT_EQ(storedHexes(palette->colors()), (std::vector<std::string>{"#ff0000", "#0000ff", "#ffffff"}));
    EXPECT_FALSE(palette->isEqualToColors({blue, red, Color::white()}));  // another order
    EXPECT_TRUE(palette->isEqualToColors({red.withAlpha(0.5), blue, Color::white()}));  // alpha left out
    EXPECT_TRUE(palette->isEqualToColors({Color::rgb(1.001, 0, 0.001), blue, Color::white()}));  // below 8 bits

    // A damaged stored value reads as no colours, not as a crash.
    palette->setValue("colors", platform::Value("not a list"));
    EXPECT_TRUE(palette->colors().empty());
}

TEST_F(ColorStorage, TheAppStoreSeedsTheBuiltInListAndItsNewestVisiblePaletteIsTheDefault) {
    ColorPalette::registerEntity();
    CoreDataManager::resetSharedManager();
    const auto builtIn = ColorPalette::builtInPalettes();
    ASSERT_GE(builtIn.size(), 3u);
    auto fallback = ColorPalette::defaultColorPalette();
    ASSERT_TRUE(fallback);
    std::vector<Color> colors;
    fallback->context()->performAndWait([&] { colors = fallback->colors(); });
    EXPECT_EQ(storedHexes(colors), storedHexes(ColorPalette::normalizedColors(builtIn.back())));
    // A drawing imported from a PSD starts with the default palette's colours.
    ColorPalette::installAsImportColors();
    PSDDrawing psd;
    psd.width = psd.height = 4;
    EXPECT_EQ(storedHexes(PSDDocument::importedDrawing(psd).colors), storedHexes(colors));

    // Every visible palette hidden: there is no default.
    auto context = CoreDataManager::sharedManager().persistentContext();
    const auto visiblePalettes = context->fetchAs<ColorPalette>(ColorPalette::fetchVisibleRequest());
    for (const auto& palette : *visiblePalettes) palette->trash();
    ASSERT_TRUE(CoreDataManager::sharedManager().saveContextWithError());
    EXPECT_EQ(ColorPalette::defaultColorPalette(), nullptr);
    // Without one, an imported drawing starts with white and black.
    EXPECT_EQ(storedHexes(PSDDocument::importedDrawing(psd).colors), storedHexes(Document::defaultColors()));
    PSDDocument::importColors() = nullptr;
    CoreDataManager::resetSharedManager();
    // The next start seeds nothing again.
    EXPECT_EQ(ColorPalette::defaultColorPalette(), nullptr);
    CoreDataManager::resetSharedManager();
}

TEST_F(ColorStorage, TheBuiltInListReadsAsPythonsPlistlibReadsIt) {
    auto path = platform::Bundle::main().pathForResource("ColorPalettes", "plist");
    ASSERT_TRUE(path);
    auto result = lumigra::testing::runPython(
        "import plistlib, sys\n"
        "palettes = plistlib.load(open(sys.argv[1], 'rb'))\n"
        "for p in palettes: print(' '.join(s.lower() if s.startswith('#') else '#' + s.lower() for s in p))\n",
        *path);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    std::string ours;
    for (const auto& palette : ColorPalette::builtInPalettes()) {
        auto h = storedHexes(palette);
        for (std::size_t i = 0; i < h.size(); ++i) ours += (i ? " " : "") + h[i];
        ours += "\n";
    }
    EXPECT_EQ(ours, result.output);
}
