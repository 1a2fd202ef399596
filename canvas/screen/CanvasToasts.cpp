// Short feedback over the drawing (undone, redone, copied, nothing to undo): the
// toolkit's toast, which leaves the canvas usable and fades by itself.

#include "canvas/screen/CanvasViewController.h"

#include "platform/foundation/Log.h"
#include "ui/graphics/AssetImages.h"
#include "ui/screens/ViewControllerUtils.h"
#include "ui/screens/toast/ToastViewController.h"

namespace lumigra {

void CanvasViewController::showToast(const std::string& title, const std::string& imageName) {
    platform::logInfo("toast: " + title);
    if (!isViewLoaded() || !view()->window()) return;
    std::optional<platform::ViewImage> image;
    if (!imageName.empty())
        if (auto found = assetImageNamed(imageName); !found.isNull()) image = std::move(found);
    auto toast = ToastViewController::toastViewControllerWithTitle(title, std::nullopt, std::move(image));
    ViewControllerUtils::useDefaultPresentation(*toast);
    ViewControllerUtils::presentViewController(*this, toast, false, {});
}

}  // namespace lumigra
