// The sidebar's small rules: how a newly chosen row's screens come in, which rows draw a
// line under them, which cover the sidebar's folder cells load and what their fronts
// show, and the support mail.

#include "app/config/Config.h"
#include "app/info/ExternalLinks.h"
#include "library/appearance/SidebarFolderSettings.h"
#include "library/screens/sidebar/SidebarCellPainter.h"
#include "library/screens/sidebar/SidebarLinks.h"
#include "library/screens/sidebar/SidebarSection.h"
#include "library/screens/sidebar/SidebarSeparators.h"
#include "library/screens/sidebar/SidebarTransition.h"
#include "support/LibraryFixture.h"
#include "tests/common/QtApplication.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace lumigra::library {
namespace {

using Animation = SidebarTransitionAnimation;

// Positions count downwards, so a larger number lies lower in the sidebar. The existence flags are
// kept apart from the positions because a previous choice can exist while its row no longer has a
// position, as in the last case.
TEST(SidebarRulesTest, TheNewScreensComeInFromWhereTheRowLies) {
    struct Case {
        bool compact, previousExists;
        std::optional<std::size_t> previous;
        bool chosenExists;
        std::optional<std::size_t> chosen;
        Animation expected;
    };
    // From 4 to 7 the new row lies lower, so its screens rise from the bottom; from 7 to 4 they
    // come from the top, and 4 to 4 moves nothing. The same step from 4 to 7 in a narrow window
    // gives Default, so compact outranks the positions.
    const std::vector<Case> cases{
        {false, true, 4, true, 4, Animation::None},
        {false, true, 4, true, 7, Animation::FromBottom},
        {false, true, 7, true, 4, Animation::FromTop},
        {true, true, 4, true, 7, Animation::Default},      // narrow window
        {false, false, std::nullopt, true, 7, Animation::Default},  // nothing chosen before
        {false, true, std::nullopt, true, 7, Animation::Default},   // the previous row left the list
    };
    // The 99 stands in for a missing position in the failure message; no case uses it as a real
    // one.
    for (const auto& c : cases)
        EXPECT_EQ(SidebarTransition::between(c.compact, c.previousExists, c.previous, c.chosenExists, c.chosen),
                  c.expected)
            << c.compact << " " << c.previous.value_or(99) << " → " << c.chosen.value_or(99);
}

// Rows made here differ by title and type alone. Titles must stay distinct within a test, because
// the chosen row is passed on as a copy and cannot be told by its address.
SidebarRow plain(const std::string& title, SidebarItemType type = SidebarItemType::Normal) {
    SidebarRow r;
    r.title = title;
    r.type = type;
    return r;
}

TEST(SidebarRulesTest, LinesRunUnderPlainRowsButNeverTouchTheChosenOne) {
    const std::vector<SidebarRow> rows{plain("<Connect>", SidebarItemType::Header), plain("A"), plain("B"),
                                       plain("C", SidebarItemType::Switch), plain("D")};
    // Gives one character per row, '-' for a line below it and '.' for none, so a whole sidebar is
    // checked as one string.
    const auto lines = [&](std::optional<SidebarRow> selected) {
        std::string out;
        for (std::size_t i = 0; i < rows.size(); ++i)
            out += SidebarSeparators::showsSeparatorBelow(rows, i, selected) ? '-' : '.';
        return out;
    };
    // Row 0 is the header and row 4 the last, which leaves lines under rows 1 to 3; the switch row
    // at 3 counts as a plain one. Choosing row 2 then clears places 1 and 2, giving "...-.".
    EXPECT_EQ(lines(std::nullopt), ".---.") << "no line under the header nor the last row";
    EXPECT_EQ(lines(rows[2]), "...-.") << "none under the chosen row nor the one above it";
    EXPECT_EQ(lines(rows[1]), "..--.") << "the header has none anyway";
}

TEST(SidebarRulesTest, SectionsFoldOnlyWhenTheyMayAndShowTheirTitleWithoutDelimiters) {
    auto section = SidebarSection::sectionWithTitle("<Folders>");
    // The wish to be open is kept although the section may not fold yet: once it becomes
    // expandable below, it reads as open without a second call.
    section->setIsExpanded(true);
    EXPECT_FALSE(section->isExpanded()) << "not expandable: never reads as open";
    section->setIsExpandable(true);
    EXPECT_TRUE(section->isExpanded());
    EXPECT_EQ(SidebarSection::sectionWithTitle("<>")->localizedTitle(), "");
    // The hash is taken from the raw title, angle brackets included, not from the title that is
    // shown.
    EXPECT_EQ(section->hash(), std::hash<std::string>{}("<Folders>") + 31);
    // The copy is a separate object, yet it must carry both flags over, since an expanded section
    // that is not expandable would read as closed.
    auto copy = section->copy();
    EXPECT_NE(copy, section);
    EXPECT_TRUE(copy->isExpanded());
}

class SidebarFolderCoversTest : public testing::LibraryTest {
protected:
    // The device is process-wide, so it is put back to its default value here; otherwise the last
    // one a test set would reach the tests that follow.
    void TearDown() override {
        Config::setDevice({});
        LibraryTest::TearDown();
    }
};

TEST_F(SidebarFolderCoversTest, TheSidebarLoadsItsOwnCoverInEveryLayout) {
    const auto folder = makeFolder("Desk|Covers");
    for (auto idiom : {platform::InterfaceIdiom::Phone, platform::InterfaceIdiom::Pad}) {
        // Phone and pad must give the same names, including the "~ipad" activity cells on a phone.
        // The ordinary settings checked after the loop do take the phone's own cover.
        Config::setDevice({idiom, {390, 844}, false});
        EXPECT_EQ(SidebarFolderSettings::settingsOfFolder(folder).modelNibName(), "SidebarFolder~1");
        EXPECT_EQ(SidebarFolderSettings::activitiesNibName(), "FolderActivity~ipad");
    }
    Config::setDevice({platform::InterfaceIdiom::Phone, {390, 844}, false});
    EXPECT_EQ(FolderSettings::settingsOfFolder(folder).modelNibName(), "Folder~iphone");
    // Same folder, same background, but not the same kind of settings.
    const FolderSettings grid = FolderSettings::settingsOfFolder(folder);
    const SidebarFolderSettings sidebar = SidebarFolderSettings::settingsOfFolder(folder);
    // Equality is asked both ways round, so the answer cannot depend on which kind stands on the
    // left. The last check shows that two separate reads of the same kind are equal.
    EXPECT_FALSE(grid == sidebar);
    EXPECT_FALSE(sidebar == grid);
    EXPECT_TRUE(sidebar == SidebarFolderSettings::settingsOfFolder(folder));
}

// A folder cell's front shows the folder's own background, as the carousel's cover does:
// a pattern or a built-in drawing is not left as a plain default colour.
TEST_F(SidebarFolderCoversTest, TheSidebarsCoverShowsTheFoldersBackground) {
    struct Case {
        const char* name;
        FolderSettings background;
        int dominant;  // 0 red, 1 green, 2 blue: the channel the cover's front leans to
    };
    const Case cases[] = {
        {"Desk|Red pattern", FolderSettings::settingsWithPattern("2"), 0},
        {"Desk|Green pattern", FolderSettings::settingsWithPattern("3"), 1},
        {"Desk|Red drawing", FolderSettings::settingsWithDrawing("2"), 0},
    };
    testing::ensureQtApplication();  // the cover's title needs fonts
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto folder = makeFolder(c.name);
        // The background is saved on the folder before painting. The row carries just the folder's
        // path, so the painter has to find the colour through the folder's settings.
        FolderSettings::settingsOfFolder(folder).saveBackgroundSettings(c.background);
        SidebarRow row;
        row.type = SidebarItemType::Folder;
        row.title = "UserFolder";
        row.url = folder;
        const QRectF cell(0, 0, 300, SidebarCellPainter::heightForRow(row));
        QImage image(cell.size().toSize(), QImage::Format_RGB32);
        // White adds the same amount to all three channels, so blank pixels do not tip the balance
        // between them.
        image.fill(Qt::white);
        {
            // The painter lives in its own block so that it has finished with the image before the
            // pixels are read.
            QPainter p(&image);
            SidebarCellPainter::paint(p, row, cell, {});
        }
        // The front's middle, under the tab and above the title.
        const QImage front = image.copy(QRect(40, 60, 220, 70));
        // The front has 220 × 70 = 15400 pixels, so a channel's sum can reach 15400 × 255 =
        // 3927000.
        double sums[3] = {0, 0, 0};
        for (int y = 0; y < front.height(); ++y)
            for (int x = 0; x < front.width(); ++x) {
                const QColor pixel = front.pixelColor(x, y);
                sums[0] += pixel.red(), sums[1] += pixel.green(), sums[2] += pixel.blue();
            }
        // The distance from the start of the array is the channel number used in the table; of
        // equal sums, the first one counts.
        const int dominant = int(std::max_element(sums, sums + 3) - sums);
        EXPECT_EQ(dominant, c.dominant) << sums[0] << " " << sums[1] << " " << sums[2];
    }
}

