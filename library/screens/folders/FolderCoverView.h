#pragma once

// One folder cover as the carousel, the change-folder screen and the folder settings
// draw it: a folder shape whose front shows the folder's background (a colour, a
// pattern, a built-in drawing or one of its own drawings), its title and owner on the
// front, the number of drawings it holds; the trash, the new-folder cover and the
// community cover have looks of their own; a highlight shows its own picture. The content is read from disk once
// (FolderCoverContent::read), then drawn as often as needed.

#include "library/appearance/FolderSettings.h"
#include "library/screens/folders/FolderItem.h"
#include "platform/view/core/View.h"

#include <QImage>
#include <optional>
#include <string>

namespace lumigra::library {

struct FolderCoverContent {
    FolderItem::Kind kind = FolderItem::Kind::UserFolder;
    std::string title;
    std::string owner;  // empty for this machine's folders
    FolderSettings settings;
    QImage picture;  // a drawing's thumbnail for a "user" background
    int drawingCount = 0;
    std::shared_ptr<lumigra::Highlight> highlight;  // a highlight's cover

    static FolderCoverContent read(const FolderItem& item);
    // The picture of a "user" background: the drawing's thumbnail, else the last picture
    // the appearance file kept; null when neither can be read.
    static QImage userPicture(const FolderSettings& settings);
};

class FolderCoverView : public platform::View {
public:
    void setContent(FolderCoverContent content);
    const FolderCoverContent& content() const { return content_; }
    // A cover pressed down (a tap on its way).
    void setHighlighted(bool highlighted);

    void draw(QPainter& painter, const platform::Rect& rect) override;
    // Draws a cover into any painter (transition snapshots and tests share it).
    static void drawCover(QPainter& painter, const platform::Rect& bounds, const FolderCoverContent& content,
                          bool highlighted = false);
    // Fills a cover's front with the folder's background (the sidebar's covers share it).
    static void drawBackground(QPainter& painter, const QRectF& rect, const FolderSettings& settings,
                               const QImage& userPicture);

protected:
    FolderCoverView() = default;
    void didCreate() override {
        View::didCreate();
        setDrawsContent(true);
    }
    friend class platform::View;

private:
    FolderCoverContent content_;
    bool highlighted_ = false;
};

}  // namespace lumigra::library
