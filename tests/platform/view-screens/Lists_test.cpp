/*
 * Checks an outline model by itself, then the list cells and the table that show such data on
 * screen. An outline is built parent first and its expansion state decides which items are
 * visible; a diffable data source turns those into cells, and a tap on a cell's disclosure goes
 * back through the source to change the expansion. The window tests share one 320 by 600 window,
 * and they move simulated time forward before they read the result of an animated change. The cell
 * and table tests build their own views and leave the shared list empty.
 */
#include "platform/view/collection/DiffableDataSource.h"
#include "platform/view/collection/ListCell.h"
#include "platform/view/collection/TableView.h"
#include "tests/common/ScreenFixture.h"

using namespace lumigra::platform;

namespace {

using Outline = SectionSnapshot<std::string>;

// brushes ─ pencils ─ hb, 2b
//         └ inks
// papers
Outline sampleOutline() {
    // A parent has to be in the outline before children are appended under it, since appending
    // under an unknown item throws. Nothing is expanded here, so the outline starts with just its
    // two roots visible.
    Outline outline;
    outline.appendItems({"brushes", "papers"});
    outline.appendItems({"pencils", "inks"}, "brushes");
    outline.appendItems({"hb", "2b"}, "pencils");
    return outline;
}

}  // namespace

// Two views of the outline are compared throughout: items() walks the whole tree depth first,
// visibleItems() stops below a collapsed item.
TEST(SectionSnapshot, ExpansionDecidesTheVisibleItemsInOutlineOrder) {
    auto outline = sampleOutline();
    EXPECT_EQ(outline.visibleItems(), (std::vector<std::string>{"brushes", "papers"}));
    EXPECT_EQ(outline.items(), (std::vector<std::string>{"brushes", "pencils", "hb", "2b", "inks", "papers"}));
    outline.expand({"pencils"});  // its parent is still collapsed
    EXPECT_EQ(outline.visibleItems(), (std::vector<std::string>{"brushes", "papers"}));
    // The earlier expansion of "pencils" was remembered although it showed nothing at the time, so
    // opening "brushes" reveals "hb" and "2b" too, without a second call.
    outline.expand({"brushes"});
    EXPECT_EQ(outline.visibleItems(), (std::vector<std::string>{"brushes", "pencils", "hb", "2b", "inks", "papers"}));
    // Levels count from 0 at the roots: brushes 0, pencils 1, 2b 2.
    EXPECT_EQ(outline.levelOfItem("2b"), 2);
    EXPECT_EQ(outline.parentOfChildItem("hb"), "pencils");

    // With true the parent itself heads the part. The expansion state comes along, otherwise "hb"
    // and "2b" would not be visible in it.
    auto part = outline.snapshotOfParentItem("brushes", true);
    EXPECT_EQ(part.visibleItems(), (std::vector<std::string>{"brushes", "pencils", "hb", "2b", "inks"}));

    // "charcoal" becomes a sibling of "pencils", not its child, which is why it survives the
    // deletion of "pencils" and its subtree.
    outline.insertItemsAfterItem({"charcoal"}, "pencils");
    outline.deleteItems({"pencils", "hb"});  // hb goes with its parent; naming it again is fine
    EXPECT_EQ(outline.items(), (std::vector<std::string>{"brushes", "charcoal", "inks", "papers"}));
    EXPECT_FALSE(outline.contains("2b"));

    // An item may occur once in the whole outline, not once per level: "inks" already sits under
    // "brushes", so adding it as a root throws.
    EXPECT_THROW(outline.appendItems({"inks"}), std::invalid_argument);
    EXPECT_THROW(outline.appendItems({"x"}, "missing"), std::invalid_argument);
    EXPECT_THROW(outline.expand({"missing"}), std::invalid_argument);
    // The calls that threw left the outline as it was, with the same four items.
    EXPECT_EQ(outline.items().size(), 4u);
}

