#pragma once

// One drawing of the change-folder screen's heap: its thumbnail fitted into the view,
// on white paper with a thin border and a soft shadow, so tilted tiles read as a pile.

#include "platform/view/core/View.h"

#include <QImage>

namespace lumigra::library {

class HeapTileView : public platform::View {
public:
    const QImage& thumbnail() const { return thumbnail_; }
    void setThumbnail(QImage thumbnail);
    void draw(QPainter& painter, const platform::Rect& rect) override;

protected:
    HeapTileView() = default;
    void didCreate() override;
    friend class platform::View;

private:
    QImage thumbnail_;
};

}  // namespace lumigra::library
