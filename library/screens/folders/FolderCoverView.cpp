/*
 * Gathers what a folder's cover shows, paints it and handles its buttons and taps.
 * FolderCoverContent::read turns a folder item into plain values and keeps file dates with them,
 * which isCurrent compares later to tell whether the cover must be read again. The view takes that
 * content through setContent, which settles the text and button colours; layoutSubviews places the
 * buttons, and drawCover paints the rest from its arguments alone. Sizes are set for a design
 * width and multiplied by one ratio, given by layoutWithRatio or worked out from the cover's own
 * width. The handlers decide which taps are taken and, for the settings and help buttons, whether
 * they show.
 */
#include "library/screens/folders/FolderCoverView.h"

#include "app/auxiliary/AuxiliaryPages.h"
#include "app/highlights/HighlightCover.h"
#include "documents/DocumentTypes.h"
#include "documents/formats/UnopenedDocument.h"
#include "library/disk/LibraryLayout.h"
#include "library/disk/LibraryNames.h"
#include "library/screens/folders/FolderCoverGlyphs.h"
#include "platform/graphics/NamedColors.h"
#include "platform/view/input/TapGestureRecognizer.h"
#include "platform/view/input/Touch.h"
#include "platform/view/render/OwnSizeContents.h"
#include "ui/foundation/Localization.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <vector>

namespace lumigra::library {

namespace {

// A QImage built over outside pixels does not own them, so the copy is what lets the result
// outlive the raster image it came from.
QImage toQImage(const RasterImage& image) {
    return QImage(image.rgba.data(), image.width, image.height, image.width * 4, QImage::Format_RGBA8888).copy();
}

// Pattern backgrounds drawn from their number: stripes, dots, checks and waves on the
// built-in colours.
void drawPattern(QPainter& p, const QRectF& r, int number) {
    // Numbers count from 1, and the same remainder picks both the colour and the motif. Number 6
    // gives (6 - 1) % 4 = 1: dots on the second colour, darkened because 6 is above 4.
    static const QColor grounds[] = {QColor(59, 130, 246), QColor(239, 109, 87), QColor(77, 179, 127),
                                     QColor(245, 195, 66)};
    // Patterns 5 and up lie on the deeper shade of the same colours.
    const QColor ground = number > 4 ? grounds[(number - 1) % 4].darker(135) : grounds[(number - 1) % 4];
    p.fillRect(r, ground);
    p.setPen(Qt::NoPen);
    p.setBrush(ground.lighter(135));
    // Fourteen steps across the width, but never finer than 8: a front 280 wide gets steps of 20,
    // and one narrower than 112 stays at 8 and simply shows fewer of them.
    const double step = std::max(8.0, r.width() / 14);
    switch ((number - 1) % 4) {
    case 0: {
        // Each stripe cut to the front first: the painter's cost follows the shape it is
        // given, not the part the clip lets through, and half of each slanted stripe lies
        // outside the front. Then drawn in slabs a few dozen pixel rows tall: the
        // painter's smoothed edges of a shape taller than that outgrow its working memory
        // and are worked out again, which cost a cover coming into sight milliseconds in
        // a paging frame. The slabs meet on whole pixel rows, so no pixel is drawn twice.
        const QPolygonF front(r);
        const QTransform device = p.worldTransform();
        std::vector<double> cuts{r.top()};
        // Cutting along pixel rows makes sense only while the painter just moves and scales, with
        // y growing downwards. Under a rotation or a flip the list keeps only the top and bottom
        // edges, and each stripe is drawn whole.
        if (device.type() <= QTransform::TxScale && device.m22() > 0) {
            constexpr int kSlabRows = 64;
            const double bottomRow = device.m22() * r.bottom() + device.dy();
            // Works in device rows and converts back. At a scale of 2 with no offset, a front from
            // 13 to 113 covers rows 26 to 226, so the cuts fall on rows 90, 154 and 218, which are
            // 45, 77 and 109 in the painter's units.
            for (double row = std::floor(device.m22() * r.top() + device.dy()) + kSlabRows; row < bottomRow; row += kSlabRows)
                cuts.push_back((row - device.dy()) / device.m22());
        }
        cuts.push_back(r.bottom());
        // A stripe leans right by the front's full height on its way up, so the first one has to
        // start that far left of the front for its top to meet the upper left corner.
        for (double x = r.left() - r.height(); x < r.right(); x += step * 2) {
            const QPolygonF band = QPolygonF{{x, r.bottom()}, {x + step, r.bottom()}, {x + step + r.height(), r.top()},
                                             {x + r.height(), r.top()}}.intersected(front);
            for (std::size_t i = 0; i + 1 < cuts.size(); ++i)
                p.drawPolygon(band.intersected(QPolygonF(QRectF(r.left(), cuts[i], r.width(), cuts[i + 1] - cuts[i]))));
        }
        break;
    }
    case 1:
        for (double y = r.top() + step / 2; y < r.bottom(); y += step)
            for (double x = r.left() + step / 2; x < r.right(); x += step) p.drawEllipse(QPointF(x, y), step / 5, step / 5);
        break;
    case 2:
        // Odd rows start one step further right, and squares are two steps apart, which makes the
        // checks. Squares at the edges may run past the front; drawCover's clip trims them.
        for (double y = r.top(); y < r.bottom(); y += step)
            for (double x = r.left() + (int((y - r.top()) / step) % 2) * step; x < r.right(); x += step * 2)
                p.drawRect(QRectF(x, y, step, step));
        break;
    default:
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(ground.lighter(135), step / 4));
        // Goes one row past the bottom edge, since the crests of a wave whose middle line lies
        // just below the front still show inside it.
        for (double y = r.top(); y < r.bottom() + step; y += step) {
            QPainterPath wave;
            wave.moveTo(r.left(), y);
            for (double x = r.left(); x < r.right(); x += step)
                wave.quadTo(x + step / 2, y + (int(x / step) % 2 ? step / 2 : -step / 2), x + step, y);
            p.drawPath(wave);
        }
    }
}

}  // namespace