namespace {

// Puts an empty list over the whole window. With rows 44 high, the few items these tests show fit
// without scrolling, so the visible cells stand for the whole visible outline.
class ListsTest : public lumigra::testing::ScreenFixture {
protected:
    using DataSource = CollectionViewDiffableDataSource<std::string, std::string>;
    void SetUp() override {
        ScreenFixture::SetUp();
        openWindow(Rect(0, 0, 320, 600));
        list = CollectionView::create(Rect(0, 0, 320, 600), FlowLayout::listLayout(44));
        screen->view()->addSubview(list);
    }
    // Reads the texts from the cells on screen rather than from the data source, so a snapshot
    // that never reached the view shows up as a difference. It needs visible cells that are
    // ListCells with a content configuration; a missing text is returned as "".
    std::vector<std::string> shownTexts() {
        std::vector<std::string> out;
        for (auto& ip : list->indexPathsForVisibleItems()) {
            auto cell = std::dynamic_pointer_cast<ListCell>(list->cellForItem(ip));
            out.push_back(cell->contentConfiguration()->text.value_or(""));
        }
        return out;
    }
    std::shared_ptr<CollectionView> list;
};

}  // namespace

TEST_F(ListsTest, RegisteredCellsAreConfiguredAndAnOutlineDisclosureExpandsItsItem) {
    // The registration is built before the source exists, and the source's cell provider refers
    // back to it. The weak pointer closes that circle without making the cells' handlers owners of
    // the source.
    std::weak_ptr<DataSource> weakSource;
    int configured = 0;
    CellRegistration<ListCell, std::string> registration([&](ListCell& cell, IndexPath, const std::string& item) {
        ++configured;
        auto source = weakSource.lock();
        auto outline = source->snapshotForSection("main");
        auto content = ListContentConfiguration::cell();
        content.text = item;
        cell.setContentConfiguration(content);
        cell.setBackgroundConfiguration(BackgroundConfiguration::listSidebarCell());
        cell.setIndentationLevel(outline.levelOfItem(item));
        if (outline.hasChildren(item)) {
            // The closure keeps the expansion state from the moment the cell was configured and
            // asks for the opposite. Run twice, it would ask for the same state again; only a
            // newly configured cell carries the flipped value.
            cell.setAccessories({CellAccessory::outlineDisclosure([weakSource, item, expanded = outline.isExpanded(item)] {
                if (auto s = weakSource.lock()) s->setItemExpanded(item, !expanded);
            })});
            cell.setExpanded(outline.isExpanded(item));
        }
    });
    auto source = DataSource::create(list, [&](CollectionView& cv, IndexPath ip, const std::string& item) {
        return registration.dequeueConfiguredReusableCell(cv, ip, item);
    });
    // Must be set before the first snapshot is applied, because the cell handler locks this
    // pointer and uses the result at once.
    weakSource = source;
    source->applySectionSnapshot(sampleOutline(), "main", false);
    EXPECT_EQ(shownTexts(), (std::vector<std::string>{"brushes", "papers"}));
    // Cells are configured for the two visible roots only; the four collapsed items cost nothing
    // yet.
    EXPECT_EQ(configured, 2);

    // A tap on the disclosure inserts the children below their parent, indented.
    auto brushes = std::dynamic_pointer_cast<ListCell>(list->cellForItem({0, 0}));
    ASSERT_EQ(brushes->accessoryViews().size(), 1u);
    Rect disclosure = brushes->accessoryViews()[0]->frame();
    // The disclosure's middle is converted from the cell's coordinates to the window's, which is
    // what nullptr stands for.
    tap(brushes->convertPointTo(Point(disclosure.midX(), disclosure.midY()), nullptr));
    advance(0.5);
    // "hb" and "2b" stay away, since "pencils" is itself still collapsed.
    EXPECT_EQ(shownTexts(), (std::vector<std::string>{"brushes", "pencils", "inks", "papers"}));
    window->layoutIfNeeded();  // the host's frame step
    auto pencils = std::dynamic_pointer_cast<ListCell>(list->cellForItem({0, 1}));
    EXPECT_EQ(pencils->indentationLevel(), 1);
    // One indentation level moves the content 16 to the right.
    EXPECT_EQ(pencils->contentView()->frame().origin.x, 16);
    EXPECT_TRUE(source->snapshotForSection("main").isExpanded("brushes"));

    // Collapsing takes the children away again; a leaf cannot expand.
    EXPECT_FALSE(source->setItemExpanded("papers", true));
    // The result tells whether the call changed anything: false for the leaf "papers", true here.
    EXPECT_TRUE(source->setItemExpanded("brushes", false));
    advance(0.5);
    EXPECT_EQ(shownTexts(), (std::vector<std::string>{"brushes", "papers"}));
}

