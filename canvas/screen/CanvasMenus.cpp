/*
 * Builds the drawing screen's command table, turns it into menu rows, and opens the panels and
 * file pickers behind them. canvasMenuItems asks the screen's CanvasMenus for the submenus; menu()
 * wraps the entries meant for the pull-down, and attachMenu hangs the result on the button. Row
 * handlers hold the screen weakly and lock it when chosen, so a row that outlives the screen does
 * nothing. Rows and titles are fixed when a menu is built and change only with the next build.
 * Option panels go through presentAsPopover, and picked files go through pickImageIn to the
 * screen's imports.
 */
#include "canvas/screen/CanvasMenus.h"

#include "canvas/layerspanel/PaperPanels.h"

#include "app/preferences/screens/SettingsEntry.h"
#include "app/preferences/screens/SmoothingPreferencesViewController.h"
#include "app/info/ExternalLinks.h"
#include "app/stylus/StylusesManager.h"
#include "ui/optionpanel/OptionPanelViewController.h"
#include "platform/view/alerts/AlertPresentation.h"

#include "canvas/screen/CanvasAnalytics.h"
#include "canvas/screen/CanvasImportOptions.h"
#include "canvas/screen/CanvasMenuItems.h"
#include "canvas/screen/CanvasViewController.h"
#include "documents/Document.h"
#include "documents/DocumentTypes.h"
#include "platform/pasteboard/Pasteboard.h"
#include "platform/photos/PhotoAlbum.h"
#include "platform/share/TypeIdentifiers.h"
#include "platform/view/controls/SystemSymbols.h"
#include "platform/view/share/DocumentPickerViewController.h"
#include "ui/screens/ViewControllerUtils.h"
#include "ui/foundation/Localization.h"

#include <cstdlib>

