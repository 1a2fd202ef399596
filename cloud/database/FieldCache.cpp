/*
 * Keeps field values in one locked map and rebuilds partial records from them. setRecord and
 * record work through setObject and object, which take the lock for one entry at a time, so
 * another thread may change the cache between two fields of a record. completeRecord takes no
 * lock, as it touches only the records handed to it.
 */
#include "cloud/database/FieldCache.h"

#include <filesystem>

namespace lumigra::cloud {

std::string FieldCache::key(const RecordID& id, const std::string& field) { return id.recordName + "." + field; }

std::optional<FieldValue> FieldCache::object(const RecordID& id, const std::string& field) {
    std::lock_guard lock(mutex_);
    auto it = entries_.find(key(id, field));
    if (it == entries_.end()) return std::nullopt;
    if (const auto* asset = std::get_if<AssetRef>(&it->second)) {
        std::error_code ec;
        // An asset without a path counts as gone. The error code keeps exists from throwing, and a
        // failed check drops the entry too.
        if (asset->filePath.empty() || !std::filesystem::exists(asset->filePath, ec)) {
            entries_.erase(it);
            return std::nullopt;
        }
    }
    return it->second;
}

void FieldCache::setObject(const FieldValue& value, const RecordID& id, const std::string& field) {
    // An empty value is not stored; an earlier value under the key stays.
    if (std::holds_alternative<std::monostate>(value)) return;
    std::lock_guard lock(mutex_);
    entries_[key(id, field)] = value;
}

std::optional<CloudRecord> FieldCache::record(const RecordID& id, const std::vector<std::string>& keys) {
    std::optional<CloudRecord> rebuilt;
    for (const auto& k : keys) {
        // object locks the mutex itself, so it must not be held here.
        auto value = object(id, k);
        if (!value) continue;
        if (!rebuilt) {
            auto type = object(id, "type");
            const auto* name = type ? std::get_if<std::string>(&*type) : nullptr;
            rebuilt = CloudRecord{name ? *name : "Unknown", id.recordName, {}, {}};
        }
        rebuilt->set(k, *value);
    }
    return rebuilt;
}

void FieldCache::setRecord(const CloudRecord& record, const std::vector<std::string>& keys) {
    setObject(record.recordType, record.recordID(), "type");
    for (const auto& k : keys)
        if (const FieldValue* v = record.field(k)) setObject(*v, record.recordID(), k);
}

void FieldCache::removeAll() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}

bool completeRecord(CloudRecord& record, const std::optional<CloudRecord>& cached, const std::vector<std::string>& keys) {
    // With nothing cached, an empty key list still lacks nothing and gives false.
    if (!cached) return !keys.empty();
    bool missing = false;
    for (const auto& k : keys) {
        if (const FieldValue* v = cached->field(k)) record.set(k, *v);
        else missing = true;
    }
    return missing;
}

}  // namespace lumigra::cloud
