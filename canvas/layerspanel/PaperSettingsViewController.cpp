/*
 * Builds the tile screen from a PaperChoices object, whose state the tiles reflect. A tap goes
 * through choose, which updates that object and, unless the choice is a photo import or a colour
 * pick, ends in reloadData, which throws the tiles away and builds new ones. The first layout pass
 * also triggers the build, since tile positions depend on the view's width. setupSettings has to
 * run before this, as reloadData reads the choices without checking for them; the factory method
 * sees to that. Grain pictures arrive later from a background queue and reach their tile only if
 * it still exists.
 */
#include "canvas/layerspanel/PaperSettingsViewController.h"

#include "platform/view/input/KeyInput.h"

#include "canvas/layerspanel/PaperSizeViewController.h"
#include "canvas/layerspanel/PaperTileView.h"
#include "documents/Document.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/graphics/Image.h"
#include "platform/view/controls/Button.h"
#include "platform/view/controls/Label.h"
#include "platform/view/controls/ScrollView.h"
#include "platform/view/input/TapGestureRecognizer.h"
#include "platform/view/navigation/NavigationController.h"
#include "platform/view/presentation/PresentationController.h"
#include "ui/foundation/Localization.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace lumigra {

using platform::Rect;
using platform::View;
using platform::ViewColor;

namespace {

constexpr double kTileWidth = 120, kTileHeight = 130, kRowTitleHeight = 28, kPaperMargin = 24;

// A choice without settings shows "0 x 0". The casts drop fractions, so a width of 1984.8 reads as
// 1984.
std::string dimensionsOf(const PaperChoice& choice) {
    if (!choice.settings) return "0 x 0";
    const auto size = choice.settings->size();
    return std::to_string(int(size.width)) + " x " + std::to_string(int(size.height));
}

// Walks up the parents, starting with the controller itself, to the nearest navigation controller.
// A null start or a chain without one gives null, which callers take as the sign to present or
// dismiss instead.
std::shared_ptr<platform::NavigationController> navigationOf(const std::shared_ptr<platform::ViewController>& controller) {
    for (auto c = controller; c; c = c->parentViewController())
        if (auto navigation = std::dynamic_pointer_cast<platform::NavigationController>(c)) return navigation;
    return nullptr;
}

std::shared_ptr<platform::Button> textButton(const std::string& title, bool prominent) {
    auto button = platform::Button::create(platform::ButtonType::System);
    button->setTitle(title, platform::ControlStateNormal);
    button->titleLabel()->setFont(platform::systemFont(16, prominent));
    return button;
}

}  // namespace

std::shared_ptr<PaperSettingsViewController> PaperSettingsViewController::paperSettingsViewController() {
    auto screen = ViewController::make<PaperSettingsViewController>();
    screen->setupSettings();
    return screen;
}

// Replaces the whole choices object, so earlier picks are dropped. It touches no views, which lets
// the factory call it before the view is loaded.
void PaperSettingsViewController::setupSettings() { choices_.emplace(Document::lastPaperSettings()); }

// A view that is not loaded or has no width yet counts as wide. The limit is exclusive: 599 is
// compact, 600 is not.
bool PaperSettingsViewController::isCompact() {
    return isViewLoaded() && view()->bounds().width() > 0 && view()->bounds().width() < 600;
}

void PaperSettingsViewController::loadView() {
    auto root = View::make();
    root->setBackgroundColor(ViewColor::gray(0.95));
    // The lists scroll when the window is short for them.
    content_ = View::make<platform::ScrollView>();
    // The order of addition matters: the list goes in first, then Cancel, then Create, and
    // viewDidLayoutSubviews finds Create as the third subview.
    root->addSubview(content_);
    // The button actions hold the screen weakly, because the screen owns the buttons through its
    // view and a strong capture would form a cycle.
    std::weak_ptr<PaperSettingsViewController> weak = self<PaperSettingsViewController>();
    auto cancelButton = textButton(localizedValue("Cancel"), false);
    auto createButton = textButton(localizedValue("Create"), true);
    cancelButton->addAction([weak](platform::Control&) { if (auto s = weak.lock()) s->cancel(); },
                            platform::ControlEventTouchUpInside);
    createButton->addAction([weak](platform::Control&) { if (auto s = weak.lock()) s->validate(); },
                            platform::ControlEventTouchUpInside);
    cancelButton->setFrame(Rect(16, 12, 90, 36));
    // The x of 0 is a placeholder; the first layout pass moves the button to the right edge.
    createButton->setFrame(Rect(0, 12, 90, 36));
    createButton->autoresizingMask = platform::FlexibleLeftMargin;
    root->addSubview(cancelButton);
    root->addSubview(createButton);
    setView(root);
}

