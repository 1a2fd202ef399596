#include "canvas/screen/CanvasMenus.h"

#include "app/preferences/screens/SettingsViewController.h"

#include "canvas/screen/CanvasMenuItems.h"
#include "canvas/screen/CanvasViewController.h"
#include "documents/Document.h"
#include "documents/DocumentTypes.h"
#include "platform/pasteboard/Pasteboard.h"
#include "platform/share/TypeIdentifiers.h"
#include "platform/view/controls/SystemSymbols.h"
#include "platform/view/share/DocumentPickerViewController.h"
#include "ui/screens/ViewControllerUtils.h"

#include <cstdlib>

namespace lumigra {

using platform::Menu;
using platform::MenuAction;
using platform::Value;

namespace {

std::string lastOpenedDocumentName() {
    auto url = Document::lastOpenedDocumentURL();
    return url ? url->filename().string() : std::string();
}

}  // namespace

std::vector<CanvasMenuItem> canvasMenuItems(CanvasViewController& screen) {
    auto& menus = screen.menus();
    const bool recording = screen.chrome().isRecording && screen.chrome().isRecording();
    std::vector<CanvasMenuItem> items;
    items.push_back({"help", "Help", menus.helpMenu(), {}});
    items.push_back({"export", "Export", menus.exportMenu(), {}});
    items.push_back({"import", "Import", menus.importMenu(), {}});
    items.push_back({"preferences", "Preferences", nullptr, [](CanvasViewController& screen) { presentSettingsWithSubpanel(screen, "preferences"); }});
    // The share sheet is the bar's; the menu offers the same files through Export.
    items.push_back({"share", "Share", nullptr,
                     [](CanvasViewController& screen) { screen.exports().presentShareActivities(); }, false, true});
    items.push_back({"record", recording ? "Stop Recording" : "Start recording", nullptr,
                     [recording](CanvasViewController& screen) {
                         if (recording && screen.stopRecording) screen.stopRecording();
                         if (!recording && screen.startRecording) screen.startRecording();
                     }});
    return items;
}

std::shared_ptr<Menu> CanvasMenus::menu() {
    auto menu = std::make_shared<Menu>();
    std::weak_ptr<CanvasViewController> weak = screen_.self<CanvasViewController>();
    for (auto& item : canvasMenuItems(screen_)) {
        if (!item.inMenu) continue;
        MenuAction row;
        row.title = item.title;
        if (item.submenu) {
            row.image = item.submenu->image;
            row.submenu = std::move(item.submenu);
        } else {
            row.handler = [weak, perform = std::move(item.perform)] {
                if (auto screen = weak.lock()) perform(*screen);
            };
        }
        menu->children.push_back(std::move(row));
    }
    return menu;
}

std::shared_ptr<Menu> CanvasMenus::helpMenu() {
    auto menu = std::make_shared<Menu>();
    menu->title = "Help";
    menu->image = platform::systemSymbolImage("questionmark");
    std::weak_ptr<CanvasViewController> weak = screen_.self<CanvasViewController>();
    auto row = [weak](const std::string& title, const std::string& helpType, const std::string& group) {
        return MenuAction{title, [weak, helpType, group] {
                              auto screen = weak.lock();
                              if (!screen) return;
                              screen->presenters().dismiss(CanvasPanelKinds::compactPanel, {}, true);
                              screen->feedback().presentHelpGroup(group);
                              // Help is counted as help, not as an import.
                              screen->feedback().sendEvent("ce_help_in_document",
                                                           {{"cp_project_id", Value(lastOpenedDocumentName())},
                                                            {"cp_trigger", Value("3_dots_menu")},
                                                            {"cp_help_type", Value(helpType)}});
                          }};
    };
    menu->children.push_back(row("Onboarding", "onboarding", "canvas.menu"));
    menu->children.push_back(row("Online Help", "online", "online-help"));
    return menu;
}

std::shared_ptr<Menu> CanvasMenus::exportMenu() {
    auto menu = std::make_shared<Menu>();
    menu->title = "Export";
    std::weak_ptr<CanvasViewController> weak = screen_.self<CanvasViewController>();
    for (const auto& [title, type] : screen_.exports().menuRows())
        menu->children.push_back({title, [weak, type] {
                                      if (auto screen = weak.lock()) screen->exports().exportWithActivityType(type);
                                  }});
    return menu;
}

std::shared_ptr<Menu> CanvasMenus::importMenu() {
    auto menu = std::make_shared<Menu>();
    menu->title = "Import";
    std::weak_ptr<CanvasViewController> weak = screen_.self<CanvasViewController>();
    auto sent = [](CanvasViewController& screen, const char* type) {
        screen.feedback().sendEvent("ce_import_in_document", {{"cp_import_type", Value(type)}});
    };
    menu->children.push_back({"Files", [weak, sent] {
                                  if (auto screen = weak.lock()) {
                                      screen->menus().pickImageFromDocuments();
                                      sent(*screen, "file");
                                  }
                              }});
    if (screen_.imports().canPaste())
        menu->children.push_back({"Paste", [weak, sent] {
                                      if (auto screen = weak.lock()) {
                                          screen->imports().paste();
                                          sent(*screen, "pasteboard");
                                      }
                                  }});
    return menu;
}

void CanvasMenus::attachMenu() {
    auto button = screen_.chrome().menuButton;
    if (!button) return;
    button->menu = menu();
    button->showsMenuAsPrimaryAction = true;
}

void CanvasMenus::pickImageFromDocuments() {
    auto document = screen_.document();
    const char* user = std::getenv("HOME");
    const std::filesystem::path home = user && *user ? std::filesystem::path(user)
                                       : document   ? document->fileURL().parent_path()
                                                    : std::filesystem::current_path();
    auto picker = platform::DocumentPickerViewController::forOpeningContentTypes({kImageType, kPSDType}, home);
    std::weak_ptr<CanvasViewController> weak = screen_.self<CanvasViewController>();
    picker->didPickDocumentsAtURLs = [weak](platform::DocumentPickerViewController&,
                                            const std::vector<std::filesystem::path>& urls) {
        auto screen = weak.lock();
        if (!screen || urls.empty()) return;
        screen->imports().imagePickerDidSelectImage(std::nullopt, urls.front());
    };
    ViewControllerUtils::presentViewController(screen_, picker, true, {});
}

}  // namespace lumigra