namespace lumigra {

using platform::Menu;
using platform::MenuAction;
using platform::Value;

namespace {

// The online help of the app, a setting of the build.
const char* const kOnlineHelpAddress = "https://lumigra.org/help";

}  // namespace

// Each entry carries either a submenu or a perform function, and the other stays empty. Code that
// reads the table must test submenu first, because calling an empty perform would throw.
std::vector<CanvasMenuItem> canvasMenuItems(CanvasViewController& screen) {
    auto& menus = screen.menus();
    // The chrome's isRecording is a callback that may be unset, so it is tested before the call;
    // unset counts as not recording.
    const bool recording = screen.chrome().isRecording && screen.chrome().isRecording();
    std::vector<CanvasMenuItem> items;
    items.push_back({"help", "Help", menus.helpMenu(), {}});
    items.push_back({"export", "Export", menus.exportMenu(), {}});
    items.push_back({"import", "Import", menus.importMenu(), {}});
    items.push_back({"preferences", "Preferences", nullptr, [](CanvasViewController& screen) {
                         presentSettingsWithSubpanel(screen, "preferences", {screen.canvasView()});
                     }});
    // The share sheet is the bar's; the menu offers the same files through Export.
    items.push_back({"share", "Share", nullptr,
                     [](CanvasViewController& screen) { screen.exports().presentShareActivities(); }, false, true});
    // The title and the action use the same captured flag, so a row does what it says even if the
    // recorder has changed since: a "Stop Recording" row can only stop, never start.
    items.push_back({"record", recording ? "Stop Recording" : "Start recording", nullptr,
                     [recording](CanvasViewController& screen) {
                         if (recording && screen.stopRecording) screen.stopRecording();
                         if (!recording && screen.startRecording) screen.startRecording();
                     }});
    return items;
}

// Titles stay unlocalized in the table and are localized here, as each row is made.
std::shared_ptr<Menu> CanvasMenus::menu() {
    auto menu = std::make_shared<Menu>();
    std::weak_ptr<CanvasViewController> weak = screen_.self<CanvasViewController>();
    for (auto& item : canvasMenuItems(screen_)) {
        if (!item.inMenu) continue;
        MenuAction row;
        row.title = localizedValue(item.title);
        if (item.submenu) {
            // The image must be read before the next line, which moves the submenu out of the item
            // and leaves its pointer null.
            row.image = item.submenu->image;
            row.submenu = std::move(item.submenu);
        } else {
            // perform is moved into the handler because the table is a temporary that ends with
            // this loop, while the row lives on in the menu.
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
    menu->title = localizedValue("Help");
    menu->image = platform::systemSymbolImage("questionmark");
    std::weak_ptr<CanvasViewController> weak = screen_.self<CanvasViewController>();
    // Makes one help row. Its handler first closes the compact panel, so the help does not open
    // along with it, then runs show and reports the help type. A new row only needs a title, a
    // type for the records and a show function.
    auto row = [weak](const std::string& title, const std::string& helpType, std::function<void(CanvasViewController&)> show) {
        return MenuAction{localizedValue(title), [weak, helpType, show] {
                              auto screen = weak.lock();
                              if (!screen) return;
                              screen->presenters().dismiss(CanvasPanelKinds::compactPanel, {}, true);
                              show(*screen);
                              // The usage records count help under the import event's name.
                              screen->feedback().sendEvent("ce_import_in_document",
                                                           CanvasAnalytics::withProject({{"cp_trigger", Value("3_dots_menu")},
                                                                                         {"cp_help_type", Value(helpType)}}));
                          }};
    };
    menu->children.push_back(
        row("Onboarding", "onboarding", [](CanvasViewController& screen) { screen.feedback().presentHelpGroup("canvas.menu"); }));
    // The online pages open in the desktop's browser, handed over as an address only.
    menu->children.push_back(row("Online Help", "online", [](CanvasViewController&) { ExternalLinks::open(kOnlineHelpAddress); }));
    return menu;
}

// The rows come from the exporter's list at the time of the build. Each handler copies its
// activity type, since it runs long after the loop variable is gone.
std::shared_ptr<Menu> CanvasMenus::exportMenu() {
    auto menu = std::make_shared<Menu>();
    menu->title = localizedValue("Export");
    std::weak_ptr<CanvasViewController> weak = screen_.self<CanvasViewController>();
    for (const auto& [title, type] : screen_.exports().menuRows())
        menu->children.push_back({localizedValue(title), [weak, type] {
                                      if (auto screen = weak.lock()) screen->exports().exportWithActivityType(type);
                                  }});
    return menu;
}

std::shared_ptr<Menu> CanvasMenus::importMenu() {
    auto menu = std::make_shared<Menu>();
    menu->title = localizedValue("Import");
    std::weak_ptr<CanvasViewController> weak = screen_.self<CanvasViewController>();
    // Captures nothing, so each handler can keep its own copy without holding on to this object or
    // the screen.
    auto sent = [](CanvasViewController& screen, const char* type) {
        screen.feedback().sendEvent("ce_import_in_document", {{"cp_import_type", Value(type)}});
    };
    menu->children.push_back({localizedValue("Files"), [weak, sent] {
                                  if (auto screen = weak.lock()) {
                                      screen->menus().pickImageFromDocuments();
                                      // Sent without waiting for the picker's answer, so the event
                                      // counts the choice of the row, including when no file is
                                      // picked afterwards.
                                      sent(*screen, "file");
                                  }
                              }});
    // Asked once, while the menu is built: a picture copied later brings no Paste row until the
    // menu is built again.
    if (screen_.imports().canPaste())
        menu->children.push_back({localizedValue("Paste"), [weak, sent] {
                                      if (auto screen = weak.lock()) {
                                          screen->imports().paste();
                                          sent(*screen, "pasteboard");
                                      }
                                  }});
    return menu;
}

// Does nothing while the chrome has no menu button. Otherwise the whole menu is replaced, which is
// how new recording and pasteboard states reach its rows.
void CanvasMenus::attachMenu() {
    auto button = screen_.chrome().menuButton;
    if (!button) return;
    button->menu = menu();
    button->showsMenuAsPrimaryAction = true;
}

// Clears the cursor help bubble and the compact panel first, so neither stays up beside what opens
// next. A current stylus leads to its settings; with none, the option panel opens.
void CanvasMenus::stylus(const std::shared_ptr<platform::View>& sourceView) {
    ViewControllerUtils::dismissHelpBubbleWithIdentifier(screen_, "canvas.cursor");
    screen_.presenters().dismiss(CanvasPanelKinds::compactPanel, {}, true);
    if (StylusesManager::sharedManager().currentStylusIdentifier()) screen_.feedback().presentInfoSubpanel("stylus");
    else presentStylusOptionsWithSourceView(sourceView);
}

std::shared_ptr<platform::ViewController> CanvasMenus::presentStylusOptionsWithSourceView(
    const std::shared_ptr<platform::View>& sourceView) {
    auto panel = OptionPanelViewController::optionPanelViewControllerWithTitle(localizedValue("Stylus"));
    std::weak_ptr<CanvasViewController> weak = screen_.self<CanvasViewController>();
    panel->addOption(Option::optionWithTitle(localizedValue("Connect"), std::nullopt, [weak](Option&) {
        auto& styluses = StylusesManager::sharedManager();
        // With "apple" preferred, connecting only makes it the current stylus. Any other
        // preference, or none, opens the stylus settings instead, which needs the screen to be
        // alive.
        if (styluses.preferredStylusIdentifier() == std::optional<std::string>("apple")) {
            styluses.setCurrentStylusIdentifier(std::string("apple"));
        } else if (auto screen = weak.lock()) {
            screen->feedback().presentInfoSubpanel("stylus");
        }
    }));
    panel->addOption(Option::optionWithTitle(localizedValue("Hide"), std::nullopt, [weak](Option&) {
        StylusesManager::sharedManager().setPreferredStylusIdentifier("");
        // The stylus button goes from the dock at once.
        if (auto screen = weak.lock()) screen->chrome().updateDockOptions();
    }));
    // The stylus button stays lit while its panel hangs from it.
    auto button = screen_.chrome().stylusButton;
    // Both may be null; presentAsPopover then centres the panel.
    const std::shared_ptr<platform::View> source = sourceView ? sourceView : button;
    panel->dismissalHandler = [weak](OptionPanelViewController& shown) {
        auto screen = weak.lock();
        // Only the panel currently remembered may clear the state. If a second panel was opened
        // before the first reported its dismissal, the first one's late call stops here and leaves
        // the new panel remembered and the button lit.
        if (!screen || screen->menus().stylusPanel_.lock().get() != &shown) return;
        screen->menus().stylusPanel_.reset();
        if (auto b = screen->chrome().stylusButton) b->setHighlighted(false);
    };
    // It is the stylus button that lights up, even when the panel hangs from another source view.
    // The panel is remembered before it is presented, so that the dismissal handler can recognise
    // it.
    if (button) button->setHighlighted(true);
    stylusPanel_ = panel;
    presentAsPopover(panel, source);
    return panel;
}

// Pure geometry. In a 1000 by 700 container, a 300 by 200 panel under a button spanning x 950 to
// 990 and y 10 to 50 would start at x 820, but is pulled back to 692 to keep the margin; y is 58.
// For a button spanning y 640 to 680, 688 + 200 passes the limit of 692, so the panel goes above,
// at 640 - 8 - 200 = 432.
platform::Rect CanvasMenus::popoverFrame(platform::Rect source, platform::Size preferred, platform::Size container) {
    constexpr double kGap = 8, kMargin = 8;
    // A panel too large for the container is shrunk, not moved out of view: 300 wide in a 200 wide
    // container becomes 184, with 8 left on each side.
    const double width = std::min(preferred.width, container.width - 2 * kMargin);
    const double height = std::min(preferred.height, container.height - 2 * kMargin);
    double x = source.midX() - width / 2;
    // std::clamp needs its lower bound not to exceed the upper one; the inner max guarantees that
    // when the panel fills the container and both limits meet at the margin.
    x = std::clamp(x, kMargin, std::max(kMargin, container.width - kMargin - width));
    const double below = source.maxY() + kGap;
    double y = below + height <= container.height - kMargin ? below : source.minY() - kGap - height;
    y = std::clamp(y, kMargin, std::max(kMargin, container.height - kMargin - height));
    return platform::Rect(x, y, width, height);
}

std::shared_ptr<platform::ViewController> CanvasMenus::presentSmoothingPreferences(const std::shared_ptr<platform::View>& sourceView) {
    auto panel = SmoothingPreferencesViewController::preferencesViewController();
    presentAsPopover(panel, sourceView);
    return panel;
}

// Shared by the stylus, smoothing and import panels. The source is held weakly, so an open popover
// does not keep a removed control alive.
void CanvasMenus::presentAsPopover(const std::shared_ptr<platform::ViewController>& panel,
                                   const std::shared_ptr<platform::View>& sourceView) {
    std::weak_ptr<platform::View> weakSource = sourceView;
    // Presentations hold their delegate weakly: this one lives here until the next.
    popoverDelegate_ = std::make_shared<platform::FadingTransitioningDelegate>(
        [weakSource](platform::AlertPresentationController& pc, const std::shared_ptr<platform::ViewController>& presented) {
            // No dimming, so the canvas stays fully visible around the panel.
            pc.dimmingAlpha = 0;
            // An option panel measures itself for its own delegate, replaced here: without
            // this it would be placed with no size at all.
            if (auto options = std::dynamic_pointer_cast<OptionPanelViewController>(presented))
                options->preferredContentSize = options->preferredContentSizeForPresentation();
            platform::FadingTransitioningDelegate::dismissOnTapOutside(pc, presented);
            // The container covers the window: the control's frame in the window places it;
            // without a control the panel stands in the middle.
            pc.placement = [weakSource](platform::Size container, platform::Size preferred) {
                // Looked up when the placement is computed, not when the panel is made. A control
                // that is gone by then, or no longer in a window, has no usable frame, and the
                // panel is centred.
                auto source = weakSource.lock();
                if (!source || !source->window())
                    return platform::Rect((container.width - preferred.width) / 2, (container.height - preferred.height) / 2,
                                          preferred.width, preferred.height);
                return popoverFrame(source->convertRectTo(source->bounds(), nullptr), preferred, container);
            };
        });
    // Set before presenting, because the presentation takes its placement from this delegate. It
    // replaces any delegate the panel came with.
    panel->transitioningDelegate = popoverDelegate_;
    ViewControllerUtils::presentViewController(screen_, panel, true, {});
}

std::shared_ptr<OptionPanelViewController> CanvasMenus::presentImportOptionsWithSourceView(
    const std::shared_ptr<platform::View>& sourceView) {
    auto panel = CanvasImportOptions::panel(screen_);
    presentAsPopover(panel, sourceView);
    return panel;
}

// Returns true only when an editor is presented. The empty check guards layers()[0], the layer the
// editor is opened for.
bool CanvasMenus::presentPaperColorChooser() {
    auto document = screen_.document();
    if (!document || document->layers().empty()) return false;
    auto editor = PaperPanels::colorEditorHook()(document->layers()[0], false, {});
    if (!editor) return false;
    ViewControllerUtils::presentViewController(screen_, editor, true, {});
    return true;
}

// confirm asks for nothing further. The others wait for the canvas, and the callback uses the
// screen it is handed rather than this object, so it captures only the action.
void CanvasMenus::performPaperSettingsAction(PaperSettingsAction action) {
    if (action == PaperSettingsAction::confirm) return;
    screen_.performWhenCanvasIsReady([action](CanvasViewController& screen) {
        if (action == PaperSettingsAction::importPhoto) screen.menus().presentImportOptionsWithSourceView(nullptr);
        else screen.menus().presentPaperColorChooser();
    });
}

void CanvasMenus::pickImageFromDocuments() {
    auto document = screen_.document();
    const char* user = std::getenv("HOME");
    // An unset or empty HOME falls back to the drawing's folder, and without a drawing to the
    // current directory.
    pickImageIn(user && *user ? std::filesystem::path(user)
                : document   ? document->fileURL().parent_path()
                             : std::filesystem::current_path());
}

void CanvasMenus::pickImageFromPictures() {
    std::error_code error;
    const auto pictures = platform::PhotoAlbum::picturesDirectory();
    // The error_code overload reports a missing or unreadable folder as false instead of throwing,
    // which leads to the home folder.
    if (std::filesystem::is_directory(pictures, error)) pickImageIn(pictures);
    else pickImageFromDocuments();
}

void CanvasMenus::pickImageIn(const std::filesystem::path& home) {
    auto picker = platform::DocumentPickerViewController::forOpeningContentTypes({kImageType, kPSDType}, home);
    std::weak_ptr<CanvasViewController> weak = screen_.self<CanvasViewController>();
    picker->didPickDocumentsAtURLs = [weak](platform::DocumentPickerViewController&,
                                            const std::vector<std::filesystem::path>& urls) {
        auto screen = weak.lock();
        // A selection may come back empty, or after the screen is gone; both are ignored. Of
        // several files only the first is imported.
        if (!screen || urls.empty()) return;
        screen->imports().imagePickerDidSelectImage(std::nullopt, urls.front());
    };
    ViewControllerUtils::presentViewController(screen_, picker, true, {});
}

}  // namespace lumigra