void PaperSettingsViewController::viewDidLayoutSubviews() {
    ViewController::viewDidLayoutSubviews();
    auto& subviews = view()->subviews();
    // 106 is the button's width of 90 plus a margin of 16: in a view 800 wide it starts at 694 and
    // ends at 784.
    if (subviews.size() >= 3) subviews[2]->setFrame(Rect(view()->bounds().width() - 106, 12, 90, 36));
    // Rebuilds when there are no tiles yet or when the width has crossed the compact limit since
    // the last build. Other layout passes leave the tiles alone.
    if (tiles_.empty() || builtCompact_ != isCompact()) reloadData();
}

void PaperSettingsViewController::reloadData() {
    if (!isViewLoaded()) return;
    // Iterates over a copy of the list, since removeFromSuperview changes the original while the
    // loop runs.
    for (const auto& sub : std::vector<std::shared_ptr<View>>(content_->subviews())) sub->removeFromSuperview();
    tiles_.clear();
    // Remembers which layout is being built, so that viewDidLayoutSubviews can tell when the other
    // one is needed.
    builtCompact_ = isCompact();
    const double width = view()->bounds().width();
    // The top 60 points belong to the two buttons. The height is held at zero for a view shorter
    // than that.
    content_->setFrame(Rect(0, 60, width, std::max(0.0, view()->bounds().height() - 60)));
    std::weak_ptr<PaperSettingsViewController> weak = self<PaperSettingsViewController>();
    const PaperSettings chosen = choices_->selected();

    // Makes one tile for either layout. An empty list means a compact tile, whose index then
    // counts within the compact choices rather than within one of the three lists.
    auto addTile = [&](const PaperChoice& choice, std::optional<PaperChoices::List> list, std::size_t index, bool marked,
                       Rect frame) {
        auto tile = View::make<PaperTileView>();
        tile->title = localizedValue(choice.title);
        tile->dimensions = dimensionsOf(choice);
        tile->marked = marked;
        tile->setFrame(frame);
        if (choice.settings && list == PaperChoices::List::colors) tile->swatch = ViewColor::fromQColor(QColor(QString::fromStdString(choice.settings->coreColor())));
        // Comes after the colour swatch on purpose of order: a choice with an image ends up with
        // this grey even in the colour list.
        if (!choice.image.empty()) tile->swatch = ViewColor::gray(0.85);
        // Grain pictures are drawn off the main thread: the grain over the chosen colour.
        if (choice.settings && (list == PaperChoices::List::grains || !list)) {
            // A tile in the grain list takes the colour now chosen, so a new colour shows on the
            // grains after the next reload. A compact tile stands for a whole paper and keeps its
            // own colour.
            PaperSettings preview = PaperSettings::settingsWith("112x80x240", list ? chosen.coreColor() : choice.settings->coreColor(),
                                                                choice.settings->coreGrain());
            // A reload may discard the tile while its picture is still being drawn. The weak
            // pointer lets the tile go, and the late picture is then dropped.
            std::weak_ptr<PaperTileView> weakTile = tile;
            platform::DispatchQueue::global()->async([preview, weakTile] {
                RasterImage image = preview.layerImage();
                // This QImage only wraps the pixel buffer of the local RasterImage. The copy gives
                // the picture its own pixels, which must outlive this block on the way to the main
                // queue.
                QImage picture = QImage(image.rgba.data(), image.width, image.height, image.width * 4, QImage::Format_RGBA8888).copy();
                platform::DispatchQueue::main()->async([weakTile, picture] {
                    if (auto t = weakTile.lock()) {
                        t->picture = picture;
                        t->setNeedsDisplay();
                    }
                });
            });
        }
        // List and index are captured by value, as the arguments of addTile are gone by the time
        // of a tap.
        auto tap = platform::TapGestureRecognizer::create([weak, list, index](platform::GestureRecognizer& r) {
            if (r.state() != platform::GestureRecognized) return;
            if (auto self = weak.lock()) self->choose(list, index);
        });
        tile->addGestureRecognizer(tap);
        content_->addSubview(tile);
        tiles_.push_back(tile);
    };

    if (builtCompact_) {
        const auto all = PaperChoices::compactChoices();
        const int perLine = 2;
        const double spacing = 35, inset = 50;
        // Two columns share what the insets and the gap leave: at width 400 each is (400 - 100 -
        // 35) / 2 = 132.5 wide, so the second starts at 217.5 and ends at 350. Below width 255 the
        // minimum of 60 applies.
        const double tileWidth = std::max(60.0, (width - 2 * inset - spacing) / perLine);
        for (std::size_t i = 0; i < all.size(); ++i) {
            const double x = inset + double(i % perLine) * (tileWidth + spacing);
            const double y = 8 + double(i / perLine) * (kTileHeight + spacing);
            addTile(all[i], std::nullopt, i, choices_->isCompactMarked(i), Rect(x, y, tileWidth, kTileHeight));
        }
        // The line count is rounded up so that a last odd tile can be scrolled to: five tiles give
        // (5 + 1) / 2 = 3 lines and a height of 8 + 3 * 165 = 503. The cast relies on loadView
        // having made content_ as a ScrollView.
        std::static_pointer_cast<platform::ScrollView>(content_)->setContentSize(
            {width, 8 + double((all.size() + perLine - 1) / perLine) * (kTileHeight + spacing)});
        return;
    }
    double y = 0;
    const std::pair<PaperChoices::List, const char*> lists[] = {
        {PaperChoices::List::sizes, "Size"}, {PaperChoices::List::grains, "Grain"}, {PaperChoices::List::colors, "Color"}};
    // The tiles are as wide as the longest name needs, bold as a marked tile draws it.
    double tileWidth = kTileWidth;
    // One width is taken over all three lists, so the columns line up from one section to the
    // next.
    for (const auto& [list, heading] : lists)
        for (const auto& choice : choices_->choices(list)) tileWidth = std::max(tileWidth, std::ceil(PaperTileView::widthForTitle(localizedValue(choice.title))));
    for (const auto& [list, heading] : lists) {
        auto label = View::make<platform::Label>();
        label->setText(localizedValue(heading));
        label->setFont(platform::systemFont(15, true));
        label->setFrame(Rect(kPaperMargin, y, 200, kRowTitleHeight));
        content_->addSubview(label);
        y += kRowTitleHeight;
        const auto all = choices_->choices(list);
        // Tiles wrap onto more lines when the window is narrow for them.
        const int perLine = std::max(1, int((width - 2 * kPaperMargin) / (tileWidth + 8)));
        // At width 800 with tiles 120 wide, (800 - 48) / 128 = 5.875 gives five tiles a line. Tile
        // 6 then falls in column 1 of the second line, at x = 24 + 128 = 152.
        for (std::size_t i = 0; i < all.size(); ++i) {
            const double x = kPaperMargin + double(int(i) % perLine) * (tileWidth + 8);
            const double ty = y + double(int(i) / perLine) * (kTileHeight + 8);
            addTile(all[i], list, i, choices_->marked(list) == i, Rect(x, ty, tileWidth, kTileHeight));
        }
        // Moves y below the section, counting a part-filled line as a full one: seven tiles at
        // five a line take two lines, 2 * 138 + 12 = 288 points.
        y += double((int(all.size()) + perLine - 1) / perLine) * (kTileHeight + 8) + 12;
    }
    std::static_pointer_cast<platform::ScrollView>(content_)->setContentSize({width, y});
}

