/*
 * Shows a folder's drawings as rows in a custom-drawn view and turns taps into marks, openings or
 * moves. reload() lists and sorts the folder and hands the view its thumbnails, while names and
 * marks are read from the controller at each draw. A drawing's index in the sorted list ties
 * together its row, thumbnail and mark, so these have to change together. The screen reloads on
 * loading, on each appearance and after a move.
 */
#include "library/screens/root/FolderStandInViewController.h"

#include "documents/DocumentTypes.h"
#include "documents/formats/UnopenedDocument.h"
#include "library/disk/LibraryLayout.h"
#include "library/disk/LibraryNames.h"
#include "library/screens/changefolder/ChangeFolderViewController.h"
#include "library/screens/common/LibraryHooks.h"
#include "library/screens/common/LibraryStyle.h"
#include "platform/view/controls/Button.h"
#include "platform/view/controls/Label.h"
#include "platform/view/input/TapGestureRecognizer.h"
#include "platform/view/navigation/NavigationController.h"
#include "ui/foundation/Localization.h"

#include <QPainter>
#include <algorithm>

namespace lumigra::library {

namespace {

// Drawing and hit testing share this row height: a tap at y = 130 gives 130 / 56 = 2.3, so index
// 2, whose box is drawn from y = 116 to 164.
constexpr double kRow = 56;

// Refers to its controller weakly, because the controller owns this view and a strong pointer back
// would keep both alive.
class DrawingListView : public platform::View {
public:
    std::weak_ptr<FolderStandInViewController> owner;
    std::vector<QImage> thumbnails;
    void draw(QPainter& p, const platform::Rect&) override {
        auto screen = owner.lock();
        if (!screen) return;
        p.setRenderHint(QPainter::Antialiasing);
        const double width = bounds().width();
        const auto& drawings = screen->drawings();
        if (drawings.empty()) {
            p.setPen(QColor(200, 200, 210));
            p.setFont(platform::systemFont(15, false));
            p.drawText(QRectF(0, 20, width, 30), Qt::AlignCenter, QString::fromStdString(localizedValue("No drawings")));
        }
        for (std::size_t i = 0; i < drawings.size(); ++i) {
            const QRectF row(16, i * kRow + 4, width - 32, kRow - 8);
            const bool marked = screen->marked().count(i);
            p.setPen(Qt::NoPen);
            p.setBrush(marked ? QColor(88, 86, 214) : QColor(255, 255, 255, 20));
            p.drawRoundedRect(row, 8, 8);
            const QRectF thumb(row.left() + 8, row.top() + 4, row.height() - 8, row.height() - 8);
            p.setBrush(QColor(250, 250, 250));
            p.drawRect(thumb);
            // A drawing without a thumbnail keeps the pale square. Others are fitted inside the 40
            // by 40 square and centred, so an 80 by 40 image is drawn 40 by 20.
            if (i < thumbnails.size() && !thumbnails[i].isNull()) {
                const QSizeF size = QSizeF(thumbnails[i].size()).scaled(thumb.size(), Qt::KeepAspectRatio);
                p.drawImage(QRectF(thumb.center().x() - size.width() / 2, thumb.center().y() - size.height() / 2,
                                   size.width(), size.height()),
                            thumbnails[i]);
            }
            p.setPen(Qt::white);
            p.setFont(platform::systemFont(15, marked));
            // The text starts 60 to the right of the row's left edge (8 + 40 + 12) and is 70
            // narrower than the row, which leaves 10 free at the right.
            p.drawText(QRectF(thumb.right() + 12, row.top(), row.width() - thumb.width() - 30, row.height()),
                       Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(drawings[i].filename().string()));
        }
    }

protected:
    DrawingListView() = default;
    void didCreate() override {
        View::didCreate();
        setDrawsContent(true);
    }
    friend class platform::View;
};

}  // namespace

std::shared_ptr<FolderStandInViewController> FolderStandInViewController::create(Path folder) {
    auto screen = ViewController::make<FolderStandInViewController>();
    screen->folder_ = std::move(folder);
    screen->title = folderTitle(screen->folder_);
    // This has to be settled before the view loads, since viewDidLoad copies the title into the
    // label once.
    if (isFolderTrash(screen->folder_.filename().string())) screen->title = "Recycle Bin";
    return screen;
}

void FolderStandInViewController::loadView() {
    auto root = platform::View::make();
    root->setBackgroundColor(platform::ViewColor::rgb(38, 41, 58));
    setView(root);
}

void FolderStandInViewController::viewDidLoad() {
    titleLabel_ = style::label(26, true, platform::ViewColor::white());
    titleLabel_->setText(title);
    view()->addSubview(titleLabel_);
    std::weak_ptr<FolderStandInViewController> weak = self<FolderStandInViewController>();
    moveButton = style::toolButton("Move to…", [weak] {
        if (auto self = weak.lock()) self->moveMarked();
    });
    view()->addSubview(moveButton);
    auto list = platform::View::make<DrawingListView>();
    list->owner = weak;
    list_ = list;
    view()->addSubview(list_);
    auto tap = [weak](platform::GestureRecognizer& recognizer, bool open) {
        auto self = weak.lock();
        if (!self) return;
        // The clamp keeps a negative position from being converted to an unsigned index. The gaps
        // between boxes count as part of a row: y = 58 picks row 1, whose box starts at 60.
        const auto index = std::size_t(std::max(0.0, recognizer.locationInView(self->list_.get()).y / kRow));
        if (index >= self->drawings_.size()) return;
        if (open) LibraryHooks::openDrawing()(self->drawings_[index]);
        else self->toggleMark(index);
    };
    auto doubleTap = platform::TapGestureRecognizer::create([tap](platform::GestureRecognizer& r) { tap(r, true); });
    doubleTap->numberOfTapsRequired = 2;
    list_->addGestureRecognizer(platform::TapGestureRecognizer::create([tap](platform::GestureRecognizer& r) { tap(r, false); }));
    list_->addGestureRecognizer(doubleTap);
    reload();
}

void FolderStandInViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    reload();
}

