#include "library/screens/changefolder/ChangeFolderViewController.h"

#include "app/config/Config.h"
#include "documents/formats/UnopenedDocument.h"
#include "library/disk/LibraryLayout.h"
#include "library/screens/common/LibraryStyle.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/view/controls/Button.h"
#include "platform/view/controls/Label.h"
#include "ui/foundation/Localization.h"

#include <QPainter>

namespace lumigra::library {

namespace {

// The thumbnails of the drawings being moved, fanned out in a small heap.
class DrawingHeapView : public platform::View {
public:
    std::vector<QImage> thumbnails;
    void draw(QPainter& p, const platform::Rect&) override {
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const auto b = bounds();
        const double side = std::min(b.height() * 0.8, 90.0);
        const std::size_t count = std::min<std::size_t>(thumbnails.size(), 5);
        for (std::size_t i = 0; i < count; ++i) {
            const double angle = (double(i) - (count - 1) / 2.0) * 7;
            p.save();
            p.translate(b.width() / 2 + (double(i) - (count - 1) / 2.0) * side * 0.35, b.height() / 2);
            p.rotate(angle);
            const QImage& image = thumbnails[i];
            QSizeF size(side, side);
            if (!image.isNull()) size = QSizeF(image.size()).scaled(side, side, Qt::KeepAspectRatio);
            const QRectF frame(-size.width() / 2, -size.height() / 2, size.width(), size.height());
            p.setPen(QPen(QColor(255, 255, 255), 3));
            p.setBrush(QColor(250, 250, 250));
            p.drawRect(frame);
            if (!image.isNull()) p.drawImage(frame, image);
            p.restore();
        }
        if (thumbnails.size() > 1) {
            p.setPen(Qt::white);
            p.setFont(platform::systemFont(13, true));
            p.drawText(QRectF(0, b.height() - 18, b.width(), 18), Qt::AlignCenter,
                       QString::number(thumbnails.size()) + " drawings");
        }
    }

protected:
    DrawingHeapView() = default;
    void didCreate() override {
        View::didCreate();
        setDrawsContent(true);
    }
    friend class platform::View;
};

std::shared_ptr<FilePresenterSection> userFolders() {
    FilePresenterSection::Configuration configuration;
    configuration.predicate = [](const Path& url) { return LibraryLayout::isLibraryFolder(url); };
    configuration.sortDescriptors = {{"ownership", true}, {"NSFileCreationDate", false}, {"lastPathComponent", true}};
    configuration.resourceKeys = kResourceName;
    return std::make_shared<FilePresenterSection>(std::move(configuration));
}

}  // namespace

std::shared_ptr<ChangeFolderViewController> ChangeFolderViewController::create(std::vector<Path> drawings,
                                                                               Path sourceFolder, DidMove didMove) {
    auto screen = ViewController::make<ChangeFolderViewController>();
    screen->title = "Move to";
    screen->drawings_ = std::move(drawings);
    screen->source_ = std::move(sourceFolder);
    screen->didMove_ = std::move(didMove);
    screen->presenter_ = FolderPresenter::make(LibraryLayout::documentsDirectory(), {userFolders()});
    screen->operations_ = std::make_unique<FolderOperations>(platform::DispatchQueue::makeSerial("change-folder.files"),
                                                             screen->presenter_->sourceIdentifier(), screen->presenter_);
    std::weak_ptr<ChangeFolderViewController> weak = screen;
    screen->presenter_->setChangeHandler([weak](std::size_t, const SectionChange&) {
        if (auto self = weak.lock()) self->rebuild();
    });
    for (const auto& drawing : screen->drawings_) {
        QImage image;
        if (auto thumbnail = thumbnailImageForDocumentAtURL(drawing))
            image = QImage(thumbnail->rgba.data(), thumbnail->width, thumbnail->height, thumbnail->width * 4,
                           QImage::Format_RGBA8888)
                        .copy();
        screen->thumbnails_.push_back(image);
    }
    return screen;
}

ChangeFolderViewController::~ChangeFolderViewController() {
    if (presenter_) presenter_->stop();
}

void ChangeFolderViewController::loadView() {
    auto root = platform::View::make();
    root->setBackgroundColor(style::foldersGround());
    setView(root);
}

void ChangeFolderViewController::viewDidLoad() {
    std::weak_ptr<ChangeFolderViewController> weak = self<ChangeFolderViewController>();
    notice_ = style::label(20, true, platform::ViewColor::white());
    notice_->textAlignment = platform::TextAlignment::Center;
    notice_->setText(localizedValue(drawings_.size() == 1 ? "Choose a folder for this drawing"
                                                          : "Choose a folder for these drawings"));
    view()->addSubview(notice_);
    carousel_ = platform::View::make<FolderCarouselView>();
    carousel_->setVertical(Config::isVerticalDisplay());
    carousel_->didSelect = [weak](std::size_t) {
        if (auto self = weak.lock()) self->chooseCentredFolder();
    };
    view()->addSubview(carousel_);
    auto heap = platform::View::make<DrawingHeapView>();
    heap->thumbnails = thumbnails_;
    heap_ = heap;
    view()->addSubview(heap_);
    cancelButton_ = style::toolButton("Cancel", [weak] {
        if (auto self = weak.lock(); self && self->cancelled) self->cancelled();
    });
    view()->addSubview(cancelButton_);
    // The view may load after the screen was told it appears.
    if (presenter_->isStarted()) rebuild();
}

void ChangeFolderViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    presenter_->start();
    rebuild();
}

void ChangeFolderViewController::viewDidDisappear(bool animated) {
    ViewController::viewDidDisappear(animated);
    presenter_->stop();
}

void ChangeFolderViewController::viewDidLayoutSubviews() {
    const auto b = view()->bounds();
    notice_->setFrame({20, 16, b.width() - 40, 32});
    cancelButton_->setFrame({b.width() - 110, 12, 96, 40});
    const double heap = std::min(150.0, b.height() * 0.25);
    carousel_->setFrame({0, 56, b.width(), std::max(0.0, b.height() - 56 - heap)});
    heap_->setFrame({0, b.height() - heap, b.width(), heap});
}

void ChangeFolderViewController::rebuild() {
    folders_ = presenter_->sections()[0]->itemsURLs();
    if (!carousel_) return;
    std::vector<FolderItem> items;
    for (const auto& folder : folders_) items.push_back(FolderItem::userFolder(folder));
    carousel_->reloadData(items.size(), [items](std::size_t i) { return FolderCoverContent::read(items[i]); });
    // Start beside the folder the drawings come from.
    for (std::size_t i = 0; i < folders_.size(); ++i)
        if (isEqualToUbiquitousURL(folders_[i], source_) && folders_.size() > 1)
            carousel_->scrollToIndex(i + 1 < folders_.size() ? i + 1 : i - 1, false);
}

void ChangeFolderViewController::chooseCentredFolder() {
    if (moving_ || folders_.empty()) return;
    const Path destination = folders_[std::min(carousel_->centredIndex(), folders_.size() - 1)];
    if (isEqualToUbiquitousURL(destination, source_)) {
        if (didMove_) didMove_(destination, {});
        return;
    }
    moving_ = true;
    view()->setUserInteractionEnabled(false);
    std::weak_ptr<ChangeFolderViewController> weak = self<ChangeFolderViewController>();
    operations_->moveDrawings(drawings_, destination, [weak, destination](std::vector<Path> moved) {
        auto self = weak.lock();
        if (!self) return;
        self->moving_ = false;
        self->view()->setUserInteractionEnabled(true);
        if (self->didMove_) self->didMove_(destination, moved);
    });
}

}  // namespace lumigra::library
