/*
 * Adapts the public database to the fetcher that Config expects. The one requested record becomes
 * a dictionary of integers, and a missing database, record or answer becomes nullopt.
 */
#include "cloud/community/ConfigurationRecordFetcher.h"

namespace lumigra::cloud {

Config::RecordFetcher configurationRecordFetcher(std::shared_ptr<PublicDatabase> database) {
    return [database](const std::string& recordName, const std::vector<std::string>& keys,
                      std::function<void(std::optional<platform::Dictionary>)> perRecord) {
        if (!database) {
            if (perRecord) perRecord(std::nullopt);
            return;
        }
        // Shared by the two callbacks below, so that the final one answers only if the per-record
        // one never ran and the caller does not hear twice.
        auto answered = std::make_shared<bool>(false);
        database->fetchRecords(
            {{"Configuration", recordName}}, keys, {},
            [keys, perRecord, answered](const std::optional<CloudRecord>& record, const RecordID&,
                                        const std::optional<CloudError>&) {
                *answered = true;
                if (!perRecord) return;
                if (!record) return perRecord(std::nullopt);
                platform::Dictionary fields;
                // A field the record lacks is left out of the dictionary rather than set to 0, so
                // the reader can tell the two apart.
                for (const auto& key : keys)
                    if (record->has(key)) fields[key] = platform::Value(record->integer(key));
                perRecord(fields);
            },
            [perRecord, answered](std::map<RecordID, CloudRecord>&, const std::optional<CloudError>&) {
                if (!*answered && perRecord) perRecord(std::nullopt);
            });
    };
}

void installConfigurationRecordFetcher() { Config::setRecordFetcher(configurationRecordFetcher(PublicDatabase::shared())); }

}  // namespace lumigra::cloud