// The index must come from the same list the tile was built from. Photo import and colour pick
// return without a reload and leave the next step to the handler; the other kinds rebuild the
// tiles so the marks follow the choice.
void PaperSettingsViewController::choose(std::optional<PaperChoices::List> list, std::size_t index) {
    if (!list) {
        choices_->chooseCompact(index);
        reloadData();
        return;
    }
    const auto kind = choices_->choose(*list, index);
    switch (kind) {
    case PaperChoice::Kind::importPhoto:
        if (completionHandler) completionHandler(choices_->selected(), PaperSettingsAction::importPhoto);
        return;
    case PaperChoice::Kind::chooseColor:
        if (completionHandler) completionHandler(choices_->selected(), PaperSettingsAction::chooseColor);
        return;
    // The size screen starts from the custom size held now. The tiles are rebuilt at once, and
    // again through applyCustomSize if the user confirms a size.
    case PaperChoice::Kind::customSize: {
        const auto size = choices_->customSize().size();
        std::weak_ptr<PaperSettingsViewController> weak = self<PaperSettingsViewController>();
        auto sizeScreen = PaperSizeViewController::paperSizeViewController(
            size.width, size.height, choices_->customSize().dpi(), [weak](double w, double h, double dpi) {
                if (auto self = weak.lock()) self->applyCustomSize(w, h, dpi);
            });
        presentViewController(sizeScreen, true);
        break;
    }
    case PaperChoice::Kind::apply: break;
    }
    reloadData();
}

