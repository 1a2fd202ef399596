#pragma once

// The new-drawing tile: the paper the next drawing gets (its colour and grain) with a
// plus, "New drawing" under it on wide screens
// (a full-width row on compact ones), and a paper-settings button that runs
// `settingsHandler`.

#include "library/screens/files/FileCreator.h"
#include "ui/layouts/GridLayout.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/view/controls/Button.h"
#include "platform/view/controls/ImageView.h"
#include "platform/view/controls/Label.h"

#include <functional>

namespace lumigra::library {

class FileCreatorCell : public AnimatedCollectionViewCell {
public:
    static constexpr const char* kReuseIdentifier = "FileCreator";

    void setCompact(bool compact);
    std::function<void()> settingsHandler;
    const std::shared_ptr<platform::Button>& settingsButton() const { return settingsButton_; }
    const std::shared_ptr<platform::Label>& captionLabel() const { return captionLabel_; }
    const std::shared_ptr<platform::View>& paperView() const { return paper_; }
    void setPaperImage(const platform::ViewImage& image);
    const std::shared_ptr<platform::ImageView>& paperImageView() const { return paperImage_; }
    const std::shared_ptr<FileCreator>& binding() const { return binding_; }
    void setHighlighted(bool highlighted) override;
    void layoutSubviews() override;

protected:
    friend class platform::View;
    void didCreate() override;

private:
    void readTexts();
    std::shared_ptr<platform::View> paper_;
    std::shared_ptr<platform::ImageView> paperImage_;
    std::shared_ptr<platform::Label> plusLabel_, captionLabel_;
    std::shared_ptr<platform::Button> settingsButton_;
    std::shared_ptr<FileCreator> binding_;
    bool compact_ = false;
    platform::NotificationObserver languageObserver_;
};

}  // namespace lumigra::library