TEST(SidebarRulesTest, LinkRowsOpenTheirPagesAndTheSupportMailNamesTheApp) {
    std::vector<std::string> opened;
    // The opener is shared by the whole process and the replacement below refers to a local list,
    // so the saved one has to go back before this test returns.
    auto saved = ExternalLinks::opener();
    ExternalLinks::opener() = [&](const std::string& url) {
        opened.push_back(url);
        return true;
    };
    for (const char* title : {"Instagram", "TikTok", "Facebook", "Web", "Discord", "What's new", "Survey", "Write us"})
        EXPECT_TRUE(SidebarLinks::open(title, false)) << title;
    // A title that is no link row is refused and opens nothing, which the count of 8 below
    // confirms.
    EXPECT_FALSE(SidebarLinks::open("Settings", false));
    ExternalLinks::opener() = saved;
    // This stops the test on a wrong count, before back() could be called on an empty list. "Write
    // us" comes last in the loop, so back() is the support mail.
    ASSERT_EQ(opened.size(), 8u);
    EXPECT_TRUE(opened.back().starts_with("mailto:")) << opened.back();
    EXPECT_NE(opened.back().find("?subject="), std::string::npos);
    EXPECT_EQ(opened.back().find(' '), std::string::npos) << "the subject is encoded";
}

}  // namespace
}  // namespace lumigra::library
