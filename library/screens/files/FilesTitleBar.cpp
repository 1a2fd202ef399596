/*
 * Lays out the bar in two forms: wide, with everything on one row and the title between the
 * buttons, and compact, with the title under the button row. Changes of texts, shown buttons,
 * sidebar button or form only record the new state and ask for a layout; layoutSubviews then works
 * out all the frames from it. Buttons are placed from the right edge inwards, and the title gets
 * what remains.
 */
#include "library/screens/files/FilesTitleBar.h"

#include "library/screens/folders/FolderCoverGlyphs.h"
#include "ui/foundation/LanguageChange.h"
#include "ui/foundation/Localization.h"

#include <QFontMetricsF>

namespace lumigra::library {

using platform::Rect;
using platform::ViewColor;

namespace {
void setTitleText(platform::Button& button, const std::string& title) {
    button.setTitle(localizedValue(title), platform::ControlStateNormal);
}
}  // namespace

void FilesTitleBar::didCreate() {
    View::didCreate();
    setBackgroundColor(ViewColor::gray(0.97));
    for (auto* button : {&backButton, &helpButton, &infoButton, &sharingButton, &importButton, &sortButton, &selectButton, &actionButton, &cancelButton, &menuButton})
        *button = platform::Button::create(platform::ButtonType::System);
    // Three dots, as the folders' covers draw their menu.
    menuButton->setImage(folderCoverGlyph("ellipsis", menuButton->tintColor(), 28), platform::ControlStateNormal);
    for (auto* button : {&shareButton, &moveButton, &deleteButton}) *button = DropButton::create(platform::ButtonType::System);
    deleteButton->setTitleColor(ViewColor::rgb(214, 48, 49), platform::ControlStateNormal);
    // The action button's title is the screen's (Move, Delete…), set with the selection.
    setTitleText(*actionButton, "Done");
    // Has to follow the creation of all the buttons, since it dereferences each one it titles.
    readTexts();
    std::weak_ptr<FilesTitleBar> weak = self<FilesTitleBar>();
    // The bar owns this observer, so the callback holds the bar weakly; a strong pointer would
    // keep the bar alive through its own member.
    languageObserver_ = observeLanguageChange([weak] {
        if (auto bar = weak.lock()) bar->readTexts();
    });
    titleLabel = platform::View::make<platform::Label>();
    titleLabel->setFont(platform::systemFont(19, true));
    titleLabel->setTextColor(ViewColor::gray(0.1));
    titleLabel->textAlignment = platform::TextAlignment::Center;
    // Translated buttons can leave the folder's name little room: drawn smaller, it stays
    // readable rather than cut to its first letter.
    titleLabel->minimumScaleFactor = 0.6;
    modeLabel = platform::View::make<platform::Label>();
    modeLabel->setFont(platform::systemFont(14));
    modeLabel->setTextColor(ViewColor::gray(0.35));
    for (const auto& view : std::initializer_list<std::shared_ptr<platform::View>>{
             backButton, titleLabel, modeLabel, helpButton, infoButton, sharingButton, importButton, sortButton, shareButton, moveButton, deleteButton, selectButton,
             actionButton, cancelButton, menuButton})
        addSubview(view);
    // The default set shows only the way back; the title's visibility is left to the layout.
    show({});
}

// The action button is missing here on purpose: its title belongs to the screen, and a language
// change must not put "Done" over it.
void FilesTitleBar::readTexts() {
    backButton->setTitle("\u2039 " + localizedValue("Library"), platform::ControlStateNormal);
    setTitleText(*helpButton, "?");
    setTitleText(*infoButton, "Info");
    setTitleText(*sharingButton, "Sharing");
    setTitleText(*importButton, "Import\u2026");
    setTitleText(*sortButton, "Sort");
    setTitleText(*shareButton, "Share");
    setTitleText(*moveButton, "Move");
    setTitleText(*deleteButton, "Delete");
    setTitleText(*selectButton, "Select");
    setTitleText(*cancelButton, "Cancel");
    setNeedsLayout();
}

// Replaces the whole set, so a flag the caller leaves out falls back to its default instead of
// keeping its last value. The set is kept because the layout reads `mode` to decide whether the
// title may show.
void FilesTitleBar::show(const Shown& shown) {
    shown_ = shown;
    backButton->setHidden(!shown.back);
    helpButton->setHidden(!shown.help);
    infoButton->setHidden(!shown.info);
    sharingButton->setHidden(!shown.sharing);
    importButton->setHidden(!shown.import);
    sortButton->setHidden(!shown.sort);
    shareButton->setHidden(!shown.share);
    moveButton->setHidden(!shown.move);
    deleteButton->setHidden(!shown.remove);
    selectButton->setHidden(!shown.select);
    actionButton->setHidden(!shown.action);
    cancelButton->setHidden(!shown.cancel);
    modeLabel->setHidden(!shown.mode);
    menuButton->setHidden(!shown.menu);
    setNeedsLayout();
}

// Order of placement from the right edge. Each entry must be a button, because the layout and the
// width sum cast it to one without a check.
std::vector<std::shared_ptr<platform::View>> FilesTitleBar::rightToLeft() const {
    return {cancelButton, actionButton, menuButton, selectButton, deleteButton, moveButton, shareButton, importButton, sortButton, sharingButton, infoButton, helpButton};
}

void FilesTitleBar::setSidebarButton(std::shared_ptr<platform::Button> button) {
    if (button == sidebarButton_) return;
    if (sidebarButton_) sidebarButton_->removeFromSuperview();
    sidebarButton_ = std::move(button);
    if (sidebarButton_) addSubview(sidebarButton_);
    setNeedsLayout();
}

void FilesTitleBar::setCompact(bool compact) {
    if (compact_ == compact) return;
    compact_ = compact;
    titleLabel->setFont(platform::systemFont(compact ? 30 : 19, true));
    titleLabel->textAlignment = compact ? platform::TextAlignment::Left : platform::TextAlignment::Center;
    setNeedsLayout();
}

void FilesTitleBar::layoutSubviews() {
    View::layoutSubviews();
    const auto b = bounds();
    // In compact form the buttons are centred in the top row only, not in the bar's full height.
    const double h = compact_ ? kHeight : b.size.height;
    double left = 12;
    if (sidebarButton_) {
        sidebarButton_->setFrame(Rect(left, (h - 36) / 2, 40, 36));
        // A faded-out sidebar button keeps its frame but takes no room: the way back starts at 12,
        // or at 56 while the button shows.
        if (sidebarButton_->alpha() > 0) left += 44;
    }
    const double backWidth = backButton->isHidden() ? 0 : std::max(80.0, backButton->intrinsicContentSize().width + 16);
    backButton->setFrame(Rect(left, (h - 36) / 2, backWidth, 36));
    // From here on the bar's left part is measured as far as the way back reaches.
    const double leftWidth = backWidth + left - 12;
    // Buttons take a comfortable width; where that leaves the wide bar's title less than
    // it needs (longer words in another language), they close up to their texts first.
    const bool tight = !compact_ && b.size.width - 12 - buttonsWidth(false) - leftWidth - 40 <
                                        titleLabel->intrinsicContentSize().width;
    // `right` is the edge still free. In a bar 800 wide it starts at 788; a button with a text 60
    // wide takes 76, sits at 712 and leaves 708. Closed up, it takes 68, sits at 720 and leaves
    // 718.
    double right = b.size.width - 12;
    for (const auto& view : rightToLeft()) {
        if (view->isHidden()) continue;
        const double width = buttonWidth(*std::static_pointer_cast<platform::Button>(view), tight);
        right -= width;
        view->setFrame(Rect(right, (h - 36) / 2, width, 36));
        right -= tight ? 2 : 4;
    }
    modeLabel->setFrame(Rect(16 + leftWidth, 0, std::max(0.0, right - 16 - leftWidth), h));
    if (compact_) {
        titleLabel->setFrame(Rect(20, kHeight - 6, b.size.width - 40, b.size.height - kHeight));
        // A wide layout may have hidden the title; the second row always has it.
        titleLabel->setHidden(false);
        return;
    }
    // The title stays centred while it has room, else it takes what is left.
    const double room = std::min(b.size.width - 2 * std::max(leftWidth + 20, b.size.width - right + 8), b.size.width);
    // With a bar 800 wide, `leftWidth` 80 and `right` at 500, the larger side is 308, so `room` is
    // 184 and the title is centred from 308. With `right` at 400 `room` is -16, and the title goes
    // to 96 with a width of 296.
    const Rect titleFrame = room > 120 ? Rect((b.size.width - room) / 2, 0, room, h)
                                       : Rect(leftWidth + 16, 0, std::max(0.0, right - leftWidth - 24), h);
    titleLabel->setFrame(titleFrame);
    // The wide screen's cover names the folder too: a name that would not fit whole even
    // drawn smaller is left to the cover rather than cut to its first letters.
    const QString name = QString::fromStdString(titleLabel->text().value_or(""));
    // Measured in the font already shrunk for this width; the half point allows for rounding. An
    // empty name always fits.
    const bool whole =
        QFontMetricsF(titleLabel->fontFittingWidth(titleFrame.width())).horizontalAdvance(name) <= titleFrame.width() + 0.5;
    // The mode label takes the same stretch of the bar, so the two must not show together.
    titleLabel->setHidden(shown_.mode || !whole);
}

// A text 50 wide gives 66, or 58 closed up. The two glyph buttons may be as narrow as 36, where
// the others stop at 56.
double FilesTitleBar::buttonWidth(platform::Button& button, bool tight) const {
    const double text = button.intrinsicContentSize().width;
    if (tight) return text + 8;
    const bool glyph = &button == helpButton.get() || &button == menuButton.get();
    return std::max(glyph ? 36.0 : 56.0, text + 16);
}

// The gaps of 2 and 4 must match those in layoutSubviews, or the choice between comfortable and
// closed up would rest on a wrong sum.
double FilesTitleBar::buttonsWidth(bool tight) const {
    double width = 0;
    for (const auto& view : rightToLeft())
        if (!view->isHidden()) width += buttonWidth(*std::static_pointer_cast<platform::Button>(view), tight) + (tight ? 2 : 4);
    return width;
}

}  // namespace lumigra::library
