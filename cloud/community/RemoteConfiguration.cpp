/*
 * Reads the vote threshold from the database into an atomic that popularVotes() can read at any
 * moment.
 */
#include "cloud/community/RemoteConfiguration.h"

namespace lumigra::cloud {

void RemoteConfiguration::load(PublicDatabase& database, std::function<void()> loaded) {
    database.fetchRecords(
        {{recordType(), recordName()}}, std::vector<std::string>{"popularVotes"}, {},
        [value = popularVotes_](const std::optional<CloudRecord>& record, const RecordID&, const std::optional<CloudError>&) {
            // A failed read or a record without the field leaves the previous value; the loaded
            // callback does not tell these cases apart.
            if (record && record->has("popularVotes")) *value = record->integer("popularVotes");
        },
        [loaded](std::map<RecordID, CloudRecord>&, const std::optional<CloudError>&) {
            if (loaded) loaded();
        });
}

}  // namespace lumigra::cloud
