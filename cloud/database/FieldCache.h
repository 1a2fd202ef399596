#pragma once

// The in-memory cache of heavy record fields (thumbnails, previews): fetched once, then
// served from here. A key is the record name, a dot and the field; the entry "type" keeps
// the record's type so a record can be rebuilt. An asset entry holds only while its local
// file exists. Safe from any thread.

#include "cloud/core/CloudRecord.h"

#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace lumigra::cloud {

class FieldCache {
public:
    static std::string key(const RecordID& id, const std::string& field);

    std::optional<FieldValue> object(const RecordID& id, const std::string& field);
    void setObject(const FieldValue& value, const RecordID& id, const std::string& field);

    // A record rebuilt from the cached fields among `keys`; nullopt when none is cached.
    // Its type is the cached "type" entry, "Unknown" when that is gone.
    std::optional<CloudRecord> record(const RecordID& id, const std::vector<std::string>& keys);
    // Caches the type and the listed fields the record holds.
    void setRecord(const CloudRecord& record, const std::vector<std::string>& keys);

    void removeAll();

private:
    std::mutex mutex_;
    std::unordered_map<std::string, FieldValue> entries_;
};

// Copies the listed fields of the cached record into `record`; true when one of them is
// missing from the cache (so the record must be completed from the database).
bool completeRecord(CloudRecord& record, const std::optional<CloudRecord>& cached, const std::vector<std::string>& keys);

}  // namespace lumigra::cloud
