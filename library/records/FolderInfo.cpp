/*
 * Finds a folder's record by its standardized path and inserts one with default values when there
 * is none, so even a question about a folder can add a record. isFolderURLHidden and the two key
 * helpers choose a context for the calling thread through withSuitableContext; the other static
 * calls work on the main context. Changes made there stay pending until the context is saved,
 * while a key written from a background context is saved at once.
 */
#include "library/records/FolderInfo.h"

#include "app/coredata/CoreDataManager.h"
#include "library/ordering/OrderingKey.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"
#include "platform/store/ObjectContext.h"

#include <algorithm>

namespace lumigra::library {

using platform::AttributeType;
using platform::ErrorPtr;
using platform::FetchRequest;
using platform::ObjectContext;
using platform::Predicate;
using platform::Value;

namespace {

std::shared_ptr<ObjectContext> mainContext() { return CoreDataManager::sharedManager().persistentContext(); }

// Runs the body with the context that suits the calling thread: the main context on the
// main thread, else a fresh one of its own, waited for.
template <class Body>
void withSuitableContext(Body body, bool saveBackground) {
    auto main = mainContext();
    // The body does not run at all without a main context, so callers give their result a starting
    // value that stands for "not known".
    if (!main) return;
    if (main->concurrencyType() == ObjectContext::ConcurrencyType::MainQueue && platform::isMainThread()) {
        body(main);
        return;
    }
    // Records fetched in the body belong to this context, which is let go on return. Callers
    // therefore copy out a bool or a string and keep no record.
    auto background = ObjectContext::make(ObjectContext::ConcurrencyType::PrivateQueue, main->store());
    background->performAndWait([&] {
        body(background);
        if (!saveBackground) return;
        ErrorPtr error;
        if (!background->save(&error))
            platform::logError("An error occured while trying to store NormalizedKey: " +
                               (error ? error->localizedDescription() : std::string()));
    });
}

}  // namespace

std::string FolderInfo::defaultSortKey() { return kFileModificationDate; }

void FolderInfo::registerEntity() {
    // These defaults repeat what folderInfoForFolderURL writes into a new record; change both
    // together.
    CoreDataManager::registerEntity(platform::EntityDescription{
        kEntity,
        {{"path", AttributeType::String, Value("")},
         {"normalizedKey", AttributeType::String, Value("")},
         {"sortKey", AttributeType::String, Value(defaultSortKey())},
         {"hidden", AttributeType::Boolean, Value(false)}},
        "",
        [] { return std::make_shared<FolderInfo>(); }});
}

std::shared_ptr<FolderInfo> FolderInfo::folderInfoForFolderURL(const Path& folder) {
    return folderInfoForFolderURL(folder, mainContext());
}

std::shared_ptr<FolderInfo> FolderInfo::folderInfoForFolderURL(const Path& folder,
                                                               const std::shared_ptr<ObjectContext>& context) {
    if (!context) return nullptr;
    // The predicate compares strings, so a path has to be stored and looked up in the same form.
    // setURL and removeForFolderURL standardize theirs too.
    const auto path = standardizedPath(folder);
    ErrorPtr error;
    auto found = context->fetchAs<FolderInfo>(FetchRequest{kEntity, Predicate::equal("path", path), {}, 1}, &error);
    // A failed fetch is not an empty one: inserting here could give a second record to a path that
    // already has one.
    if (!found) {
        platform::logWarning("An error occured while fetching folder info in CoreData: " +
                             (error ? error->localizedDescription() : std::string()));
        return nullptr;
    }
    if (!found->empty()) {
        auto& record = found->front();
        if (record->value("sortKey").isNull() || record->sortKey().empty()) record->setSortKey(defaultSortKey());
        return record;
    }
    auto record = context->insert<FolderInfo>(kEntity);
    if (!record) return nullptr;
    record->setValue("path", path);
    record->setNormalizedKey("");
    record->setHidden(false);
    record->setSortKey(defaultSortKey());
    return record;
}

std::optional<std::vector<std::shared_ptr<FolderInfo>>> FolderInfo::allFolderInfo() {
    auto context = mainContext();
    // nullopt means the store could not be asked; a store without records gives an empty vector.
    if (!context) return std::nullopt;
    return context->fetchAs<FolderInfo>(FetchRequest{kEntity});
}

void FolderInfo::save() {
    auto context = mainContext();
    if (!context) return;
    // The caller gets no result from the save; a failure shows only in the log.
    context->perform([] {
        ErrorPtr error;
        if (!CoreDataManager::sharedManager().saveContextWithError(&error))
            platform::logWarning("An error occured while trying to save context: " +
                                 (error ? error->localizedDescription() : std::string()));
    });
}

void FolderInfo::removeAll() {
    auto context = mainContext();
    if (!context) return;
    ErrorPtr error;
    auto all = context->fetch(FetchRequest{kEntity}, &error);
    if (!all) {
        platform::logError("An error occured while trying to reset FolderInfo: " +
                           (error ? error->localizedDescription() : std::string()));
        return;
    }
    // Only marks the records as deleted in the main context. The caller has to save() afterwards,
    // which removeForFolderURL does by itself.
    for (auto& record : *all) context->deleteObject(record);
}

void FolderInfo::removeForFolderURL(const Path& folder) {
    auto context = mainContext();
    if (!context) return;
    auto matches = context->fetch(FetchRequest{kEntity, Predicate::equal("path", standardizedPath(folder))});
    // Deletes every match, so duplicates of the path go as well.
    if (matches)
        for (auto& record : *matches) context->deleteObject(record);
    save();
}

void FolderInfo::updateURL(const Path& newFolder, const Path& oldFolder) {
    if (auto record = folderInfoForFolderURL(oldFolder)) record->setURL(newFolder);
    save();
}

// A record whose key equals the radix itself is left out, because the separator has to follow it:
// radix "1:20" makes the pattern "1:20:*", which takes "1:20:3" but neither "1:20" nor "1:201:3".
std::optional<std::vector<std::shared_ptr<FolderInfo>>> FolderInfo::folderInfoWithRadix(const std::string& radix) {
    auto context = mainContext();
    if (!context) return std::nullopt;
    ErrorPtr error;
    // The separator belongs to the prefix: radix "1:2024…7" must not take in "1:2024…71:…".
    auto records = context->fetchAs<FolderInfo>(
        FetchRequest{kEntity, Predicate::like("normalizedKey", radix + OrderingKey::kSeparator + "*")}, &error);
    if (!records) {
        platform::logError("An error occured while trying to reset FolderInfo: " +
                           (error ? error->localizedDescription() : std::string()));
        return std::nullopt;
    }
    // Greater than zero puts the higher key first. Equal keys give false both ways round, as
    // std::sort requires of its comparison.
    std::sort(records->begin(), records->end(), [](const auto& a, const auto& b) {
        return OrderingKey::compare(a->normalizedKey(), b->normalizedKey()) > 0;
    });
    return records;
}

bool FolderInfo::isFolderURLHidden(const Path& folder) {
    // Stays false when there is no store or the record cannot be read, so a folder nothing is
    // known of counts as visible.
    bool hidden = false;
    withSuitableContext([&](const std::shared_ptr<ObjectContext>& context) {
        if (auto record = folderInfoForFolderURL(folder, context)) hidden = record->hidden();
    }, false);
    return hidden;
}

void FolderInfo::setFolderURLHidden(const Path& folder, bool hidden) {
    // Leaves the change pending in the main context; it lasts only once save() has run.
    if (auto record = folderInfoForFolderURL(folder)) record->setHidden(hidden);
}

std::optional<std::string> FolderInfo::normalizedKeyForFolderURL(const Path& folder) {
    // A new record starts with the key "", so a result that holds an empty string means the folder
    // has a record but no key yet.
    std::optional<std::string> key;
    withSuitableContext([&](const std::shared_ptr<ObjectContext>& context) {
        if (auto record = folderInfoForFolderURL(folder, context)) key = record->normalizedKey();
    }, false);
    return key;
}

std::string FolderInfo::setNormalizedKey(const std::string& key, const Path& folder) {
    withSuitableContext([&](const std::shared_ptr<ObjectContext>& context) {
        if (auto record = folderInfoForFolderURL(folder, context)) record->setNormalizedKey(key);
    }, true);
    // Hands back the argument, whether or not a record took it.
    return key;
}

std::string FolderInfo::path() const {
    const Value v = value("path");
    // The string is dereferenced only after isString, so a null or other value reads as empty.
    return v.isString() ? *v.asString() : std::string();
}
void FolderInfo::setURL(const Path& folder) { setValue("path", standardizedPath(folder)); }
std::string FolderInfo::normalizedKey() const {
    const Value v = value("normalizedKey");
    return v.isString() ? *v.asString() : std::string();
}
void FolderInfo::setNormalizedKey(const std::string& key) { setValue("normalizedKey", key); }
std::string FolderInfo::sortKey() const {
    const Value v = value("sortKey");
    // Null, non-string and empty values all read as the default, so callers never get an empty
    // sort key.
    return v.isString() && !v.asString()->empty() ? *v.asString() : defaultSortKey();
}
void FolderInfo::setSortKey(const std::string& key) { setValue("sortKey", key); }
bool FolderInfo::hidden() const { return value("hidden").boolValue(); }
void FolderInfo::setHidden(bool hidden) { setValue("hidden", hidden); }

std::string FolderInfo::description() const {
    return "<FolderInfo>(path: " + path() + "; hidden: " + (hidden() ? "YES" : "NO") +
           ", normalizedKey:" + normalizedKey() + ")";
}

}  // namespace lumigra::library