// The configurations are set once and then resolved again for each state, so the colours change
// without the test setting them anew.
TEST_F(ListsTest, ConfigurationsFollowTheCellsState) {
    auto cell = View::withFrame<ListCell>(Rect(0, 0, 320, 44));
    auto content = ListContentConfiguration::sidebarCell();
    content.text = "Layers";
    cell->setContentConfiguration(content);
    cell->setBackgroundConfiguration(BackgroundConfiguration::listSidebarCell());
    cell->layoutIfNeeded();
    EXPECT_EQ(cell->listContentView()->textLabel()->textColor(), ViewColor::black());
    EXPECT_EQ(cell->backgroundView()->backgroundColor(), ViewColor::clear());
    cell->setSelected(true);
    EXPECT_EQ(cell->listContentView()->textLabel()->textColor(), ViewColor::white());
    EXPECT_EQ(cell->backgroundView()->backgroundColor(), kListTintColor);
    // Reuse clears the state.
    cell->prepareForReuse();
    EXPECT_EQ(cell->backgroundView()->backgroundColor(), ViewColor::clear());

    // A state handler sees the new state before the configurations are applied.
    std::vector<bool> seen;
    cell->configurationUpdateHandler = [&](ListCell& c, const CellConfigurationState& state) {
        seen.push_back(state.highlighted);
        // The handler changes a copy and sets it back. Doing so does not call the handler again,
        // as the single entry in `seen` shows.
        auto updated = *c.contentConfiguration();
        updated.secondaryText = state.highlighted ? "pressed" : "";
        c.setContentConfiguration(updated);
    };
    cell->setHighlighted(true);
    EXPECT_EQ(seen, (std::vector<bool>{true}));
    EXPECT_EQ(cell->listContentView()->secondaryTextLabel()->text(), "pressed");
}

TEST_F(ListsTest, ATableShowsRowsWithHeadersAndReportsSelection) {
    auto table = TableView::create(Rect(0, 0, 320, 600), TableView::Style::InsetGrouped);
    screen->view()->addSubview(table);
    std::vector<std::vector<std::string>> rows = {{"Size", "Opacity"}, {"Grain"}};
    table->registerCellStyle("row", TableViewCell::Style::Value1);
    // The callbacks read `rows` by reference, so a later change to the data is what the table gets
    // when it asks again.
    table->numberOfSectionsInTableView = [&](TableView&) { return long(rows.size()); };
    table->numberOfRowsInSection = [&](TableView&, long s) { return long(rows[size_t(s)].size()); };
    table->titleForHeaderInSection = [](TableView&, long s) -> std::optional<std::string> {
        return s == 0 ? "Brush" : "Paper";
    };
    table->cellForRowAtIndexPath = [&](TableView& t, IndexPath ip) {
        auto cell = t.dequeueReusableCellWithIdentifier("row", ip);
        cell->setText(rows[size_t(ip.section)][size_t(ip.item)]);
        cell->setDetailText("50 %");
        cell->setAccessoryType(TableViewCell::AccessoryType::DisclosureIndicator);
        return cell;
    };
    std::optional<IndexPath> chosen;
    table->didSelectRowAtIndexPath = [&](TableView&, IndexPath ip) { chosen = ip; };
    table->setShowsSectionHeaders(true);
    // The callbacks have to be in place before the reload, and the layout pass creates the cells
    // whose frames are read below.
    table->reloadData();
    table->layoutIfNeeded();

    // Rows sit under their section header, inset from the edges.
    auto grain = table->cellForRowAtIndexPathIfVisible({1, 0});
    ASSERT_TRUE(grain);
    EXPECT_EQ(grain->text(), "Grain");
    // Down to this row come the first header, two rows, the gap and the second header: 36 + 88 +
    // 20 + 36 = 180. The width is 320 less 20 on both sides.
    EXPECT_EQ(grain->frame(), Rect(20, 36 + 2 * 44 + 20 + 36, 280, 44));
    auto header = std::dynamic_pointer_cast<ListCell>(table->supplementaryView(CollectionElementKindSectionHeader, {1, 0}));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->contentConfiguration()->text, "Paper");

    tap(grain->convertPointTo(Point(40, 22), nullptr));
    ASSERT_TRUE(chosen);
    EXPECT_EQ(*chosen, (IndexPath{1, 0}));

    // Row updates map onto the collection view's batch updates.
    rows[0].push_back("Flow");
    // The data grows before the table is told. Section 0 then reports three rows instead of two,
    // which matches an insertion at index 2.
    table->insertRowsAtIndexPaths({{0, 2}});
    advance(0.5);
    EXPECT_EQ(table->cellForRowAtIndexPathIfVisible({0, 2})->text(), "Flow");
}
