#pragma once

// Our share sheet: a panel listing what can be done with the items being shared — the
// app's export targets given as activities, a copy to the clipboard and a save into a
// folder chosen with the in-app picker. Items come from item sources: the sheet looks
// at their placeholders to choose the activities it offers and asks for the real items
// only once one is chosen. The sheet closes, the activity runs, and the completion
// handler hears once how it went. Its Cancel button and Escape close it without one.

#include "platform/foundation/Error.h"
#include "platform/share/ActivityItemSource.h"
#include "platform/view/collection/TableView.h"
#include "platform/view/controls/Button.h"
#include "platform/view/input/KeyInput.h"
#include "platform/view/controllers/ViewController.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace lumigra::platform {

class ActivityViewController;

// A real item for the chosen activity, with what its source says about it.
struct SharedItem {
    ActivityItem item;
    std::string typeIdentifier;  // of data items; may be empty
    std::string subject;
};

class Activity {
public:
    using Finished = std::function<void(bool completed, ErrorPtr error)>;
    virtual ~Activity() = default;
    virtual std::string activityType() const = 0;
    virtual std::string activityTitle() const = 0;
    virtual ViewImage activityImage() const { return {}; }
    // Offered only when it can handle the placeholders.
    virtual bool canPerformWithActivityItems(const std::vector<ActivityItem>& placeholders) const {
        (void)placeholders;
        return true;
    }
    // Runs with the real items; `presenter` is the screen the sheet was shown from.
    // Calls `finished` exactly once.
    virtual void perform(const std::vector<SharedItem>& items, ViewController& presenter, Finished finished) = 0;
};

// An export target given by the app: a title and what to do.
class BlockActivity : public Activity {
public:
    using Body = std::function<void(const std::vector<SharedItem>& items, ViewController& presenter, Finished finished)>;
    BlockActivity(std::string type, std::string title, Body body, ViewImage image = {})
        : type_(std::move(type)), title_(std::move(title)), body_(std::move(body)), image_(std::move(image)) {}
    std::string activityType() const override { return type_; }
    std::string activityTitle() const override { return title_; }
    ViewImage activityImage() const override { return image_; }
    void perform(const std::vector<SharedItem>& items, ViewController& presenter, Finished finished) override {
        body_(items, presenter, std::move(finished));
    }

private:
    std::string type_, title_;
    Body body_;
    ViewImage image_;
};

inline const std::string ActivityTypeCopyToPasteboard = "com.apple.UIKit.activity.CopyToPasteboard";
inline const std::string ActivityTypeSaveToFiles = "com.lumigra.activity.SaveToFiles";

// Puts the first item on the clipboard: image data as an image, other data and files
// as their file or text, property-list strings as text.
class CopyActivity : public Activity {
public:
    std::string activityType() const override { return ActivityTypeCopyToPasteboard; }
    std::string activityTitle() const override { return "Copy"; }
    bool canPerformWithActivityItems(const std::vector<ActivityItem>& placeholders) const override;
    void perform(const std::vector<SharedItem>& items, ViewController& presenter, Finished finished) override;
};

// Saves data and files into a folder picked below `root`; a name already there gets a
// number ("Drawing 2.png") rather than being overwritten.
class SaveToFilesActivity : public Activity {
public:
    explicit SaveToFilesActivity(std::filesystem::path root) : root_(std::move(root)) {}
    std::string activityType() const override { return ActivityTypeSaveToFiles; }
    std::string activityTitle() const override { return "Save to Files"; }
    bool canPerformWithActivityItems(const std::vector<ActivityItem>& placeholders) const override;
    void perform(const std::vector<SharedItem>& items, ViewController& presenter, Finished finished) override;
    // Writes the items into `folder`; the names come from files' own names, or the
    // subject (else `suggestedName`) with the data type's extension. Returns the paths
    // written; stops at the first failure, reported in `error`.
    static std::vector<std::filesystem::path> saveItems(const std::vector<SharedItem>& items,
                                                        const std::filesystem::path& folder,
                                                        const std::string& suggestedName, ErrorPtr& error);
    std::string suggestedName = "Drawing";

private:
    std::filesystem::path root_;
};

class ActivityViewController : public ViewController {
public:
    static std::shared_ptr<ActivityViewController> create(
        std::vector<std::shared_ptr<ActivityItemSource>> itemSources,
        std::vector<std::shared_ptr<Activity>> applicationActivities = {});
    std::string className() const override { return "ActivityViewController"; }

    // Built-in activities to leave out, by type.
    std::vector<std::string> excludedActivityTypes;
    // Where "Save to Files" may save; without it that activity is not offered.
    std::filesystem::path saveRoot;
    // (activity type or empty when dismissed, completed, error)
    std::function<void(const std::string& activityType, bool completed, ErrorPtr error)> completionWithItemsHandler;

    // The activities offered, in order: the app's own, then copy, then save.
    std::vector<std::shared_ptr<Activity>> activities() const;
    std::shared_ptr<TableView> tableView() const { return table_; }
    // As if the user chose that row.
    void chooseActivity(size_t index);
    // Closes the sheet without an activity (its Cancel button, Escape).
    void cancel();
    // The title of the Cancel button under the activities (the caller translates it).
    std::string cancelTitle = "Cancel";
    std::shared_ptr<Button> cancelButton() const { return cancelButton_; }
    static constexpr double kRowHeight = 44;
    // The height that shows every activity and the Cancel button.
    double fittingHeight() const;

    std::vector<std::shared_ptr<KeyCommand>> keyCommands() const override;
    void loadView() override;
    void viewDidLayoutSubviews() override;

protected:
    ActivityViewController() { preferredContentSize = Size(320, 300); }
    friend class ViewController;

private:
    void finish(const std::string& type, bool completed, ErrorPtr error);
    std::vector<std::shared_ptr<ActivityItemSource>> sources_;
    std::vector<std::shared_ptr<Activity>> applicationActivities_;
    mutable std::vector<std::shared_ptr<Activity>> offered_;
    std::shared_ptr<TableView> table_;
    std::shared_ptr<Button> cancelButton_;
    bool finished_ = false;
};

}  // namespace lumigra::platform
