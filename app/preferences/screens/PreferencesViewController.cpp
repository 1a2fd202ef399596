/*
 * Shows a list of preference sections as a scrolling column of headers, rows and footers. A
 * subclass supplies the sections through preferences() and can adjust a row in configureRow(). The
 * sections are cached, and both buildRows() and the layout walk that same cache, so views and
 * sections match by position. reloadData() drops the cache and builds new rows, while reloadRows()
 * keeps the rows and reads their values again, as happens after a stored change in one of them.
 */
#include "app/preferences/screens/PreferencesViewController.h"

#include "app/info/InfoPanelStack.h"
#include "app/info/PanelCloseButton.h"
#include "platform/view/controls/Button.h"
#include "platform/view/controls/Label.h"
#include "platform/view/input/KeyInput.h"
#include "ui/foundation/Localization.h"
#include "ui/screens/ViewControllerUtils.h"
#include "ui/screens/stack/StackViewController.h"
#include "ui/views/SmallExtensions.h"

#include <algorithm>

namespace lumigra {

using platform::ViewColor;

namespace {
constexpr double kHeaderHeight = 50, kEmptyHeaderHeight = 5, kFooterHeight = 50, kTopInset = 15, kMaximumWidth = 640;

// Section titles and comments carry their kind, so layout knows their heights.
class SectionLabel : public platform::Label {
public:
    bool isHeader = true;
};
}  // namespace

platform::ViewColor PreferencesViewController::backgroundColor() const { return ViewColor::rgb(242, 242, 247); }

// An empty predicate keeps everything. A section stays in the result even when all its items are
// dropped.
std::vector<Preferences> PreferencesViewController::filter(const std::vector<Preferences>& sections,
                                                           const std::function<bool(const Preferences&)>& keepSection,
                                                           const std::function<bool(const Preference&)>& keepItem) {
    std::vector<Preferences> kept;
    for (const auto& section : sections) {
        if (keepSection && !keepSection(section)) continue;
        Preferences copy = section;
        // A copied section still shares its items list, so without a new list the filter would add
        // to the source section's own items.
        copy.items = std::make_shared<std::vector<std::shared_ptr<Preference>>>();
        for (const auto& item : *section.items)
            if (!keepItem || keepItem(*item)) copy.items->push_back(item);
        kept.push_back(std::move(copy));
    }
    return kept;
}

// Asks preferences() once and keeps the answer until reloadData(), so layout cannot meet a
// different list from the one the rows were built for.
const std::vector<Preferences>& PreferencesViewController::shownPreferences() {
    if (!shown_) shown_ = preferences();
    return *shown_;
}

void PreferencesViewController::loadView() {
    auto root = platform::View::make<platform::View>();
    root->setBackgroundColor(backgroundColor());
    scroll_ = platform::View::make<platform::ScrollView>();
    scroll_->setBackgroundColor(ViewColor::clear());
    root->addSubview(scroll_);
    setView(root);
}

void PreferencesViewController::viewDidLoad() {
    std::weak_ptr<PreferencesViewController> weak = self<PreferencesViewController>();
    // The button belongs to the screen's view, so its action holds the screen weakly.
    close_ = PanelCloseButton::make([weak] { if (auto s = weak.lock()) InfoPanelStack::dismissSubpanel(*s); });
    view()->addSubview(close_);
    buildRows();
}

// Needs scroll_ from loadView(). The old views go first, so a rebuild does not leave them under
// the new ones.
void PreferencesViewController::buildRows() {
    for (auto& v : decorations_) v->removeFromSuperview();
    for (auto& r : rows_) r->removeFromSuperview();
    decorations_.clear();
    rows_.clear();
    std::weak_ptr<PreferencesViewController> weak = self<PreferencesViewController>();
    for (const auto& section : shownPreferences()) {
        auto header = platform::View::make<SectionLabel>();
        header->setFont(platform::systemFont(20, true));
        header->setTextColor(ViewColor::rgb(28, 28, 30));
        // Titles are shown as stored; comments go through the strings table.
        header->setText(section.title.value_or(""));
        if (section.title && !section.title->empty()) header->setText(localizedValue(*section.title));
        scroll_->addSubview(header);
        decorations_.push_back(header);
        for (const auto& item : *section.items) {
            auto row = PreferenceRowView::rowWithPreference(item);
            configureRow(*row);
            // The row was first prepared at creation, before configureRow() could set its value
            // hooks.
            row->preparePreference();
            // Taken after configureRow(), so a handler set there still runs, ahead of the refresh.
            auto handler = row->valueChangeHandler;
            row->valueChangeHandler = [weak, handler] {
                if (handler) handler();
                // A change can dim or wake rows that depend on this preference, so the whole
                // screen is read again.
                if (auto s = weak.lock()) s->reloadRows();
            };
            scroll_->addSubview(row);
            rows_.push_back(row);
            decorations_.push_back(nullptr);  // a slot per row keeps the order
        }
        auto footer = platform::View::make<SectionLabel>();
        footer->isHeader = false;
        footer->setFont(platform::systemFont(12));
        footer->setNumberOfLines(2);
        footer->setTextColor(ViewColor::rgb(110, 110, 115));
        footer->setText(section.comment ? localizedValue(*section.comment) : std::string());
        scroll_->addSubview(footer);
        decorations_.push_back(footer);
    }
    // Leaves one header and one footer per section, in turn, which is the order the layout counts
    // on. It also means the removal loop above meets no null entry.
    std::erase(decorations_, nullptr);
    view()->setNeedsLayout();
}

// Walks the sections in the order buildRows() used, with one running index for rows and one for
// headers and footers. With no close bar, a titled section starts at 15, its first row at 65, and
// after an 80-point row the next starts at 146, one point being the gap.
void PreferencesViewController::viewDidLayoutSubviews() {
    const auto size = view()->bounds().size;
    const double bar = close_ ? PanelCloseButton::layout(*close_, *this) : 0;
    scroll_->setFrame({0, bar, size.width, size.height - bar});
    // The column is centred and at most 640 wide: in a 1000-point view with small side insets, x
    // is 180.
    const double width = std::min(kMaximumWidth, size.width - 2 * rowSideInset()), x = (size.width - width) / 2;
    double y = bar ? 0 : kTopInset;
    size_t row = 0, decoration = 0;
    for (const auto& section : shownPreferences()) {
        auto& header = decorations_[decoration++];
        const bool titled = section.title && !section.title->empty();
        header->setFrame({x + 20, y, width - 40, titled ? kHeaderHeight : 0});
        y += titled ? kHeaderHeight : kEmptyHeaderHeight;
        for (size_t i = 0; i < section.items->size(); ++i, ++row) {
            auto& r = rows_[row];
            const double h = PreferenceRowView::heightForType(r->preference()->type().value_or(""));
            r->setFrame({x, y, width, h});
            y += h + 1;
        }
        auto& footer = decorations_[decoration++];
        // A comment whose localized text is empty takes the 5-point gap, as a missing one does.
        const bool commented = section.comment && !localizedValue(*section.comment).empty();
        footer->setFrame({x + 15, y, width - 15, commented ? kFooterHeight : 0});
        y += commented ? kFooterHeight : kEmptyHeaderHeight;
    }
    scroll_->setContentSize({size.width, y + kTopInset});
}

// The choice of sections and items may depend on the layout, as on the info screen, so refreshing
// the existing rows would not be enough.
void PreferencesViewController::traitCollectionDidChange(const platform::TraitCollection& previous) {
    ViewController::traitCollectionDidChange(previous);
    reloadData();
}

void PreferencesViewController::reloadData() {
    // Dropped even before the view is loaded, so a list cached early is not used for the first
    // build.
    shown_.reset();
    if (isViewLoaded()) buildRows();
}

void PreferencesViewController::reloadRows() {
    for (auto& r : rows_) r->preparePreference();
}

// Searches the rows built so far, so it gives nullptr before the view is loaded and for an item
// that was filtered out.
std::shared_ptr<PreferenceRowView> PreferencesViewController::rowForPreferenceWithIdentifier(const std::string& identifier) const {
    for (const auto& r : rows_)
        if (r->preference()->identifier() == identifier) return r;
    return nullptr;
}

std::vector<std::shared_ptr<platform::KeyCommand>> PreferencesViewController::keyCommands() const {
    auto commands = ViewControllerUtils::closeKeyCommands(*this);
    // Outside a stack the standard close actions stay; inside one the same commands are kept and
    // given a new action.
    if (!stackViewController(*this)) return commands;
    // A panel in a stack leaves the stack (or, alone, closes it).
    std::weak_ptr<PreferencesViewController> weak =
        std::const_pointer_cast<PreferencesViewController>(self<PreferencesViewController>());
    for (auto& command : commands)
        command->action = [weak](platform::KeyCommand&) {
            if (auto s = weak.lock()) InfoPanelStack::dismissSubpanel(*s);
        };
    return commands;
}

}  // namespace lumigra
