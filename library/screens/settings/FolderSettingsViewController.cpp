#include "library/screens/settings/FolderSettingsViewController.h"

#include "documents/DocumentTypes.h"
#include "documents/formats/UnopenedDocument.h"
#include "library/disk/LibraryError.h"
#include "library/disk/LibraryLayout.h"
#include "library/disk/LibraryNames.h"
#include "library/screens/common/LibraryStyle.h"
#include "library/screens/folders/FolderOperationDialogs.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/view/controls/Button.h"
#include "platform/view/controls/Label.h"
#include "platform/view/input/TapGestureRecognizer.h"
#include "platform/view/text/TextField.h"
#include "ui/foundation/Localization.h"

#include <QPainter>
#include <algorithm>

namespace lumigra::library {

// A row of choices, each a small cover with that background; the chosen one ringed.
class SettingsChoicesView : public platform::View {
public:
    std::vector<FolderCoverContent> choices;
    std::vector<FolderSettings> settings;
    int selected = -1;
    std::function<void(std::size_t)> didChoose;
    static constexpr double kWidth = 72, kHeight = 58, kGap = 14;

    void draw(QPainter& p, const platform::Rect&) override {
        p.setRenderHint(QPainter::Antialiasing);
        for (std::size_t i = 0; i < choices.size(); ++i) {
            const auto frame = frameAt(i);
            FolderCoverView::drawCover(p, frame, choices[i]);
            if (int(i) == selected) {
                p.setPen(QPen(QColor(255, 255, 255), 3));
                p.setBrush(Qt::NoBrush);
                p.drawRoundedRect(QRectF(frame.minX() - 4, frame.minY() - 4, frame.width() + 8, frame.height() + 8), 8, 8);
            }
        }
    }
    platform::Rect frameAt(std::size_t i) const {
        const auto columns = std::max<std::size_t>(1, std::size_t((bounds().width() + kGap) / (kWidth + kGap)));
        return {double(i % columns) * (kWidth + kGap) + 4, double(i / columns) * (kHeight + kGap) + 4, kWidth, kHeight};
    }

protected:
    SettingsChoicesView() = default;
    void didCreate() override {
        View::didCreate();
        setDrawsContent(true);
        std::weak_ptr<SettingsChoicesView> weak = std::static_pointer_cast<SettingsChoicesView>(shared_from_this());
        addGestureRecognizer(platform::TapGestureRecognizer::create([weak](platform::GestureRecognizer& tap) {
            auto self = weak.lock();
            if (!self) return;
            const auto point = tap.locationInView(self.get());
            for (std::size_t i = 0; i < self->choices.size(); ++i)
                if (self->frameAt(i).contains(point) && self->didChoose) return self->didChoose(i);
        }));
    }
    friend class platform::View;
};

namespace {

FolderCoverContent swatch(const FolderSettings& background, const Path& folder) {
    FolderCoverContent content;
    content.settings = background;
    if (background.backgroundType() == "user")
        if (auto drawing = background.userDrawingURL())
            if (auto thumbnail = thumbnailImageForDocumentAtURL(*drawing))
                content.picture = QImage(thumbnail->rgba.data(), thumbnail->width, thumbnail->height, thumbnail->width * 4,
                                         QImage::Format_RGBA8888)
                                      .copy();
    (void)folder;
    return content;
}

int indexOf(const std::vector<FolderSettings>& list, const FolderSettings& wanted) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].backgroundType() == wanted.backgroundType() && list[i] == wanted) return int(i);
    return -1;
}

}  // namespace

std::shared_ptr<FolderSettingsViewController> FolderSettingsViewController::create(Path folder) {
    auto screen = ViewController::make<FolderSettingsViewController>();
    screen->folder_ = std::move(folder);
    screen->title = "Folder Settings";
    screen->settings_ = FolderSettings::settingsOfFolder(screen->folder_);
    screen->selected_ = screen->settings_;
    std::vector<Path> drawings;
    for (auto& entry : LibraryLayout::contentsOfDirectory(screen->folder_))
        if (!entry.filename().string().starts_with(".") && filePredicate(entry)) drawings.push_back(std::move(entry));
    std::sort(drawings.begin(), drawings.end(), [](const Path& a, const Path& b) {
        return compareFileNames(a.filename().string(), b.filename().string()) < 0;
    });
    for (const auto& drawing : drawings)
        screen->userDrawings_.push_back(FolderSettings::settingsWithUserDrawing(drawing.filename().string(), screen->folder_));
    screen->operations_ = std::make_unique<FolderOperations>(platform::DispatchQueue::makeSerial("folder-settings.files"),
                                                             "FolderSettingsViewController");
    return screen;
}

std::vector<FolderSettings> FolderSettingsViewController::colorSet() {
    std::vector<FolderSettings> set;
    for (int i = 1; i <= 4; ++i) set.push_back(FolderSettings::settingsWithColor(std::to_string(i)));
    for (int i = 1; i <= 8; ++i) set.push_back(FolderSettings::settingsWithPattern(std::to_string(i)));
    return set;
}

std::vector<FolderSettings> FolderSettingsViewController::drawingSet() const {
    auto set = userDrawings_;
    for (int i = 1; i <= 5; ++i) set.push_back(FolderSettings::settingsWithDrawing(std::to_string(i)));
    return set;
}

void FolderSettingsViewController::loadView() {
    auto root = platform::View::make();
    root->setBackgroundColor(style::foldersGround());
    setView(root);
}

