#pragma once

// One folder cover as the carousel, the change-folder screen and the folder settings
// draw it: a folder shape whose front shows the folder's background (a colour, a
// pattern, a built-in drawing or one of its own drawings), its title and owner on the
// front, the number of drawings it holds; the trash, the new-folder cover and the
// community cover have looks of their own; a highlight shows its own picture. The content is read from disk once
// (FolderCoverContent::read), then drawn as often as needed.
//
// The cover also carries its small buttons (settings, cloud, help, menu) and a tap on
// its title. Each runs a handler the screen sets; a cover without handlers (the
// change-folder screen, the settings preview, transition copies) shows no buttons, and a
// cover reused for another folder is configured afresh, so it keeps no handler of the
// folder it showed before.

#include "library/appearance/FolderSettings.h"
#include "library/screens/folders/FolderItem.h"
#include "platform/view/controls/Button.h"
#include "platform/view/core/View.h"
#include "platform/view/input/GestureRecognizer.h"
#include "ui/graphics/Drawable.h"

#include <filesystem>
#include <QImage>
#include <functional>
#include <optional>
#include <string>

namespace lumigra::library {

struct FolderCoverContent {
    FolderItem::Kind kind = FolderItem::Kind::UserFolder;
    std::string title;
    std::string owner;  // the machine the folder belongs to (empty when the name has none)
    FolderSettings settings;
    // The appearance file the settings came from and when it was last written (none: no
    // file), so a change heard later rebuilds the cover only when the file changed.
    using SettingsStamp = std::pair<Path, std::filesystem::file_time_type>;
    std::optional<SettingsStamp> settingsStamp;
    QImage picture;  // a drawing's thumbnail for a "user" background
    // When that drawing was last written (none: no drawing, or none on disk), so an edit
    // of the drawing reaches a cover kept from before.
    std::optional<std::filesystem::file_time_type> pictureStamp;
    int drawingCount = 0;
    std::shared_ptr<lumigra::Highlight> highlight;  // a highlight's cover
    // Title and owner text, as the owner rule of the cover chose it.
    QColor textColour = Qt::white;
    // The community cover's spaced-out capitals.
    std::optional<FolderItemAttributedTitle> attributedTitle;
    // What the carousel shows behind a special cover (the learning pages and the
    // activities have pictures of their own).
    std::optional<Drawable> itemBackground;

    static FolderCoverContent read(const FolderItem& item);
    // Whether what this content read from disk for `item` still holds: the appearance
    // file's stamp and the number of drawings (a cover kept when the screen comes back
    // is checked with this instead of being read and drawn again).
    bool isCurrent(const FolderItem& item) const;
    static int drawingCountOfFolder(const Path& folder);
    static std::optional<std::filesystem::file_time_type> pictureStampOf(const FolderSettings& settings);
    // The folder's appearance file and its date as they now lie on disk.
    static std::optional<SettingsStamp> settingsStampOfFolder(const Path& folder);
    // The picture of a "user" background: the drawing's thumbnail, else the last picture
    // the appearance file kept; null when neither can be read.
    static QImage userPicture(const FolderSettings& settings);
    // What the front of the cover shows, as one value: the screen behind the carousel
    // fades between these, and the buttons take its contrasting colour.
    Drawable backgroundDrawable() const;
};

// The cover's lengths at a ratio of its design: the ratio is applied to the design
// values each time, so scaling twice never compounds.
struct FolderCoverMetrics {
    double cornerRadius, titleSize, ownerSize, buttonSide, buttonMargin, buttonSpacing;
    // Wide covers are designed 749 points wide, narrow (one below the other) 302.
    static double designWidth(bool narrow) { return narrow ? 302 : 749; }
    static FolderCoverMetrics design(bool narrow);
    FolderCoverMetrics scaled(double ratio) const;
};

class FolderCoverView : public platform::View {
public:
    void setContent(FolderCoverContent content);
    const FolderCoverContent& content() const { return content_; }
    // A cover pressed down (a tap on its way).
    void setHighlighted(bool highlighted);
    bool isHighlighted() const { return highlighted_; }
    // Told when a press starts or ends (the carousel moves a pressed cover down).
    std::function<void(FolderCoverView&)> highlightDidChange;