// The type is tried first, then the plain colour, then white. A "user" background whose picture is
// null matches neither of the other types, so it ends as the colour, or white without one.
void FolderCoverView::drawBackground(QPainter& p, const QRectF& r, const FolderSettings& settings,
                                     const QImage& userPicture) {
    const auto type = settings.backgroundType();
    if (type == "user" && !userPicture.isNull()) {
        // Filled, centred, the picture's own proportions kept.
        const QSizeF size = QSizeF(userPicture.size()).scaled(r.size(), Qt::KeepAspectRatioByExpanding);
        // One side overruns the front unless the proportions match: a 400 by 300 picture on a 320
        // by 320 front becomes about 427 by 320, with some 53 too much on the left and on the
        // right for the clip to trim.
        p.drawImage(QRectF(r.center().x() - size.width() / 2, r.center().y() - size.height() / 2, size.width(),
                           size.height()),
                    userPicture);
        return;
    }
    if (type == "pattern") return drawPattern(p, r, std::stoi(settings.pattern()));
    // Drawings share the pattern painter from number 5 up: drawing 1 becomes number 5, the stripes
    // on the darker first colour.
    if (type == "drawing") return drawPattern(p, r, 4 + std::stoi(settings.drawing()));
    if (auto colour = settings.backgroundColor()) {
        p.fillRect(r, colour->toQColor());
        return;
    }
    p.fillRect(r, Qt::white);
}

// The drawing's thumbnail comes first because it follows the drawing as it is now. When neither
// source gives a picture the result is null, which drawBackground accepts.
QImage FolderCoverContent::userPicture(const FolderSettings& settings) {
    QImage picture;
    if (auto drawing = settings.userDrawingURL())
        if (auto thumbnail = thumbnailImageForDocumentAtURL(*drawing)) picture = toQImage(*thumbnail);
    // The drawing is gone: the appearance file keeps its last picture.
    if (picture.isNull()) picture.load(QString::fromStdString(settings.url().string()));
    return picture;
}

namespace {

// The front panel of the cover, below the folder's tab.
QRectF frontOf(const platform::Rect& bounds) {
    // drawCover works out the same panel for itself, so the 13 units here and there must change
    // together or the buttons and the title drift off the painted front. The height stops at 0 for
    // a cover lower than its tab.
    const double unit = bounds.width() / 100;
    return QRectF(bounds.minX(), bounds.minY() + 13 * unit, bounds.width(), std::max(0.0, bounds.height() - 13 * unit));
}

// Both the painted title and the area that takes title taps come from here, so they cannot drift
// apart. On a cover 200 by 150 the unit is 2, and the title runs from 112 to 132, leaving 18 below
// it for the detail line.
platform::Rect titleRectIn(const platform::Rect& bounds) {
    const double unit = bounds.width() / 100;
    const QRectF front = frontOf(bounds);
    return {front.left() + 5 * unit, front.bottom() - 19 * unit, front.width() - 10 * unit, 10 * unit};
}

// A picture filling the front, cropped to keep its proportions; the colour without one.
void drawPicture(QPainter& p, const QRectF& front, const QImage& picture, const QColor& fallback) {
    // The colour goes down even when there is a picture, so it shows through any transparent
    // parts.
    p.fillRect(front, fallback);
    if (picture.isNull()) return;
    // The larger of the two ratios makes the picture reach both pairs of edges; the smaller would
    // leave bars. The null check above also keeps a zero width or height out of these divisions.
    const double scale = std::max(front.width() / picture.width(), front.height() / picture.height());
    const QSizeF size(picture.width() * scale, picture.height() * scale);
    const QRectF target(front.center().x() - size.width() / 2, front.center().y() - size.height() / 2, size.width(),
                        size.height());
    p.drawImage(target, picture);
}

// The activities: a warm ground with a few scattered shapes, like stickers on a page.
void drawActivities(QPainter& p, const QRectF& front, double unit) {
    QLinearGradient ground(front.topLeft(), front.bottomRight());
    ground.setColorAt(0, QColor(255, 170, 80));
    ground.setColorAt(1, QColor(235, 90, 120));
    p.fillRect(front, ground);
    p.setPen(Qt::NoPen);
    // The shapes are placed around a point 5 units above the centre, away from the title band at
    // the bottom, and are measured in units so they keep their arrangement at any cover size.
    const QPointF m = front.center() - QPointF(0, 5 * unit);
    p.setBrush(QColor(255, 255, 255, 210));
    p.drawEllipse(m + QPointF(-14 * unit, -2 * unit), 7 * unit, 7 * unit);
    p.setBrush(QColor(255, 240, 150, 230));
    p.drawRoundedRect(QRectF(m + QPointF(-3 * unit, -9 * unit), QSizeF(12 * unit, 12 * unit)), 2 * unit, 2 * unit);
    p.setBrush(QColor(120, 220, 200, 230));
    p.drawPolygon(QPolygonF{m + QPointF(14 * unit, -8 * unit), m + QPointF(22 * unit, 5 * unit), m + QPointF(6 * unit, 5 * unit)});
}

}  // namespace