void FolderSettingsViewController::viewDidLoad() {
    std::weak_ptr<FolderSettingsViewController> weak = self<FolderSettingsViewController>();
    heading_ = style::label(26, true, platform::ViewColor::white());
    heading_->setText(localizedValue("Folder Settings"));
    view()->addSubview(heading_);
    preview_ = platform::View::make<FolderCoverView>();
    view()->addSubview(preview_);
    titleField_ = platform::View::make<platform::TextField>();
    titleField_->setText(folderTitle(folder_));
    titleField_->setBackgroundColor(platform::ViewColor::white());
    view()->addSubview(titleField_);
    coloursLabel_ = style::label(13, true, style::secondaryText());
    coloursLabel_->setText(localizedValue("Colours and patterns"));
    drawingsLabel_ = style::label(13, true, style::secondaryText());
    drawingsLabel_->setText(localizedValue("Drawings"));
    view()->addSubview(coloursLabel_);
    view()->addSubview(drawingsLabel_);
    colours_ = platform::View::make<SettingsChoicesView>();
    drawings_ = platform::View::make<SettingsChoicesView>();
    colours_->settings = colorSet();
    drawings_->settings = drawingSet();
    for (const auto& s : colours_->settings) colours_->choices.push_back(swatch(s, folder_));
    for (const auto& s : drawings_->settings) drawings_->choices.push_back(swatch(s, folder_));
    colours_->didChoose = [weak](std::size_t i) {
        if (auto self = weak.lock()) self->select(self->colours_->settings[i]);
    };
    drawings_->didChoose = [weak](std::size_t i) {
        if (auto self = weak.lock()) self->select(self->drawings_->settings[i]);
    };
    view()->addSubview(colours_);
    view()->addSubview(drawings_);
    cancelButton_ = style::toolButton("Cancel", [weak] { if (auto s = weak.lock()) s->cancel(); });
    saveButton_ = style::toolButton("Save", [weak] { if (auto s = weak.lock()) s->validate(); });
    view()->addSubview(cancelButton_);
    view()->addSubview(saveButton_);
    updatePreview();
}

void FolderSettingsViewController::viewDidLayoutSubviews() {
    const auto b = view()->bounds();
    heading_->setFrame({24, 16, b.width() - 260, 36});
    cancelButton_->setFrame({b.width() - 220, 14, 96, 40});
    saveButton_->setFrame({b.width() - 116, 14, 96, 40});
    const double previewWidth = std::min(320.0, b.width() * 0.36);
    preview_->setFrame({24, 76, previewWidth, previewWidth * 0.753});
    titleField_->setFrame({24, preview_->frame().maxY() + 16, previewWidth, 34});
    const double x = previewWidth + 56, width = std::max(100.0, b.width() - x - 24);
    coloursLabel_->setFrame({x, 72, width, 20});
    const auto rowsFor = [&](std::size_t count) {
        const auto columns = std::max<std::size_t>(1, std::size_t((width + 14) / (72 + 14)));
        return double((count + columns - 1) / columns) * (58 + 14) + 8;
    };
    colours_->setFrame({x, 96, width, rowsFor(colours_->choices.size())});
    drawingsLabel_->setFrame({x, colours_->frame().maxY() + 8, width, 20});
    drawings_->setFrame({x, drawingsLabel_->frame().maxY() + 4, width, rowsFor(drawings_->choices.size())});
}

void FolderSettingsViewController::setTitleText(const std::string& text) {
    if (titleField_) titleField_->setText(text);
}

void FolderSettingsViewController::select(const FolderSettings& background) {
    selected_ = background;
    updatePreview();
}

void FolderSettingsViewController::updatePreview() {
    if (!preview_) return;
    auto content = FolderCoverContent::read(FolderItem::userFolder(folder_));
    content.settings = selected_;
    content.picture = swatch(selected_, folder_).picture;
    preview_->setContent(content);
    colours_->selected = indexOf(colours_->settings, selected_);
    drawings_->selected = indexOf(drawings_->settings, selected_);
    colours_->setNeedsDisplay();
    drawings_->setNeedsDisplay();
}

void FolderSettingsViewController::cancel() {
    if (done) done();
}

void FolderSettingsViewController::validate() {
    std::weak_ptr<FolderSettingsViewController> weak = self<FolderSettingsViewController>();
    const bool newBackground = !(selected_ == settings_) || selected_.backgroundType() != settings_.backgroundType();
    auto applyBackground = [weak, newBackground](const Path& folder) {
        auto self = weak.lock();
        if (!self) return;
        if (!newBackground) {
            if (self->done) self->done();
            return;
        }
        auto background = self->selected_;
        // A drawing of the folder is named relative to wherever the folder is now.
        if (background.backgroundType() == "user")
            background = FolderSettings::settingsWithUserDrawing(background.userDrawing(), folder);
        self->operations_->setFolderBackground(folder, background, [weak] {
            if (auto self = weak.lock(); self && self->done) self->done();
        });
    };
    const std::string text = titleField_ ? titleField_->text() : folderTitle(folder_);
    operations_->renameFolder(folder_, text, FolderOperationCheckExisting,
                              [weak, applyBackground](FolderRenameResult result, std::optional<Path> url) {
                                  auto self = weak.lock();
                                  if (!self) return;
                                  if (result == FolderRenameResult::NameTaken)
                                      return FolderOperationDialogs::presentError(
                                          *self, libraryError(LibraryErrorCode::FolderExists));
                                  if (result == FolderRenameResult::Done && url) self->folder_ = *url;
                                  applyBackground(self->folder_);
                              });
}

}  // namespace lumigra::library
