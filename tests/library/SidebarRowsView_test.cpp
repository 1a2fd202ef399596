// A long sidebar draws only the rows in sight (and a margin), not one picture the height
// of all its rows, and shows, scrolled anywhere, what a list drawn whole shows there.

#include "common/QtApplication.h"
#include "library/screens/sidebar/SidebarRowsView.h"
#include "platform/view/render/ViewRenderer.h"

#include <gtest/gtest.h>

#include <QImage>

namespace lumigra::library {
namespace {

// A header and many folders, one of them chosen, so separators and the selection show.
std::vector<SidebarSectionRows> manyRows(int folders) {
    SidebarSectionRows section{"<Folders>", {}};
    SidebarRow header;
    header.type = SidebarItemType::Header;
    header.title = "<Folders>";
    header.expandable = header.expanded = true;
    section.rows.push_back(header);
    for (int i = 0; i < folders; ++i) {
        SidebarRow row;
        row.type = SidebarItemType::Folder;
        row.title = "UserFolder";
        row.image = "folder";
        row.url = Path("/library/Desk|Folder " + std::to_string(i));
        section.rows.push_back(row);
    }
    return {section};
}

std::shared_ptr<SidebarRowsView> rowsView(double width, double height, int folders) {
    auto rows = platform::View::make<SidebarRowsView>();
    rows->setFrame({0, 0, width, height});
    rows->setBackgroundColor(platform::ViewColor::white());
    const auto sections = manyRows(folders);
    rows->setSections(sections);
    rows->setSelectedRow(sections[0].rows[40]);
    rows->layoutIfNeeded();
    return rows;
}

// The view that holds the drawn rows (the only one that draws).
std::shared_ptr<platform::View> drawnList(SidebarRowsView& rows) {
    for (const auto& sub : rows.subviews())
        if (sub->drawsContent()) return sub;
    return nullptr;
}

TEST(SidebarRowsViewTest, ATallListDrawsTheRowsInSightAndAMarginOnly) {
    testing::ensureQtApplication();
    auto rows = rowsView(300, 600, 1000);
    const double contentHeight = rows->contentSize().height;
    ASSERT_GT(contentHeight, 20000);
    platform::ViewRenderer::renderToImage(*rows);
    auto list = drawnList(*rows);
    ASSERT_TRUE(list);
    // The picture kept is the list's drawn part: a little over the window, never the list.
    EXPECT_LE(list->bounds().height(), 600 + 2 * 240);
    EXPECT_EQ(list->layer()->cachedContents.height(), int(std::ceil(list->bounds().height())));
    EXPECT_EQ(rows->drawnArea().minY(), 0);

    // A short scroll shows rows already drawn; nor do the same rows set again draw.
    rows->setContentOffset({0, 100});
    rows->setSections(manyRows(1000));
    EXPECT_FALSE(list->layer()->needsDisplay());
    EXPECT_EQ(rows->drawnArea().minY(), 0);

    // A long one draws the part it comes into.
    rows->setContentOffset({0, 12000});
    EXPECT_TRUE(list->layer()->needsDisplay());
    EXPECT_LE(rows->drawnArea().minY(), 12000);
    EXPECT_GE(rows->drawnArea().maxY(), 12600);
    EXPECT_LE(rows->drawnArea().height(), 600 + 2 * 240);
}

TEST(SidebarRowsViewTest, ScrolledAnywhereItShowsWhatTheWholeListShowsThere) {
    testing::ensureQtApplication();
    auto scrolled = rowsView(300, 600, 400);
    const double contentHeight = scrolled->contentSize().height;
    // The same rows in a view tall enough to draw them all at once.
    auto whole = rowsView(300, contentHeight, 400);
    const QImage all = platform::ViewRenderer::renderToImage(*whole);
    ASSERT_EQ(all.height(), int(contentHeight));

    // The top, a step inside the margin, far down (the chosen row's separators on the
    // way), and the bottom.
    for (double offset : {0.0, 150.0, 960.0, 5000.0, contentHeight - 600}) {
        scrolled->setContentOffset({0, offset});
        const QImage shown = platform::ViewRenderer::renderToImage(*scrolled);
        const QImage expected = all.copy(0, int(offset), 300, 600);
        EXPECT_EQ(shown.convertToFormat(QImage::Format_ARGB32), expected.convertToFormat(QImage::Format_ARGB32))
            << "scrolled to " << offset;
    }
}

}  // namespace
}  // namespace lumigra::library
