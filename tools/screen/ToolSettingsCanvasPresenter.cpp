#include "tools/screen/ToolSettingsCanvasPresenter.h"

#include "canvas/screen/CanvasViewController.h"
#include "tools/screen/ToolSettingsPanelPresenter.h"
#include "tools/screen/ToolSettingsViewController.h"
#include "tools/settings/StoredToolSettings.h"

namespace lumigra {

namespace {
std::shared_ptr<ToolSettings> storedSettings(CanvasViewController& screen) {
    auto bound = std::dynamic_pointer_cast<StoredToolSettings>(screen.tools().toolSettings);
    return bound ? bound->settings() : nullptr;
}
}  // namespace

ViewControllerKind ToolSettingsCanvasPresenter::childViewControllerClass() {
    return ViewControllerKind::of<ToolSettingsViewController>("ToolSettingsViewController");
}

bool ToolSettingsCanvasPresenter::presentToolSettings(CanvasViewController& screen, const std::string& style,
                                                      const std::shared_ptr<platform::View>& sourceView) {
    if (!screen.tools().areToolSettingsEditable()) return false;
    auto settings = storedSettings(screen);
    if (!settings) return false;
    auto panel = ToolSettingsViewController::toolSettingsViewControllerWithStyle(style);
    auto shared = screen.self<CanvasViewController>();
    auto presenter = CanvasChildPresenter::presenter<ToolSettingsCanvasPresenter>(
        shared, panel, {CanvasPanelKinds::toolSettings, style}, sourceView);
    std::weak_ptr<CanvasViewController> weak = shared;
    panel->dismissHandler = [weak, style](ToolSettingsViewController&) {
        if (auto s = weak.lock()) s->presenters().dismiss(CanvasPanelKinds::toolSettings, style, true);
    };
    panel->setToolSettings(settings);
    panel->loadViewIfNeeded();
    panel->populate();
    return screen.presenters().present(presenter, true);
}

void ToolSettingsCanvasPresenter::prepareToolSettings() {
    auto screen = canvasViewController();
    auto panel = std::dynamic_pointer_cast<ToolSettingsViewController>(childViewController());
    if (!screen || !panel) return;
    auto settings = storedSettings(*screen);
    if (!settings) return;
    panel->removeAllSettings();
    panel->setToolSettings(settings);
    panel->populate();
    panel->layoutSettings();
}

void ToolSettingsCanvasPresenter::addPresentedView() {
    ToolSettingsPanelPresenter::placePanel(*canvasViewController()->view(),
                                           static_cast<ToolSettingsViewController&>(*childViewController()));
}

void ToolSettingsCanvasPresenter::prepareAttributes() {
    ToolSettingsPanelPresenter::fillAttributes(*canvasViewController()->view(), *childViewController()->view(),
                                               *visibleAttributes, *hiddenAttributes);
}

void ToolSettingsCanvasPresenter::subscribe() {
    auto screen = canvasViewController();
    if (!screen) return;
    observe(CanvasToolLoader::kToolDidLoadNotification, screen.get(), [this](const platform::Notification&) {
        prepareToolSettings();
    });
}

}  // namespace lumigra
