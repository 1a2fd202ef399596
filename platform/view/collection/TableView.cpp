/*
 * Presents a collection view through table-style callbacks and ready-made cell styles.
 * TableView::create builds a list layout, installs it and calls connect, which fills the
 * collection view's providers with lambdas that forward to the table's own callbacks. Those
 * callbacks are looked up at each call, so they can be assigned after creation. The cell side
 * edits one stored content configuration, and each edit passes through ListCell's refresh.
 */
#include "platform/view/collection/TableView.h"

namespace lumigra::platform {

namespace {
ListContentConfiguration configurationFor(TableViewCell::Style style) {
    switch (style) {
    case TableViewCell::Style::Subtitle: return ListContentConfiguration::subtitleCell();
    case TableViewCell::Style::Value1: return ListContentConfiguration::valueCell();
    default: return ListContentConfiguration::cell();
    }
}
constexpr double kInsetGroupedMargin = 20;
}  // namespace

// A content configuration is installed at once because the property setters dereference it without
// checking. The base call goes first, since it creates the background view that applying a
// configuration needs.
void TableViewCell::didCreate() {
    ListCell::didCreate();
    setContentConfiguration(ListContentConfiguration::cell());
    setBackgroundConfiguration(BackgroundConfiguration::listPlainCell());
}

// Works on a copy and hands it back through the setter, so each change refreshes the cell.
// Requires a content configuration to be present.
void TableViewCell::edit(const std::function<void(ListContentConfiguration&)>& change) {
    auto configuration = *contentConfiguration();
    change(configuration);
    setContentConfiguration(configuration);
}

void TableViewCell::setStyle(Style style) {
    style_ = style;
    // Starts from the new style's defaults and carries over text, detail text and image; other
    // adjustments to the old content configuration are dropped.
    auto configuration = configurationFor(style);
    configuration.text = text();
    configuration.secondaryText = detailText();
    configuration.image = contentConfiguration()->image;
    setContentConfiguration(configuration);
}

void TableViewCell::setText(std::optional<std::string> text) {
    edit([&](ListContentConfiguration& c) { c.text = std::move(text); });
}

void TableViewCell::setDetailText(std::optional<std::string> text) {
    edit([&](ListContentConfiguration& c) { c.secondaryText = std::move(text); });
}

void TableViewCell::setImage(std::optional<ViewImage> image) {
    edit([&](ListContentConfiguration& c) { c.image = std::move(image); });
}

void TableViewCell::setAccessoryType(AccessoryType type) {
    accessoryType_ = type;
    switch (type) {
    case AccessoryType::DisclosureIndicator: setAccessories({CellAccessory::disclosureIndicator()}); break;
    case AccessoryType::Checkmark: setAccessories({CellAccessory::checkmark()}); break;
    // Types without a case of their own remove whatever accessories the cell has.
    default: setAccessories({}); break;
    }
}

void TableViewCell::prepareForReuse() {
    ListCell::prepareForReuse();
    // Written directly rather than through setAccessoryType, since the base call has already
    // removed the accessory views.
    accessoryType_ = AccessoryType::None;
    // A fresh configuration drops the previous row's text and image, while the style survives
    // because the cell was registered for it.
    auto configuration = configurationFor(style_);
    setContentConfiguration(configuration);
}

std::shared_ptr<TableView> TableView::create(const Rect& frame, Style style) {
    auto table = View::make<TableView>();
    table->style_ = style;
    // Plain tables leave a gap of 1 between rows; inset grouped ones leave none and set their
    // sections apart with insets.
    table->flow_ = FlowLayout::listLayout(table->rowHeight_, style == Style::InsetGrouped ? 0 : 1);
    if (style == Style::InsetGrouped) table->flow_->sectionInset = {0, kInsetGroupedMargin, 20, kInsetGroupedMargin};
    table->setBackgroundColor(style == Style::InsetGrouped ? ViewColor::gray(0.95) : ViewColor::white());
    table->setFrame(frame);
    // The table keeps flow_ pointing at the installed layout, so later changes made through flow_
    // reach the layout in use.
    table->setCollectionViewLayout(table->flow_);
    table->connect();
    return table;
}

void TableView::setShowsSectionHeaders(bool shows) {
    // A vertical flow reads only the height here, and a height of 0 produces no header at all.
    // headerHeight is read at this moment, so a later change to it needs another call. Assigning
    // the field notifies nobody, hence the explicit invalidation.
    flow_->headerReferenceSize = Size(0, shows ? headerHeight : 0);
    invalidateLayout();
}

void TableView::setRowHeight(double height) {
    rowHeight_ = height;
    auto old = flow_;
    // The row height is captured by value in the layout's size closure, so a new height takes a
    // new layout. Spacing, section inset and header size are copied across to keep the table's
    // style and header choice.
    flow_ = FlowLayout::listLayout(height, old->minimumLineSpacing);
    flow_->sectionInset = old->sectionInset;
    flow_->headerReferenceSize = old->headerReferenceSize;
    setCollectionViewLayout(flow_);
}

void TableView::connect() {
    registerSupplementaryView(CollectionElementKindSectionHeader, "TableHeader", [] {
        auto header = View::make<ListCell>();
        header->setContentConfiguration(ListContentConfiguration::header());
        return header;
    });
    // These lambdas capture nothing and receive the view as an argument, so storing them on the
    // table creates no ownership cycle. The downcast holds because connect installs them on a
    // TableView. Without callbacks the table has one section and no rows.
    numberOfSectionsProvider = [](CollectionView& cv) {
        auto& table = static_cast<TableView&>(cv);
        return table.numberOfSectionsInTableView ? table.numberOfSectionsInTableView(table) : 1L;
    };
    numberOfItemsProvider = [](CollectionView& cv, long section) {
        auto& table = static_cast<TableView&>(cv);
        return table.numberOfRowsInSection ? table.numberOfRowsInSection(table, section) : 0L;
    };
    cellProvider = [](CollectionView& cv, IndexPath ip) -> std::shared_ptr<CollectionViewCell> {
        auto& table = static_cast<TableView&>(cv);
        return table.cellForRowAtIndexPath ? table.cellForRowAtIndexPath(table, ip) : nullptr;
    };
    supplementaryViewProvider = [](CollectionView& cv, const std::string& kind,
                                   IndexPath ip) -> std::shared_ptr<CollectionReusableView> {
        auto& table = static_cast<TableView&>(cv);
        auto view = std::dynamic_pointer_cast<ListCell>(cv.dequeueReusableSupplementaryView(kind, "TableHeader", ip));
        // Built anew for each header, so a reused view cannot keep the title of another section
        // when no title callback is set.
        auto configuration = ListContentConfiguration::header();
        if (table.titleForHeaderInSection) configuration.text = table.titleForHeaderInSection(table, ip.section);
        if (view) view->setContentConfiguration(configuration);
        return view;
    };
    // Selection is forwarded from this slot, so assigning another function to it stops
    // didSelectRowAtIndexPath from being called.
    didSelectItemAtIndexPath = [](CollectionView& cv, IndexPath ip) {
        auto& table = static_cast<TableView&>(cv);
        if (table.didSelectRowAtIndexPath) table.didSelectRowAtIndexPath(table, ip);
    };
}

void TableView::registerCellStyle(const std::string& identifier, TableViewCell::Style style) {
    registerCell(identifier, [style] {
        auto cell = View::make<TableViewCell>();
        // Set once when the cell is made; prepareForReuse rebuilds from the same style, so each
        // identifier stays tied to one look.
        cell->setStyle(style);
        return cell;
    });
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCellWithIdentifier(const std::string& identifier,
                                                                           IndexPath indexPath) {
    // Gives null when the identifier was registered for a cell that is not a TableViewCell.
    return std::dynamic_pointer_cast<TableViewCell>(dequeueReusableCell(identifier, indexPath));
}

}  // namespace lumigra::platform
