/*
 * Tests the listing and registering of font files from a resource folder, and the outlines made
 * from text in a registered font. A helper class sets up a temporary resource root whose "Fonts"
 * folder appears only once something is written to it. Registration reports through a line
 * callback, so the tests collect the lines and check their text and order. Where a real font is
 * needed, DejaVu Sans is taken from its system path and the test is skipped if it is absent.
 */
#include "common/ExternalTool.h"
#include "common/QtApplication.h"
#include "common/ResourceRootOverride.h"
#include "ui/graphics/StringGlyphs.h"
#include "ui/graphics/kx/KXFont.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using lumigra::StringGlyphs;
using lumigra::kx::KXFont;
using lumigra::platform::BezierPath;
using lumigra::platform::Font;
using lumigra::platform::TextAttributes;

namespace fs = std::filesystem;

namespace {

const fs::path kSystemFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// A resource root with a "Fonts" folder of its own.
class FontResources {
public:
    FontResources() : root_(folder_.path()) { lumigra::testing::ensureQtApplication(); }
    // This only names the folder. It does not create it, which lets a test see the error for a
    // missing one.
    fs::path fonts() const { return folder_.path() / "Fonts"; }
    void write(const std::string& name, const std::string& bytes) const {
        fs::create_directories(fonts());
        std::ofstream(fonts() / name, std::ios::binary) << bytes;
    }
    void copyFont(const std::string& name) const {
        fs::create_directories(fonts());
        // Without overwrite_existing, copy_file would fail on a name that is already there.
        fs::copy_file(kSystemFont, fonts() / name, fs::copy_options::overwrite_existing);
    }

private:
    // Members are built in this order, so the folder exists before the override takes its path,
    // and the override is undone before the folder object is destroyed.
    lumigra::testing::TemporaryFolder folder_;
    lumigra::testing::ResourceRootOverride root_;
};

// Only file names are kept, because the temporary folder's path is not known in advance.
std::vector<std::string> names(const std::vector<fs::path>& paths) {
    std::vector<std::string> out;
    for (const auto& p : paths) out.push_back(p.filename().string());
    return out;
}

}  // namespace

TEST(ResourceFonts, ListsTtfFilesByTheirUrlText) {
    FontResources resources;
    std::error_code error;
    EXPECT_FALSE(KXFont::resourceFontURLs(&error));  // no "Fonts" folder: the listing error
    EXPECT_TRUE(error);

    // The contents are not a font, which shows that listing goes by name alone.
    for (const char* name : {"A.ttf", "B.otf", "C.TTF", ".hidden.ttf", "D.ttf.bak"}) resources.write(name, "x");
    // Clears the error left by the failed listing, so the check below cannot see the old one.
    error.clear();
    auto fonts = KXFont::resourceFontURLs(&error);
    ASSERT_TRUE(fonts);
    EXPECT_FALSE(error);
    // The hidden file is left out even though its name contains ".ttf".
    EXPECT_EQ(names(*fonts), (std::vector<std::string>{"A.ttf", "D.ttf.bak"}));  // ".ttf" anywhere, case-sensitive
}

TEST(ResourceFonts, RegistersGoodFilesAndReportsTheRest) {
    if (!fs::exists(kSystemFont)) GTEST_SKIP() << "no DejaVu Sans to register";
    FontResources resources;
    resources.copyFont("Shipped.ttf");
    resources.write("Broken.ttf", "not a font at all");
    std::vector<std::string> lines;
    std::error_code error;
    KXFont::registerResourceFonts(&error, [&](const std::string& line) { lines.push_back(line); });
    // A file that fails to register is reported as a line, not through the error code, and does
    // not stop the others.
    EXPECT_FALSE(error);
    // The broken file gives two lines, its error and then "Loaded", so a "Loaded" line does not
    // prove that registration worked.
    ASSERT_EQ(lines.size(), 3u);
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(lines[0].rfind("error registering file://", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1], "Loaded : Broken.ttf");
    EXPECT_EQ(lines[2], "Loaded : Shipped.ttf");
    // The lookup uses the family name stored in the font, not the file name "Shipped".
    EXPECT_TRUE(Font::named("DejaVu Sans", 12));

    lines.clear();
    KXFont::registerFontFile(resources.fonts() / "Missing.ttf", [&](const std::string& line) { lines.push_back(line); });
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("error file://", 0), 0u);

    lines.clear();
    KXFont::printFontNames([&](const std::string& line) { lines.push_back(line); });
    // The list may hold other fonts as well, so single lines are searched for.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "family: DejaVu Sans"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "font: DejaVu Sans Book"), lines.end());
}

TEST(GlyphOutlines, OneCentredUprightPathForTheText) {
    if (!fs::exists(kSystemFont)) GTEST_SKIP() << "no DejaVu Sans to outline";
    FontResources resources;
    KXFont::registerFontFile(kSystemFont, [](const std::string&) {});
    auto font = Font::named("DejaVu Sans", 100);
    ASSERT_TRUE(font);
    TextAttributes attributes{*font};

    BezierPath l = StringGlyphs::bezierPathWithAttributes("L", attributes);
    ASSERT_FALSE(l.isEmpty());
    auto bounds = l.bounds();
    // The outline is centred on the origin, whatever the text's baseline or advance.
    EXPECT_NEAR(bounds.midX(), 0, 1e-6);
    EXPECT_NEAR(bounds.midY(), 0, 1e-6);
    EXPECT_NEAR(bounds.height(), 73, 3);  // the cap height of a 100-point DejaVu Sans
    // Upright: the foot of the L runs along the bottom, the top right is empty.
    EXPECT_TRUE(l.contains({bounds.maxX() - 3, bounds.maxY() - 3}));
    // y grows downwards here: maxY is the foot of the letter and minY its top.
    EXPECT_FALSE(l.contains({bounds.maxX() - 3, bounds.minY() + 3}));

    BezierPath three = StringGlyphs::bezierPathWithAttributes("LLL", attributes);
    // Three letters set side by side are well over twice as wide as one; drawn on top of each
    // other they would be no wider.
    EXPECT_GT(three.bounds().width(), 2.5 * bounds.width());
    EXPECT_TRUE(StringGlyphs::bezierPathWithAttributes("", attributes).isEmpty());
    EXPECT_TRUE(StringGlyphs::bezierPathWithAttributes("   ", attributes).isEmpty());  // spaces have no outline
}
