#pragma once

// What the share sheet asks of the thing being shared. The sheet first takes a
// placeholder item (its kind decides which activities are offered), and only once the
// user has picked an activity asks for the real item for that activity type, with an
// optional subject, data type and thumbnail. Items are data, a file, or a property list.

#include "platform/foundation/Value.h"

#include <filesystem>
#include <optional>
#include <string>
#include <variant>

namespace lumigra::platform {

class ActivityItem {
public:
    ActivityItem() = default;
    static ActivityItem ofData(Data data) { return ActivityItem(Contents(std::move(data))); }
    static ActivityItem ofFile(std::filesystem::path path) { return ActivityItem(Contents(File{std::move(path)})); }
    static ActivityItem ofPropertyList(Value propertyList) { return ActivityItem(Contents(std::move(propertyList))); }

    bool isNone() const { return std::holds_alternative<std::monostate>(contents_); }
    bool isData() const { return std::holds_alternative<Data>(contents_); }
    bool isFile() const { return std::holds_alternative<File>(contents_); }
    bool isPropertyList() const { return std::holds_alternative<Value>(contents_); }

    // Each accessor requires the matching kind.
    const Data& data() const { return std::get<Data>(contents_); }
    const std::filesystem::path& file() const { return std::get<File>(contents_).path; }
    const Value& propertyList() const { return std::get<Value>(contents_); }

private:
    struct File {
        std::filesystem::path path;
    };
    using Contents = std::variant<std::monostate, Data, File, Value>;
    explicit ActivityItem(Contents contents) : contents_(std::move(contents)) {}

    Contents contents_;
};

class ActivityItemSource {
public:
    virtual ~ActivityItemSource() = default;

    // Stands in for the item while the sheet decides which activities apply; cheap.
    virtual ActivityItem placeholderItem() = 0;
    // The item for the chosen activity type; called on the main thread.
    virtual ActivityItem itemForActivityType(const std::string& activityType) = 0;
    // The type identifier of a data item for that activity, empty when not known.
    virtual std::string dataTypeIdentifierForActivityType(const std::string& /*activityType*/) { return {}; }
    // A subject line for activities that have one (mail), empty for none.
    virtual std::string subjectForActivityType(const std::string& /*activityType*/) { return {}; }
    // A PNG thumbnail of about the suggested size in pixels, none when there is none.
    virtual std::optional<Data> thumbnailForActivityType(const std::string& /*activityType*/, int /*width*/,
                                                         int /*height*/) {
        return std::nullopt;
    }
};

}  // namespace lumigra::platform
