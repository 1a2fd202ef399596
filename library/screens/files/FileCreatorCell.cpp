/*
 * Builds the new-drawing tile and lays it out in one of two forms: a picture with a caption strip
 * below it, or a full-width row. didCreate makes the views, ties them to the FileCreator binding
 * and fills the texts, which are read again when the language changes. setCompact stores the form
 * and asks for layout, and layoutSubviews then places everything from the bounds. A press goes to
 * the base class, the binding and the paper together.
 */
#include "library/screens/files/FileCreatorCell.h"

#include "library/screens/files/FilesLayout.h"
#include "ui/foundation/LanguageChange.h"
#include "ui/foundation/Localization.h"

namespace lumigra::library {

using platform::Rect;
using platform::ViewColor;

void FileCreatorCell::didCreate() {
    AnimatedCollectionViewCell::didCreate();
    paper_ = platform::View::make<platform::View>();
    paper_->setBackgroundColor(ViewColor::white());
    paper_->layer()->setBorderWidth(1);
    paper_->layer()->setBorderColor(ViewColor::gray(0.75));
    paper_->layer()->setCornerRadius(4);
    // Aspect fill can make the picture larger than the paper, so the paper cuts it off at its
    // rounded corners.
    paper_->setClipsToBounds(true);
    paperImage_ = platform::View::make<platform::ImageView>();
    paperImage_->contentMode = platform::ContentMode::ScaleAspectFill;
    paper_->addSubview(paperImage_);
    plusLabel_ = platform::View::make<platform::Label>();
    plusLabel_->setText(std::string("+"));
    plusLabel_->setFont(platform::systemFont(44));
    plusLabel_->setTextColor(ViewColor::rgb(52, 120, 246));
    plusLabel_->textAlignment = platform::TextAlignment::Center;
    captionLabel_ = platform::View::make<platform::Label>();
    captionLabel_->setFont(platform::systemFont(12));
    captionLabel_->setTextColor(ViewColor::gray(0.25));
    captionLabel_->textAlignment = platform::TextAlignment::Center;
    settingsButton_ = platform::Button::create(platform::ButtonType::System);
    // The handler is looked up when the button is pressed, so settingsHandler may be set or
    // replaced after creation, and a press without one does nothing.
    settingsButton_->addAction([this](platform::Control&) { if (settingsHandler) settingsHandler(); },
                               platform::ControlEventTouchUpInside);
    // The paper goes in first so that the other views lie above it; in the compact form it fills
    // the whole row behind them.
    for (const auto& view : std::initializer_list<std::shared_ptr<platform::View>>{paper_, plusLabel_, captionLabel_,
                                                                                  settingsButton_})
        contentView()->addSubview(view);
    // setHighlighted uses the binding without a check, so it has to be made here, before the cell
    // can be pressed.
    binding_ = FileCreator::fileCreator();
    binding_->setView(contentView());
    binding_->imageView = paperImage_;
    readTexts();
    std::weak_ptr<FileCreatorCell> weak = self<FileCreatorCell>();
    languageObserver_ = observeLanguageChange([weak] {
        if (auto cell = weak.lock()) cell->readTexts();
    });
}

void FileCreatorCell::readTexts() {
    captionLabel_->setText(localizedValue("New drawing"));
    settingsButton_->setTitle(localizedValue("Paper\u2026"), platform::ControlStateNormal);
}

void FileCreatorCell::setCompact(bool compact) {
    compact_ = compact;
    captionLabel_->textAlignment = compact ? platform::TextAlignment::Left : platform::TextAlignment::Center;
    plusLabel_->setFont(platform::systemFont(compact ? 28 : 44));
    setNeedsLayout();
}

void FileCreatorCell::layoutSubviews() {
    AnimatedCollectionViewCell::layoutSubviews();
    const auto b = bounds();
    contentView()->setFrame(b);
    if (compact_) {
        paper_->setFrame(b);
        paperImage_->setFrame(Rect(0, 0, b.size.width, b.size.height));
        // A row 400 wide gives the plus 0 to 50, the caption 50 to 300 and the button 310 to 390.
        plusLabel_->setFrame(Rect(0, 0, 50, b.size.height));
        captionLabel_->setFrame(Rect(50, 0, b.size.width - 150, b.size.height));
        settingsButton_->setFrame(Rect(b.size.width - 90, 0, 80, b.size.height));
        return;
    }
    // A cell shorter than the caption strip gets a picture of height 0, not a negative one.
    const Rect picture(0, 0, b.size.width, std::max(0.0, b.size.height - FilesLayout::kCaptionHeight));
    paper_->setFrame(picture);
    // The picture is a subview of the paper, so its frame starts at the paper's own corner.
    paperImage_->setFrame(Rect(0, 0, picture.size.width, picture.size.height));
    plusLabel_->setFrame(picture);
    captionLabel_->setFrame(Rect(0, b.size.height - FilesLayout::kCaptionHeight + 4, b.size.width,
                                 FilesLayout::kCaptionHeight - 4));
    // The button sits 6 points from the picture's right edge and 4 from its bottom.
    settingsButton_->setFrame(Rect(picture.maxX() - 76, picture.maxY() - 32, 70, 28));
}

void FileCreatorCell::setPaperImage(const platform::ViewImage& image) { paperImage_->setImage(image); }

void FileCreatorCell::setHighlighted(bool highlighted) {
    AnimatedCollectionViewCell::setHighlighted(highlighted);
    binding_->setHighlighted(highlighted);
    paper_->setBackgroundColor(highlighted ? ViewColor::gray(0.9) : ViewColor::white());
    // The picture covers the paper, so it is made slightly transparent to let the grey behind show
    // through.
    paperImage_->setAlpha(highlighted ? 0.8 : 1);
}

}  // namespace lumigra::library