void FolderStandInViewController::reload() {
    drawings_.clear();
    // Names starting with a dot are skipped, along with whatever filePredicate refuses.
    for (auto& entry : LibraryLayout::contentsOfDirectory(folder_))
        if (!entry.filename().string().starts_with(".") && filePredicate(entry)) drawings_.push_back(std::move(entry));
    std::sort(drawings_.begin(), drawings_.end(), [](const Path& a, const Path& b) {
        return compareFileNames(a.filename().string(), b.filename().string()) < 0;
    });
    // Marks are indices, so after a new listing they could point at other drawings.
    marked_.clear();
    if (auto list = std::dynamic_pointer_cast<DrawingListView>(list_)) {
        list->thumbnails.clear();
        for (const auto& drawing : drawings_) {
            QImage image;
            // This QImage constructor only wraps the pixel buffer, so copy() is needed for the
            // image to outlive the thumbnail. Each line takes four bytes a pixel, 400 for a width
            // of 100.
            if (auto thumbnail = thumbnailImageForDocumentAtURL(drawing))
                image = QImage(thumbnail->rgba.data(), thumbnail->width, thumbnail->height, thumbnail->width * 4,
                               QImage::Format_RGBA8888)
                            .copy();
            // A null image is added too, which keeps the thumbnails in step with the drawings.
            list->thumbnails.push_back(image);
        }
        list->setNeedsDisplay();
    }
    // The button and list are null until viewDidLoad, and the checks let a reload come earlier.
    if (moveButton) moveButton->setEnabled(false);
    if (list_) list_->setNeedsDisplay();
}

void FolderStandInViewController::viewDidLayoutSubviews() {
    const auto b = view()->bounds();
    // In a view 400 wide the title runs from 24 to 244 and the button from 260 to 384.
    titleLabel_->setFrame({24, 16, b.width() - 180, 36});
    moveButton->setFrame({b.width() - 140, 14, 124, 40});
    list_->setFrame({0, 64, b.width(), std::max(0.0, b.height() - 64)});
}

void FolderStandInViewController::toggleMark(std::size_t index) {
    // erase returns 0 when the index was not marked, and only then is it inserted. The index must
    // be below the number of drawings, because moveMarked() looks it up unchecked.
    if (!marked_.erase(index)) marked_.insert(index);
    if (moveButton) moveButton->setEnabled(!marked_.empty());
    list_->setNeedsDisplay();
}

void FolderStandInViewController::moveMarked() {
    std::vector<Path> chosen;
    // Paths are copied out because reload() replaces the list and clears the marks. The set yields
    // its indices in ascending order, so the picker gets the drawings as listed.
    for (auto index : marked_) chosen.push_back(drawings_[index]);
    if (chosen.empty()) return;
    auto navigation = std::dynamic_pointer_cast<platform::NavigationController>(parentViewController());
    std::weak_ptr<FolderStandInViewController> weak = self<FolderStandInViewController>();
    // The picker pops itself; the drawings that left are then gone from the list.
    auto picker = ChangeFolderViewController::create(chosen, folder_, [weak](const Path&, const std::vector<Path>&) {
        if (auto self = weak.lock()) self->reload();
    });
    if (navigation) navigation->pushViewController(picker, true);
}

}  // namespace lumigra::library
