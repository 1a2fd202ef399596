#pragma once

// Under each drawing of the Activities folder: the activity's title and, on the line
// below, "by" and its author, the name underlined. Clicking it opens the activity's
// link through `openLinkHook` (the app sends web addresses to the desktop's browser).

#include "platform/foundation/Hook.h"
#include "platform/view/collection/CollectionView.h"
#include "platform/view/controls/Button.h"
#include "platform/view/controls/Label.h"

#include <optional>
#include <string>

namespace lumigra::library {

class FilesLinkView : public platform::CollectionReusableView {
public:
    static constexpr const char* kKind = "FilesCollectionElementKindLink";
    static constexpr const char* kReuseIdentifier = "Link";
    static platform::Hook<void(const std::string& url)>& openLinkHook();

    void configure(const std::optional<std::string>& title, const std::optional<std::string>& author, std::string url);
    const std::string& url() const { return url_; }
    const std::shared_ptr<platform::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<platform::Button>& authorButton() const { return authorButton_; }

    void prepareForReuse() override;
    void layoutSubviews() override;

protected:
    friend class platform::View;
    void didCreate() override;

private:
    std::shared_ptr<platform::Label> titleLabel_;
    std::shared_ptr<platform::Button> authorButton_;
    std::string url_;
};

}  // namespace lumigra::library