// Empty when the folder has no settings file or its date cannot be read. Two empty stamps are
// equal, so such a folder passes this check in isCurrent until a readable file turns up.
std::optional<FolderCoverContent::SettingsStamp> FolderCoverContent::settingsStampOfFolder(const Path& folder) {
    const auto file = LibraryLayout::settingsURLOfFolder(folder);
    if (!file) return std::nullopt;
    std::error_code error;
    const auto date = std::filesystem::last_write_time(*file, error);
    if (error) return std::nullopt;
    return SettingsStamp{*file, date};
}

FolderCoverContent FolderCoverContent::read(const FolderItem& item) {
    FolderCoverContent content;
    content.kind = item.kind;
    switch (item.kind) {
    case FolderItem::Kind::Trash: content.title = localizedValue("Recycle Bin"); break;
    case FolderItem::Kind::NewFolder: content.title = localizedValue("New folder"); break;
    case FolderItem::Kind::Community:
        content.title = localizedValue("Community");
        content.attributedTitle = item.attributedTitle();
        content.itemBackground = item.backgroundDrawable();
        break;
    case FolderItem::Kind::Activities:
        content.title = localizedValue(item.title().value_or(""));
        content.itemBackground = item.backgroundDrawable();
        break;
    case FolderItem::Kind::Auxiliary:
        content.title = localizedValue(item.title().value_or(""));
        // The cover's picture is the page's folder picture; behind the carousel, its background.
        if (item.info) content.picture = auxiliaryPicture(item.info->imageName).pixels;
        content.itemBackground = item.backgroundDrawable();
        break;
    case FolderItem::Kind::Highlight:
        content.highlight = item.highlight;
        content.title = item.title().value_or("");
        break;
    default: break;
    }
    // Only user folders and the bin have a directory behind them here; for the other kinds the
    // values taken from the item are the whole content.
    if (!item.isUserFolder() && item.kind != FolderItem::Kind::Trash) return content;
    const Path folder = item.url();
    if (item.isUserFolder()) {
        const auto name = splitFolderName(folder.filename().string());
        content.title = name.title;
        content.owner = name.owner;
        // The stamp is taken before the settings are read. If the file is saved in between, the
        // stamp is the older one and isCurrent asks for another read; the other way round, old
        // settings would carry a new date and pass as current.
        content.settingsStamp = settingsStampOfFolder(folder);
        content.settings = FolderSettings::settingsOfFolder(folder);
    }
    content.drawingCount = drawingCountOfFolder(folder);
    if (content.settings.backgroundType() == "user") {
        // Stamped before it is read, for the same reason as the settings.
        content.pictureStamp = pictureStampOf(content.settings);
        content.picture = userPicture(content.settings);
    }
    return content;
}

// Dates the drawing itself, not the picture made from it. When the drawing is deleted the stamp
// goes from a date to empty, which isCurrent sees as a change, and the next read falls back to the
// picture in the appearance file.
std::optional<std::filesystem::file_time_type> FolderCoverContent::pictureStampOf(const FolderSettings& settings) {
    const auto drawing = settings.userDrawingURL();
    if (!drawing) return std::nullopt;
    std::error_code error;
    const auto date = std::filesystem::last_write_time(*drawing, error);
    if (error) return std::nullopt;
    return date;
}

// Lists the whole directory on each call, so its cost grows with the folder. Names starting with a
// dot are left out before filePredicate is asked.
int FolderCoverContent::drawingCountOfFolder(const Path& folder) {
    int count = 0;
    for (const auto& entry : LibraryLayout::contentsOfDirectory(folder))
        if (!entry.filename().string().starts_with(".") && filePredicate(entry)) ++count;
    return count;
}

// The checks run from cheap to dear: the kind, one or two file dates, and only then a listing of
// the folder. A difference found early saves the listing.
bool FolderCoverContent::isCurrent(const FolderItem& item) const {
    if (item.kind != kind) return false;
    if (item.isUserFolder() && settingsStamp != settingsStampOfFolder(item.url())) return false;
    // The kept settings may be used to find the drawing because, for a user folder, the line above
    // has just shown that they are still current.
    if (settings.backgroundType() == "user" && pictureStamp != pictureStampOf(settings)) return false;
    if (item.isUserFolder() || item.kind == FolderItem::Kind::Trash) return drawingCount == drawingCountOfFolder(item.url());
    // The other covers are drawn from the item alone.
    return true;
}

