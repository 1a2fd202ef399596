#pragma once

// One background choice of the folder settings screen: a small cover showing the
// background, with a check mark while it is the chosen one; pressed, it darkens.

#include "library/screens/folders/FolderCoverView.h"
#include "platform/view/collection/CollectionView.h"

namespace lumigra::library {

class FolderSettingsCell : public platform::CollectionViewCell {
public:
    static constexpr const char* kReuseIdentifier = "Selectable";

    const FolderCoverContent& choice() const { return choice_; }
    void setChoice(FolderCoverContent choice);
    void setSelected(bool selected) override;
    void setHighlighted(bool highlighted) override;
    void draw(QPainter& painter, const platform::Rect& rect) override;

protected:
    FolderSettingsCell() = default;
    void didCreate() override;
    friend class platform::View;

private:
    FolderCoverContent choice_;
};

}  // namespace lumigra::library
