#pragma once

// The SQLite file behind the object store. One table per entity (primary key "Z_PK",
// one column per attribute, missing columns added when the model grows). Every value
// reaches SQLite as a bound parameter; table and column names come from the model only.
// Several processes may open the same file (WAL journal, busy timeout). Thread-safe.

#include "platform/foundation/Error.h"
#include "platform/store/ObjectModel.h"
#include "platform/store/Predicate.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace lumigra::platform {

struct StoredRow {
    std::int64_t key = 0;
    Dictionary values;
};

struct StoreChanges {
    struct Insert {
        std::string entity;
        Dictionary values;
    };
    struct Update {
        std::string entity;
        std::int64_t key;
        Dictionary values;
    };
    struct Delete {
        std::string entity;
        std::int64_t key;
    };
    std::vector<Insert> inserts;
    std::vector<Update> updates;
    std::vector<Delete> deletes;
};

class PersistentStore {
public:
    static constexpr const char* kErrorDomain = "LumigraStoreErrorDomain";
    enum ErrorCode { OpenFailed = 1, SchemaFailed = 2, QueryFailed = 3, UnknownAttribute = 4, SaveFailed = 5 };

    // Opens (creating when missing) the store file for the model; nullptr with an error
    // when the file cannot be opened or is not a database. A damaged file is left as it is.
    static std::shared_ptr<PersistentStore> open(const std::string& path, ObjectModel model, ErrorPtr* error = nullptr);
    ~PersistentStore();

    const ObjectModel& model() const { return model_; }
    const std::string& path() const { return path_; }

    std::optional<std::vector<StoredRow>> fetch(const std::string& entity, const Predicate& predicate,
                                                const std::vector<SortDescriptor>& sort = {}, std::size_t limit = 0,
                                                ErrorPtr* error = nullptr);
    std::optional<StoredRow> fetchByKey(const std::string& entity, std::int64_t key, ErrorPtr* error = nullptr);

    // Applies the changes in one transaction: all or nothing. Answers the keys given to
    // the inserts, in order. An update of a row that is gone is skipped (it is not brought
    // back).
    std::optional<std::vector<std::int64_t>> apply(const StoreChanges& changes, ErrorPtr* error = nullptr);

    // Runs `body` in one transaction that takes the file's write lock at its start, so what
    // the body reads stays true until it commits, in this process and every other (they
    // wait, up to the busy timeout). `fetch` and `apply` inside it are part of it. The body
    // answers whether to commit; false rolls everything back. False when the lock could
    // not be had or the commit failed (with an error).
    bool transaction(const std::function<bool()>& body, ErrorPtr* error = nullptr);

    // Deletes the matching rows of the entity straight in the file; the contexts are told
    // through the listeners so that none keeps (and later writes back) a deleted record.
    std::optional<std::int64_t> batchDelete(const std::string& entity, const Predicate& predicate,
                                            ErrorPtr* error = nullptr);

    using BatchDeleteListener = std::function<void(const std::string& entity, const Predicate& predicate)>;
    int addBatchDeleteListener(BatchDeleteListener listener);
    void removeBatchDeleteListener(int id);

private:
    PersistentStore(std::string path, ObjectModel model) : path_(std::move(path)), model_(std::move(model)) {}
    bool createSchema(ErrorPtr* error);
    std::optional<std::string> column(const EntityDescription& entity, const std::string& key) const;
    // The entity and the SQL condition of the predicate (its constants in `parameters`);
    // nullptr with an error for an unknown entity or attribute.
    const EntityDescription* whereClause(const std::string& entity, const Predicate& predicate,
                                         std::vector<Value>& parameters, std::string& where, ErrorPtr* error) const;
    ErrorPtr sqliteError(int code, const std::string& what) const;

    std::string path_;
    ObjectModel model_;
    sqlite3* db_ = nullptr;
    std::recursive_mutex mutex_;
    int transactionDepth_ = 0;  // under mutex_: inside transaction(), apply() uses a savepoint
    std::mutex listenersMutex_;
    std::vector<std::pair<int, BatchDeleteListener>> listeners_;
    int nextListener_ = 1;
};

}  // namespace lumigra::platform