    // Handlers: each set handler shows its button (or listens to the title), a cleared
    // one hides it again and its button takes no touches.
    void setSettingsHandler(std::function<void()> handler);
    void setCloudHandler(std::function<void()> handler);
    void setHelpHandler(std::function<void()> handler);
    void setTrashHandler(std::function<void()> handler) { trashHandler_ = std::move(handler); }
    void setTitleLabelTapHandler(std::function<void()> handler) { titleTapHandler_ = std::move(handler); }
    void clearHandlers();
    bool hasTitleLabelTapHandler() const { return bool(titleTapHandler_); }
    // The cloud badge ("lm20.cloud.sync.on" or "lm20.cloud.sync"); none hides the button.
    void setCloudImageName(std::optional<std::string> name);
    const std::optional<std::string>& cloudImageName() const { return cloudImageName_; }

    // What the buttons and gestures do (the buttons call them; so may tests).
    void settings();
    void cloud();
    void help();
    void titleLabelTap();
    // Runs the trash handler once its gesture is recognised, never on the way.
    void trash(platform::GestureState state);

    // Title and owner colours: this machine's folders take `ownerTextColor`, the
    // others' `textColor`. The colours reach the text when the owner is next set.
    void setTextColor(QColor colour) { textColor_ = colour; }
    void setOwnerTextColor(QColor colour) { ownerTextColor_ = colour; }
    void setOwner(const std::string& owner);

    // The menu button (the sidebar's covers have one in use): with it, the cloud
    // button gives up its place at the top and sits below the menu button.
    void setHasMenuButton(bool hasMenuButton);
    bool hasMenuButton() const { return hasMenuButton_; }
    void setMenuButtonHidden(bool hidden);
    bool isMenuButtonHidden() const;

    // Scales corner, fonts and the buttons' places from the design values.
    void layoutWithRatio(double ratio);
    const FolderCoverMetrics& metrics() const { return metrics_; }
    // Where the title is written, in the cover's coordinates.
    platform::Rect titleFrame() const;
    // Whether a tap at the point (cover coordinates) is the cover's own: on a button in
    // use, on the title while it takes taps. The carousel leaves those taps alone.
    bool takesTapAt(platform::Point point) const;

    // A detached copy showing the same (transitions fly these): content, colours and
    // the cloud badge, without handlers.
    std::shared_ptr<FolderCoverView> copy() const;

    std::shared_ptr<platform::Button> settingsButton, cloudButton, helpButton, menuButton;
    // Where the new-folder cover draws its plus: shown on that cover only, so a help
    // bubble can point at it.
    std::shared_ptr<platform::View> plusIconView;

    void layoutSubviews() override;
    void touchesBegan(const platform::TouchSet& touches, const platform::Event& event) override;
    void touchesEnded(const platform::TouchSet& touches, const platform::Event& event) override;
    void touchesCancelled(const platform::TouchSet& touches, const platform::Event& event) override;
    void draw(QPainter& painter, const platform::Rect& rect) override;
    // Draws a cover into any painter (transition snapshots and tests share it).
    static void drawCover(QPainter& painter, const platform::Rect& bounds, const FolderCoverContent& content,
                          bool highlighted = false, std::optional<FolderCoverMetrics> metrics = std::nullopt);
    // Fills a cover's front with the folder's background (the sidebar's covers share it).
    static void drawBackground(QPainter& painter, const QRectF& rect, const FolderSettings& settings,
                               const QImage& userPicture);

protected:
    FolderCoverView() = default;
    void didCreate() override;
    friend class platform::View;

private:
    // The tint stands out on the content's background, so only new content asks for it
    // again (it draws the background to read its colour); a new size or cloud badge
    // only needs the glyphs in the tint already found.
    void tintButtons();
    void setButtonGlyphs();
    bool isNarrow() const;

    FolderCoverContent content_;
    bool highlighted_ = false;
    std::function<void()> settingsHandler_, cloudHandler_, helpHandler_, trashHandler_, titleTapHandler_;
    std::optional<std::string> cloudImageName_;
    QColor textColor_ = Qt::white, ownerTextColor_ = Qt::white;
    bool hasMenuButton_ = false;
    bool menuButtonHidden_ = true;
    FolderCoverMetrics metrics_{};
    std::optional<double> ratio_;
    platform::ViewColor tint_ = platform::ViewColor::white();
};

}  // namespace lumigra::library