// Gives one colour or a small picture standing for the whole front. tintButtons derives the button
// colour from it, so a change here can also change how the buttons look on the cover.
Drawable FolderCoverContent::backgroundDrawable() const {
    const bool user = kind == FolderItem::Kind::UserFolder || kind == FolderItem::Kind::NewlyCreated;
    if (user) {
        if (auto colour = settings.backgroundColor()) return *colour;
        // Patterns, built-in drawings and pictures: the front as drawn, small.
        QImage image(320, 240, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        FolderCoverView::drawBackground(painter, QRectF(0, 0, image.width(), image.height()), settings, picture);
        painter.end();
        return platform::Image(image);
    }
    // The item's own background wins over the fixed colours below; a kind that has neither, or a
    // highlight cover without its highlight, ends at the dark blue of the last line.
    if (itemBackground) return *itemBackground;
    switch (kind) {
    case FolderItem::Kind::Trash: return platform::Color::rgb(92 / 255.0, 98 / 255.0, 120 / 255.0);
    case FolderItem::Kind::Community: return platform::Color::rgb(120 / 255.0, 92 / 255.0, 210 / 255.0);
    case FolderItem::Kind::Highlight:
        if (highlight) {
            QImage image(320, 240, QImage::Format_ARGB32_Premultiplied);
            QPainter painter(&image);
            HighlightCover::draw(painter, QRectF(0, 0, image.width(), image.height()), *highlight);
            painter.end();
            return platform::Image(image);
        }
        break;
    default: break;
    }
    return platform::Color::rgb(30 / 255.0, 33 / 255.0, 48 / 255.0);
}

FolderCoverMetrics FolderCoverMetrics::design(bool narrow) {
    // The drawn cover's proportions (per hundredth of its width) at the design width;
    // narrow covers get relatively larger buttons for a finger on a small card.
    const double unit = designWidth(narrow) / 100;
    // The first three values grow with the unit, the last three are plain lengths at the design
    // width. Were that width 400, the unit would be 4, the corner radius 14 and the title size 30,
    // while the button side would stay 34.
    if (narrow) return {3.5 * unit, 7.5 * unit, 4.8 * unit, 34, 12, 6};
    return {3.5 * unit, 7.5 * unit, 4.8 * unit, 52, 22, 10};
}

// Every measure takes the same ratio, which keeps the proportions: at 0.5 the wide cover's button
// side, margin and spacing of 52, 22 and 10 become 26, 11 and 5.
FolderCoverMetrics FolderCoverMetrics::scaled(double ratio) const {
    return {cornerRadius * ratio, titleSize * ratio,    ownerSize * ratio,
            buttonSide * ratio,   buttonMargin * ratio, buttonSpacing * ratio};
}

namespace {

// Buttons start hidden and deaf to touches, so a cover that was given no handlers shows none of
// them. The setters bring them to life, and didCreate does so itself for the menu button.
std::shared_ptr<platform::Button> coverButton(std::function<void()> action) {
    auto button = platform::Button::create(platform::ButtonType::Custom);
    button->setHidden(true);
    button->setUserInteractionEnabled(false);
    button->addAction([action = std::move(action)](platform::Control&) { action(); }, platform::ControlEventTouchUpInside);
    return button;
}

// The touch may have landed on a view inside the button, so the search climbs through the parents
// instead of testing the touched view alone.
bool isOnButton(const platform::Touch& touch) {
    for (auto view = touch.view.lock(); view; view = view->superview())
        if (std::dynamic_pointer_cast<platform::Button>(view)) return true;
    return false;
}

}  // namespace

void FolderCoverView::didCreate() {
    View::didCreate();
    // The carousel scales its covers on every frame of a page turn: each is drawn once
    // at its own size and that picture scaled, not drawn again at every scale.
    setDrawsContent(false);
    platform::OwnSizeContents::install(*this);
    // The view owns its buttons and recognizers, which own these closures. A strong reference to
    // the view in them would close a circle, and the view would never be freed.
    std::weak_ptr<FolderCoverView> weak = std::static_pointer_cast<FolderCoverView>(shared_from_this());
    // Wraps a method, not a handler: the handler is looked up at the moment of the tap, so it can
    // be replaced or cleared without touching the button's action.
    auto run = [weak](void (FolderCoverView::*action)()) {
        return [weak, action] {
            if (auto self = weak.lock()) ((*self).*action)();
        };
    };
    settingsButton = coverButton(run(&FolderCoverView::settings));
    cloudButton = coverButton(run(&FolderCoverView::cloud));
    helpButton = coverButton(run(&FolderCoverView::help));
    menuButton = coverButton({});
    menuButton->setHidden(false);
    menuButton->setUserInteractionEnabled(true);
    menuButton->showsMenuAsPrimaryAction = true;
    // The menu button is put out of sight by its alpha, not by the hidden flag. The row in
    // layoutSubviews therefore keeps its place whether it can be seen or not, and the other
    // buttons do not jump when it appears.
    menuButton->setAlpha(0);
    for (const auto& button : {settingsButton, cloudButton, helpButton, menuButton}) addSubview(button);
    // drawCover paints the plus; this view marks the spot where it is, and shows only for the new
    // folder cover.
    plusIconView = platform::View::make();
    plusIconView->setUserInteractionEnabled(false);
    plusIconView->setHidden(true);
    addSubview(plusIconView);

    // A tap on the title; buttons keep their own taps.
    auto titleTap = platform::TapGestureRecognizer::create([weak](platform::GestureRecognizer& r) {
        auto self = weak.lock();
        if (self && r.state() == platform::GestureRecognized) self->titleLabelTap();
    });
    titleTap->name = "folder-title-tap";
    // Refusing the touch here, without a handler or outside the title, leaves it to whoever else
    // wants it. takesTapAt answers by the same conditions, so the two must change together.
    titleTap->shouldReceiveTouch = [weak](platform::GestureRecognizer&, const platform::Touch& touch) {
        auto self = weak.lock();
        return self && self->titleTapHandler_ && !isOnButton(touch) &&
               self->titleFrame().contains(touch.locationInView(self.get()));
    };
    addGestureRecognizer(titleTap);
    auto trashTap = platform::TapGestureRecognizer::create([weak](platform::GestureRecognizer& r) {
        if (auto self = weak.lock()) self->trash(r.state());
    });
    trashTap->name = "folder-trash";
    // With a trash handler a tap anywhere on the cover counts, except on a button.
    trashTap->shouldReceiveTouch = [weak](platform::GestureRecognizer&, const platform::Touch& touch) {
        auto self = weak.lock();
        return self && self->trashHandler_ && !isOnButton(touch);
    };
    addGestureRecognizer(trashTap);
}

// A square cover counts as wide. drawCover applies the same test to its bounds, and the two must
// agree or the buttons would use one design and the drawing the other.
bool FolderCoverView::isNarrow() const { return bounds().height() > bounds().width(); }

void FolderCoverView::setContent(FolderCoverContent content) {
    content_ = std::move(content);
    plusIconView->setHidden(content_.kind != FolderItem::Kind::NewFolder);
    // Looks redundant, but this is what works out the text colour for the new content, replacing
    // the one it arrived with.
    setOwner(content_.owner);
    tintButtons();
    setNeedsDisplay();
}

void FolderCoverView::setOwner(const std::string& owner) {
    content_.owner = owner;
    content_.textColour = isOwner(owner) ? ownerTextColor_ : textColor_;
    setNeedsDisplay();
}

// Leaves early when nothing changes, so a repeated touch neither redraws the cover nor calls the
// listener again.
void FolderCoverView::setHighlighted(bool highlighted) {
    if (highlighted == highlighted_) return;
    highlighted_ = highlighted;
    setNeedsDisplay();
    if (highlightDidChange) highlightDidChange(*this);
}

// The handler alone decides whether the button shows and answers. A new layout is needed because a
// hidden button gives up its place in the row.
void FolderCoverView::setSettingsHandler(std::function<void()> handler) {
    settingsHandler_ = std::move(handler);
    settingsButton->setUserInteractionEnabled(bool(settingsHandler_));
    settingsButton->setHidden(!settingsHandler_);
    setNeedsLayout();
}

// Only makes the button answer taps. Whether it shows is up to setCloudImageName, so a badge can
// be seen without being tappable.
void FolderCoverView::setCloudHandler(std::function<void()> handler) {
    cloudHandler_ = std::move(handler);
    cloudButton->setUserInteractionEnabled(bool(cloudHandler_));
}

void FolderCoverView::setHelpHandler(std::function<void()> handler) {
    helpHandler_ = std::move(handler);
    helpButton->setUserInteractionEnabled(bool(helpHandler_));
    helpButton->setHidden(!helpHandler_);
    setNeedsLayout();
}

// Run through the setters rather than by clearing the fields, so the buttons are hidden and
// silenced too. The menu button and its place in the row are left as they were.
void FolderCoverView::clearHandlers() {
    setSettingsHandler({});
    setCloudHandler({});
    setHelpHandler({});
    setTrashHandler({});
    setTitleLabelTapHandler({});
    setCloudImageName(std::nullopt);
}

void FolderCoverView::setCloudImageName(std::optional<std::string> name) {
    // Asked again on every refresh of a cover: drawing the glyphs anew for the same badge
    // would cost a frame its time for nothing.
    if (name == cloudImageName_ && cloudButton->isHidden() == !name) return;
    cloudImageName_ = std::move(name);
    cloudButton->setHidden(!cloudImageName_);
    setButtonGlyphs();
    setNeedsLayout();
}

void FolderCoverView::settings() {
    if (settingsHandler_) settingsHandler_();
}
void FolderCoverView::cloud() {
    if (cloudHandler_) cloudHandler_();
}
void FolderCoverView::help() {
    if (helpHandler_) helpHandler_();
}
void FolderCoverView::titleLabelTap() {
    if (titleTapHandler_) titleTapHandler_();
}
// The recognizer's closure passes on whatever state it is in, so the test for the recognized state
// is what keeps the handler to finished taps.
void FolderCoverView::trash(platform::GestureState state) {
    if (trashHandler_ && state == platform::GestureRecognized) trashHandler_();
}

void FolderCoverView::setHasMenuButton(bool hasMenuButton) {
    if (hasMenuButton == hasMenuButton_) return;
    hasMenuButton_ = hasMenuButton;
    setNeedsLayout();
}

// This button takes its colour from the named palette, white when the name is missing, and not
// from tint_, so setButtonGlyphs leaves it alone and its picture is set here.
void FolderCoverView::setMenuButtonHidden(bool hidden) {
    if (hidden == menuButtonHidden_) return;
    menuButtonHidden_ = hidden;
    const auto colour = platform::namedColor("folders.button").value_or(platform::Color::white());
    menuButton->setTintColor(platform::ViewColor::fromQColor(colour.toQColor()));
    menuButton->setImage(folderCoverGlyph("ellipsis", menuButton->tintColor(), metrics_.buttonSide), platform::ControlStateNormal);
    menuButton->setAlpha(hidden ? 0 : 1);
}

// Reads what is really on the button: the alpha starts at 0 in didCreate, so the answer is right
// even before setMenuButtonHidden has been called.
bool FolderCoverView::isMenuButtonHidden() const { return menuButton->alpha() == 0; }

// For a pattern or a picture this paints a 320 by 240 image just to find the contrast, so it
// belongs with a change of content and not in layout or drawing.
void FolderCoverView::tintButtons() {
    // The buttons stand out on whatever the front shows.
    const auto contrast = DrawableUtils::suggestedContrastColor(content_.backgroundDrawable());
    tint_ = platform::ViewColor::fromQColor(contrast.toQColor());
    setButtonGlyphs();
}

void FolderCoverView::setButtonGlyphs() {
    // Content can arrive before any layout, while the button side is still 0, hence the lower
    // limit. The cloud gets the plain glyph when no badge is named; it is hidden then.
    const double side = std::max(1.0, metrics_.buttonSide);
    for (auto [button, glyph] : {std::pair{settingsButton, std::string("gear")}, std::pair{helpButton, std::string("questionmark")},
                                 std::pair{cloudButton, cloudImageName_.value_or("lm20.cloud.sync")}}) {
        button->setTintColor(tint_);
        button->setImage(folderCoverGlyph(glyph, tint_, side), platform::ControlStateNormal);
    }
}

// The bounds must already have their final shape, since isNarrow picks the design from them. Once
// a ratio has been given, layoutSubviews stops working out its own.
void FolderCoverView::layoutWithRatio(double ratio) {
    if (ratio_ == ratio) return;
    ratio_ = ratio;
    metrics_ = FolderCoverMetrics::design(isNarrow()).scaled(ratio);
    setButtonGlyphs();
    setNeedsLayout();
    setNeedsDisplay();
}

platform::Rect FolderCoverView::titleFrame() const { return titleRectIn(bounds()); }

void FolderCoverView::layoutSubviews() {
    View::layoutSubviews();
    if (!ratio_) {
        // Not laid out by a host: the ratio of the cover's own width.
        const bool narrow = isNarrow();
        metrics_ = FolderCoverMetrics::design(narrow).scaled(bounds().width() / FolderCoverMetrics::designWidth(narrow));
    }
    const auto& m = metrics_;
    const QRectF front = frontOf(bounds());
    {
        // The plus drawn at the front's centre, 16 hundredths of the width across.
        const double side = 16 * bounds().width() / 100;
        // The side of 16 units matches the plus in drawCover, whose arms reach 8 units each way
        // from the same centre.
        plusIconView->setFrame({front.center().x() - side / 2, front.center().y() - side / 2, side, side});
    }
    // One row at the front's top right, from the right: the menu button when in use,
    // the settings, the cloud (below the menu button when there is one), the help.
    double right = front.right() - m.buttonMargin;
    const double top = front.top() + m.buttonMargin;
    // A hidden button gets a frame but does not move the edge. With the edge at 300, a side of 52
    // and a spacing of 10, a visible settings button starts at 248 and the cloud at 186; with the
    // settings hidden, the cloud starts at 248.
    auto place = [&](const std::shared_ptr<platform::Button>& button) {
        button->setFrame({right - m.buttonSide, top, m.buttonSide, m.buttonSide});
        if (!button->isHidden()) right -= m.buttonSide + m.buttonSpacing;
    };
    if (hasMenuButton_) {
        place(menuButton);
        // The cloud hangs under the menu button and takes no room in the row, so the settings
        // button comes right after the menu button.
        cloudButton->setFrame({menuButton->frame().minX(), top + m.buttonSide + m.buttonSpacing, m.buttonSide, m.buttonSide});
        place(settingsButton);
    } else {
        // The unused menu button gets the corner without moving the edge, so the first visible
        // button lands on that same spot.
        menuButton->setFrame({right - m.buttonSide, top, m.buttonSide, m.buttonSide});
        place(settingsButton);
        place(cloudButton);
    }
    place(helpButton);
}

// Tells a host whether the cover would use a tap at this point, given in the cover's own
// coordinates. Buttons that are hidden, deaf or fully transparent do not count, and a trash
// handler claims the whole cover.
bool FolderCoverView::takesTapAt(platform::Point point) const {
    for (const auto& button : {settingsButton, cloudButton, helpButton, menuButton})
        if (!button->isHidden() && button->isUserInteractionEnabled() && button->alpha() > 0 &&
            button->frame().contains(point))
            return true;
    return trashHandler_ || (titleTapHandler_ && titleFrame().contains(point));
}

// Copies the look, not the behaviour: the new view has no handlers, so its settings and help
// buttons stay hidden, and it has no ratio yet. The text colours must be set before setContent,
// which chooses between them.
std::shared_ptr<FolderCoverView> FolderCoverView::copy() const {
    auto copy = View::make<FolderCoverView>();
    copy->textColor_ = textColor_;
    copy->ownerTextColor_ = ownerTextColor_;
    copy->setContent(content_);
    copy->cloudButton->setHidden(cloudButton->isHidden());
    copy->cloudImageName_ = cloudImageName_;
    copy->setButtonGlyphs();
    return copy;
}

void FolderCoverView::touchesBegan(const platform::TouchSet& touches, const platform::Event& event) {
    View::touchesBegan(touches, event);
    setHighlighted(true);
}
void FolderCoverView::touchesEnded(const platform::TouchSet& touches, const platform::Event& event) {
    View::touchesEnded(touches, event);
    setHighlighted(false);
}
// A cancelled touch does not end in touchesEnded, so without this the cover would stay darkened.
void FolderCoverView::touchesCancelled(const platform::TouchSet& touches, const platform::Event& event) {
    View::touchesCancelled(touches, event);
    setHighlighted(false);
}

void FolderCoverView::draw(QPainter& painter, const platform::Rect&) {
    // A title size of 0 means no layout has run yet; drawCover then works out the measures from
    // the bounds.
    drawCover(painter, bounds(), content_, highlighted_, metrics_.titleSize > 0 ? std::optional(metrics_) : std::nullopt);
}

// Paints from back to front: the folder's back and tab, the sheets, the front with its shade, the
// bin, then the text. The painter's state is saved at the start and given back on both ways out.
void FolderCoverView::drawCover(QPainter& p, const platform::Rect& bounds, const FolderCoverContent& c, bool highlighted,
                                std::optional<FolderCoverMetrics> metrics) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF all(bounds.minX(), bounds.minY(), bounds.width(), bounds.height());
    const double unit = all.width() / 100;
    if (!metrics) {
        const bool narrow = bounds.height() > bounds.width();
        metrics = FolderCoverMetrics::design(narrow).scaled(bounds.width() / FolderCoverMetrics::designWidth(narrow));
    }
    const double radius = metrics->cornerRadius;
    // The tab covers the top 12 units and the back starts at 6, so they overlap and join; the
    // front starts at 13 and leaves a strip of the back in view. On a cover 200 wide these are 24,
    // 12 and 26.
    const QRectF back = all.adjusted(0, 6 * unit, 0, 0);
    const QRectF tab(all.left(), all.top(), 36 * unit, 12 * unit);
    const QRectF front = all.adjusted(0, 13 * unit, 0, 0);
    const bool user = c.kind == FolderItem::Kind::UserFolder || c.kind == FolderItem::Kind::NewlyCreated;

    if (c.kind == FolderItem::Kind::NewFolder) {
        p.setPen(QPen(QColor(255, 255, 255, 200), 1.2 * unit, Qt::DashLine));
        p.setBrush(QColor(255, 255, 255, 30));
        p.drawRoundedRect(front, radius, radius);
        p.setPen(QPen(QColor(255, 255, 255, 230), 2 * unit, Qt::SolidLine, Qt::RoundCap));
        const QPointF m = front.center();
        p.drawLine(m + QPointF(-8 * unit, 0), m + QPointF(8 * unit, 0));
        p.drawLine(m + QPointF(0, -8 * unit), m + QPointF(0, 8 * unit));
        // This way out skips the end of the method, so it has to undo the save itself. The new
        // folder's title is not painted either.
        p.restore();
        return;
    }

    QColor backColour = QColor(40, 44, 62);
    if (c.kind == FolderItem::Kind::Community) backColour = QColor(88, 62, 170);
    if (user) {
        if (auto colour = c.settings.backgroundColor()) backColour = colour->toQColor().darker(150);
        else backColour = QColor(70, 74, 92);
    }
    // The back of the folder with its tab, then the front panel.
    QPainterPath backPath;
    backPath.addRoundedRect(back, radius, radius);
    backPath.addRoundedRect(tab, radius, radius);
    p.setPen(Qt::NoPen);
    // Merged into one outline first: under the path's default even-odd rule the overlap of tab and
    // back would be left as a hole.
    p.fillPath(backPath.simplified(), backColour);
    if (user && c.drawingCount > 0) {
        // Sheets peeking out of the folder.
        p.setBrush(QColor(250, 250, 248));
        // Three sheets at most, each 8 units narrower and 1.5 higher than the one before: they
        // start 8, 12 and 16 units in, with tops at 9, 7.5 and 6. Their lower parts vanish behind
        // the front, which is painted later.
        for (int i = 0; i < std::min(c.drawingCount, 3); ++i)
            p.drawRoundedRect(QRectF(all.left() + (8 + 4 * i) * unit, all.top() + (9 - 1.5 * i) * unit,
                                     (84 - 8 * i) * unit, 30 * unit),
                              unit, unit);
    }
    QPainterPath frontPath;
    frontPath.addRoundedRect(front, radius, radius);
    // A second save, so that the clip to the rounded front ends with its restore and does not cut
    // what is drawn after it.
    p.save();
    p.setClipPath(frontPath);
    // The last branch serves the community cover and also catches a highlight cover that has no
    // highlight to draw.
    if (user) drawBackground(p, front, c.settings, c.picture);
    else if (c.kind == FolderItem::Kind::Trash) p.fillRect(front, QColor(92, 98, 120));
    else if (c.kind == FolderItem::Kind::Highlight && c.highlight) HighlightCover::draw(p, front, *c.highlight);
    else if (c.kind == FolderItem::Kind::Auxiliary) drawPicture(p, front, c.picture, QColor(38, 120, 140));
    else if (c.kind == FolderItem::Kind::Activities) drawActivities(p, front, unit);
    else p.fillRect(front, QColor(120, 92, 210));
    if (highlighted) p.fillRect(front, QColor(0, 0, 0, 50));
    // A band for the title, readable on any background.
    const QRectF band(front.left(), front.bottom() - 22 * unit, front.width(), 22 * unit);
    QLinearGradient shade(band.topLeft(), band.bottomLeft());
    shade.setColorAt(0, QColor(0, 0, 0, 0));
    shade.setColorAt(1, QColor(0, 0, 0, 120));
    p.fillRect(band, shade);
    p.restore();

    if (c.kind == FolderItem::Kind::Trash) {
        // A bin.
        const QPointF m = front.center() - QPointF(0, 4 * unit);
        p.setPen(QPen(QColor(235, 238, 245), 1.6 * unit, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawLine(m + QPointF(-11 * unit, -10 * unit), m + QPointF(11 * unit, -10 * unit));
        p.drawLine(m + QPointF(-4 * unit, -13 * unit), m + QPointF(4 * unit, -13 * unit));
        p.drawPolyline(QPolygonF{m + QPointF(-9 * unit, -7 * unit), m + QPointF(-7 * unit, 12 * unit),
                                 m + QPointF(7 * unit, 12 * unit), m + QPointF(9 * unit, -7 * unit)});
    }

    QFont font;
    // QFont takes only sizes above 0, and very small covers would fall below what can be read,
    // hence the limit of 9. The fraction is dropped: 30.8 gives 30.
    font.setPixelSize(std::max(9, int(metrics->titleSize)));
    font.setWeight(QFont::DemiBold);
    p.setFont(font);
    p.setPen(c.textColour);
    if (c.attributedTitle) {
        // Spaced-out capitals in their own colour; the kerning is in points of the design.
        QFont spaced = font;
        // The factor is 1 on a cover 749 wide and shrinks with it, so at half that width the
        // letters are spaced half as far.
        spaced.setLetterSpacing(QFont::AbsoluteSpacing, c.attributedTitle->kern * bounds.width() / 100 / 7.49);
        p.setFont(spaced);
        p.setPen(c.attributedTitle->foreground.toQColor());
    }
    const auto titleRect = titleRectIn(bounds);
    const QRectF text(titleRect.minX(), titleRect.minY(), titleRect.width(), titleRect.height());
    const std::string shownTitle = c.attributedTitle ? c.attributedTitle->text : c.title;
    // Measured with the painter's current font, so the extra letter spacing counts when deciding
    // where to cut the title.
    p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(p.font()).elidedText(QString::fromStdString(shownTitle), Qt::ElideRight, int(text.width())));
    // Starts from the plain font, so the spacing of an attributed title does not carry over to the
    // detail line.
    QFont small = font;
    small.setPixelSize(std::max(8, int(metrics->ownerSize)));
    small.setWeight(QFont::Normal);
    p.setFont(small);
    QColor detailColour = c.textColour;
    detailColour.setAlpha(210);
    p.setPen(detailColour);
    std::string detail;
    // Swatches (covers without a title) carry no detail.
    if ((user || c.kind == FolderItem::Kind::Trash) && !c.title.empty())
        detail = c.drawingCount == 1 ? localizedValue("1 drawing") : std::to_string(c.drawingCount) + " " + localizedValue("drawings");
    // Adds to the count, as in "12 drawings · from Guest"; the dot is left out when there is no
    // count before it. The user's own folders name no owner.
    if (!c.owner.empty() && !isOwner(c.owner)) detail += (detail.empty() ? "" : " · ") + localizedValue("from") + " " + c.owner;
    // From here on the text is replaced, not added to, so these lines must stay after the count
    // and the owner.
    if (c.kind == FolderItem::Kind::Community) detail = localizedValue("Get inspiration or show off your artworks");
    if (c.kind == FolderItem::Kind::Highlight && c.highlight) detail = localizedValue(c.highlight->subtitle);
    // The learning pages and the activities say what they are in their title views.
    if (c.kind == FolderItem::Kind::Auxiliary || c.kind == FolderItem::Kind::Activities) detail.clear();
    p.drawText(QRectF(text.left(), text.bottom(), text.width(), 8 * unit), Qt::AlignLeft | Qt::AlignVCenter,
               QString::fromStdString(detail));
    p.restore();
}

}  // namespace lumigra::library