void PaperSettingsViewController::applyCustomSize(double width, double height, double dpi) {
    choices_->setCustomSize(width, height, dpi);
    reloadData();
}

// With a handler the screen stays open here, since closing it is left to the caller.
void PaperSettingsViewController::validate() {
    if (completionHandler) completionHandler(choices_->selected(), PaperSettingsAction::confirm);
    else close();
}

void PaperSettingsViewController::cancel() { close(); }

std::vector<std::shared_ptr<platform::KeyCommand>> PaperSettingsViewController::keyCommands() const {
    // This method is const but the commands call methods that are not, hence the cast. The weak
    // pointer keeps a command from holding the screen alive.
    std::weak_ptr<PaperSettingsViewController> weak =
        std::const_pointer_cast<PaperSettingsViewController>(self<PaperSettingsViewController>());
    return {platform::KeyCommand::create("\r", 0,
                                         [weak](platform::KeyCommand&) {
                                             if (auto s = weak.lock()) s->validate();
                                         }),
            platform::KeyCommand::create(platform::KeyInputEscape, 0, [weak](platform::KeyCommand&) {
                if (auto s = weak.lock()) s->cancel();
            })};
}

void PaperSettingsViewController::close() {
    // This strong reference keeps the screen alive until the method returns, even if popping it
    // releases the others.
    auto self = this->self<PaperSettingsViewController>();
    if (auto navigation = navigationOf(self)) {
        navigation->popViewControllerAnimated(true);
        return;
    }
    // A screen that is neither in a navigation stack nor presented is left as it is.
    if (presentingViewController()) dismissViewControllerAnimated(true);
}

std::shared_ptr<PaperSettingsViewController> showPaperSettingsForNewDrawing(
    const std::shared_ptr<platform::ViewController>& from, PaperSettingsViewController::CompletionHandler handler) {
    auto screen = PaperSettingsViewController::paperSettingsViewController();
    // The handler is set before the screen is shown, so no tap can find it missing.
    screen->completionHandler = std::move(handler);
    // Without a controller to start from, the screen is returned ready but not shown, and showing
    // it is up to the caller.
    if (!from) return screen;
    if (auto navigation = navigationOf(from)) navigation->pushViewController(screen, true);
    else from->presentViewController(screen, true);
    return screen;
}

}  // namespace lumigra
