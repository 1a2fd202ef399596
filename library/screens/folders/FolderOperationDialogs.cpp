/*
 * Builds and shows the alerts that stand between a screen and FolderOperations. removeFolder asks
 * removalAlert for an alert and, when it gets none, decides from the options alone; renameFolder
 * passes the typed text on to FolderOperations, which judges it; askNewFolderTitle hands the text
 * back to its caller as typed. Nothing is stored between calls: what a button needs travels in its
 * closure, so the operations object, taken by reference, has to exist still when the button is
 * pressed.
 */
#include "library/screens/folders/FolderOperationDialogs.h"

#include "library/disk/LibraryNames.h"
#include "platform/view/alerts/AlertController.h"
#include "platform/view/text/TextField.h"
#include "ui/foundation/Localization.h"

namespace lumigra::library {

using platform::AlertAction;
using platform::AlertActionStyle;
using platform::AlertController;

namespace {

// Only the first token is replaced, and a text without one comes back unchanged. With the title
// "Trips", "the folder ${folderTitle} and" becomes "the folder Trips and". The inserted title is
// not searched again, so a title that happens to contain the token stays as it is.
std::string withTitle(std::string text, const std::string& title) {
    const std::string token = "${folderTitle}";
    if (auto at = text.find(token); at != std::string::npos) text.replace(at, token.size(), title);
    return text;
}

}  // namespace

// Builds the alert without showing it. Cancel and Hide answer through the completion at once;
// Delete only starts deleteFolder, which has to report the result itself when the work ends.
std::shared_ptr<AlertController> FolderOperationDialogs::removalAlert(const Path& folder, std::uint64_t options,
                                                                     std::function<void(FolderRemovalResult)> completion,
                                                                     std::function<void()> deleteFolder) {
    if (!(options & FolderOperationConfirm)) return nullptr;
    // The conversion to bool tests for nonzero, so 0x400 and 0x800 both give true. With options
    // 0xC02 (Confirm, Hide and Delete) both flags are set; with 0x402 only hide is.
    const bool hide = options & FolderOperationAllowHide, remove = options & FolderOperationAllowDelete;
    std::optional<std::string> message;
    if (hide)
        message = withTitle(localizedValue("Do you want to hide the folder ${folderTitle} and all the lumigra it contains ?"),
                            folderTitle(folder));
    // Runs after the hide text and overwrites it, so an alert offering both choices asks the
    // delete question. With neither option the message stays unset.
    if (remove)
        message = withTitle(localizedValue("Do you want to delete the folder ${folderTitle} and all the lumigra it contains?"),
                            folderTitle(folder));
    auto alert = AlertController::alertControllerWithTitle(localizedValue("Delete"), message);
    auto cancel = AlertAction::actionWithTitle(localizedValue("Cancel"),
                                               hide && remove ? AlertActionStyle::Default : AlertActionStyle::Cancel,
                                               [completion](AlertAction&) { completion(FolderRemovalResult::Cancelled); });
    alert->addAction(cancel);
    // Cancel keeps the plain style beside two choices, but Escape still means it.
    alert->setEscapeAction(cancel);
    // The preferred button is the last one added: Delete if offered, else Hide, else Cancel. The
    // two blocks below rely on this order, since each overwrites the choice before it.
    std::shared_ptr<AlertAction> preferred = cancel;
    if (hide) {
        preferred = AlertAction::actionWithTitle(localizedValue("Hide"), AlertActionStyle::Default,
                                                 [completion](AlertAction&) { completion(FolderRemovalResult::Hide); });
        alert->addAction(preferred);
    }
    if (remove) {
        preferred = AlertAction::actionWithTitle(localizedValue("Delete"), AlertActionStyle::Destructive,
                                                 [deleteFolder](AlertAction&) { deleteFolder(); });
        alert->addAction(preferred);
    }
    alert->setPreferredAction(preferred);
    return alert;
}

// Hiding is not carried out here: the completion gets FolderRemovalResult::Hide and the caller
// does the rest.
void FolderOperationDialogs::removeFolder(platform::ViewController& screen, FolderOperations& operations,
                                          const Path& folder, std::uint64_t options,
                                          std::function<void(FolderRemovalResult)> completion) {
    // One closure serves both the alert's Delete button and the path without an alert, so both
    // report through the same completion.
    auto work = [&operations, folder, completion] { operations.removeFolder(folder, completion); };
    if (auto alert = removalAlert(folder, options, completion, work)) {
        screen.presentViewController(alert, true);
        return;
    }
    // Reached only without Confirm. Options 0x800 delete at once; 0x400 alone cannot hide without
    // asking and ends as Cancelled.
    if (options & FolderOperationAllowDelete) work();
    else completion(FolderRemovalResult::Cancelled);
}

// The options are not read here but passed through to FolderOperations::renameFolder, where
// planRename tests FolderOperationCheckExisting.
void FolderOperationDialogs::renameFolder(platform::ViewController& screen, FolderOperations& operations,
                                          const Path& folder, std::uint64_t options,
                                          std::function<void(FolderRenameResult, std::optional<Path>)> completion) {
    const std::string title = folderTitle(folder);
    auto alert = AlertController::alertControllerWithTitle(title, localizedValue("Enter new title"));
    alert->addTextFieldWithConfigurationHandler([title](platform::TextField& field) { field.setText(title); });
    // The alert holds the action and the action holds this closure, so a strong pointer to the
    // alert in it would form a cycle that keeps the alert alive for good.
    std::weak_ptr<AlertController> weakAlert = alert;
    std::weak_ptr<platform::ViewController> weakScreen = screen.self<platform::ViewController>();
    auto ok = AlertAction::actionWithTitle(
        localizedValue("OK"), AlertActionStyle::Default,
        [weakAlert, weakScreen, &operations, folder, options, completion](AlertAction&) {
            auto shown = weakAlert.lock();
            // The screen is checked before operations is touched, and a screen that has gone is
            // reported as Failed instead of starting a rename.
            if (!weakScreen.lock() || !shown) return completion(FolderRenameResult::Failed, std::nullopt);
            // An alert without a field yields an empty text, which planRename turns into Unchanged
            // for a folder with a path.
            const std::string text = shown->textFields().empty() ? std::string() : shown->textFields()[0]->text();
            operations.renameFolder(folder, text, options, completion);
        });
    alert->addAction(AlertAction::actionWithTitle(localizedValue("Cancel"), AlertActionStyle::Cancel, {}));
    alert->addAction(ok);
    alert->setPreferredAction(ok);
    screen.presentViewController(alert, true);
}

// The text is passed on uncleaned, so the caller has to standardize it before using it as a folder
// name. Cancel has no handler, and the completion is then not called.
void FolderOperationDialogs::askNewFolderTitle(platform::ViewController& screen,
                                               std::function<void(const std::string&)> completion) {
    auto alert = AlertController::alertControllerWithTitle(localizedValue("New folder"),
                                                           localizedValue("Enter the title of the new folder"));
    alert->addTextFieldWithConfigurationHandler([](platform::TextField& field) { field.setText(kDefaultFolderName); });
    std::weak_ptr<AlertController> weakAlert = alert;
    auto create = AlertAction::actionWithTitle(localizedValue("Create"), AlertActionStyle::Default,
                                               [weakAlert, completion](AlertAction&) {
                                                   auto shown = weakAlert.lock();
                                                   // A vanished alert or a missing field counts as no
                                                   // answer: the completion stays silent rather than
                                                   // receive an empty title.
                                                   if (shown && !shown->textFields().empty())
                                                       completion(shown->textFields()[0]->text());
                                               });
    alert->addAction(AlertAction::actionWithTitle(localizedValue("Cancel"), AlertActionStyle::Cancel, {}));
    alert->addAction(create);
    alert->setPreferredAction(create);
    screen.presentViewController(alert, true);
}

// A null error means success and shows nothing, so a completion's error can be passed in
// unchecked.
void FolderOperationDialogs::presentError(platform::ViewController& screen, const platform::ErrorPtr& error) {
    if (!error) return;
    const auto& info = error->userInfo();
    std::string title;
    // The title is optional in the error's user info and may hold another type than a string; in
    // either case the alert gets an empty title.
    if (auto found = info.find(platform::Error::kLocalizedTitleKey); found != info.end() && found->second.asString())
        title = *found->second.asString();
    presentMessage(screen, title, error->localizedDescription());
}

void FolderOperationDialogs::presentMessage(platform::ViewController& screen, const std::string& title,
                                            const std::string& message) {
    auto alert = AlertController::alertControllerWithTitle(title, message);
    // The single button has no handler, so the caller does not learn when the message is
    // dismissed.
    alert->addAction(AlertAction::actionWithTitle(localizedValue("OK"), AlertActionStyle::Cancel, {}));
    screen.presentViewController(alert, true);
}

}  // namespace lumigra::library
