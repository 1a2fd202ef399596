/*
 * Keeps the records of an object model in an SQLite file, one table per entity, with rows
 * addressed by the integer column "Z_PK". Opening creates or extends the tables and indexes from
 * the model; after that, fetches turn a predicate into SQL text plus bound values and turn the
 * result columns back into typed values. Writes go through apply(), alone or inside a caller's
 * transaction(), or through batchDelete(), which also tells registered listeners what was deleted.
 * All of them share one connection under one mutex, and the transaction depth tells apply()
 * whether a transaction is already open. Identifiers reach the SQL text only after a model lookup
 * and quoting, and values only as bound parameters.
 */
#include "platform/store/PersistentStore.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyListFile.h"

#include <sqlite3.h>

#include <filesystem>
#include <set>

namespace lumigra::platform {

namespace {

// Wraps a name as an SQL identifier, doubling any quote inside it so the name cannot end early:
// a"b becomes "a""b". Names that are SQL keywords work as tables and columns for the same reason.
std::string quoted(const std::string& identifier) {
    std::string out = "\"";
    for (char c : identifier) {
        if (c == '"') out += "\"\"";
        else out += c;
    }
    return out + "\"";
}

// Must agree with bind() and columnValue(): a Date is a REAL of seconds, a Boolean an INTEGER of 0
// or 1, a property list a BLOB. Tables that already exist keep the column types they were created
// with.
const char* sqlType(AttributeType type) {
    switch (type) {
    case AttributeType::Integer: case AttributeType::Boolean: return "INTEGER";
    case AttributeType::Double: case AttributeType::Date: return "REAL";
    case AttributeType::String: return "TEXT";
    case AttributeType::Data: case AttributeType::PropertyList: return "BLOB";
    }
    return "BLOB";
}

// A prepared statement that finalises itself.
struct Statement {
    sqlite3_stmt* stmt = nullptr;
    // Finalising null does nothing, so this also holds when preparing failed and stmt was never
    // set.
    ~Statement() { sqlite3_finalize(stmt); }
};

// Binds by the value's own type, not the attribute's; columnValue() applies the attribute's type
// on the way back. SQLite counts parameters from 1, so callers pass i + 1. The result is an SQLite
// code, which lets the callers' loops stop at the first failure.
int bind(sqlite3_stmt* stmt, int index, const Value& v) {
    switch (v.type()) {
    case Value::Type::Null: return sqlite3_bind_null(stmt, index);
    case Value::Type::Bool: return sqlite3_bind_int64(stmt, index, *v.asBool() ? 1 : 0);
    case Value::Type::Integer: return sqlite3_bind_int64(stmt, index, *v.asInteger());
    case Value::Type::Real: return sqlite3_bind_double(stmt, index, *v.asReal());
    case Value::Type::String:
        return sqlite3_bind_text(stmt, index, v.asString()->data(), static_cast<int>(v.asString()->size()), SQLITE_TRANSIENT);
    case Value::Type::Data:
        return sqlite3_bind_blob(stmt, index, v.asData()->data(), static_cast<int>(v.asData()->size()), SQLITE_TRANSIENT);
    case Value::Type::Date: return sqlite3_bind_double(stmt, index, v.asDate()->secondsSinceReferenceDate);
    case Value::Type::Array:
    case Value::Type::Dictionary: {
        std::string bytes = serializePropertyList(v, PropertyListFormat::Binary);
        // SQLITE_TRANSIENT makes SQLite copy the bytes during the call. That is required here,
        // since the serialized string is gone before the statement runs.
        return sqlite3_bind_blob(stmt, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
    }
    }
    return SQLITE_MISUSE;
}

// The value an attribute's value takes when stored: booleans and numbers follow the
// attribute's type, so that reading back gives the same kind.
Value columnValue(sqlite3_stmt* stmt, int index, AttributeType type) {
    int kind = sqlite3_column_type(stmt, index);
    // A stored NULL becomes a null Value whatever the attribute's type, before any conversion
    // could turn it into 0 or an empty string.
    if (kind == SQLITE_NULL) return {};
    switch (type) {
    case AttributeType::Integer: return Value(static_cast<long long>(sqlite3_column_int64(stmt, index)));
    case AttributeType::Boolean: return Value(sqlite3_column_int64(stmt, index) != 0);
    case AttributeType::Double: return Value(sqlite3_column_double(stmt, index));
    case AttributeType::Date: return Value(Date{sqlite3_column_double(stmt, index)});
    case AttributeType::String: {
        // The text is requested before its byte count, because the text call may convert the
        // column and the count then refers to the converted form. Passing the count keeps zero
        // bytes inside the string.
        auto text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, index));
        return Value(std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, index))));
    }
    case AttributeType::Data: {
        auto bytes = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt, index));
        return Value(Data(bytes, bytes + sqlite3_column_bytes(stmt, index)));
    }
    case AttributeType::PropertyList: {
        auto bytes = static_cast<const char*>(sqlite3_column_blob(stmt, index));
        auto parsed = parsePropertyList(std::string_view(bytes, static_cast<std::size_t>(sqlite3_column_bytes(stmt, index))));
        // Bytes that do not parse as a property list read as null, so one such value does not fail
        // the whole fetch.
        return parsed ? *parsed : Value();
    }
    }
    return {};
}

}  // namespace

// The connection's message describes its latest call, so this has to run before any further SQLite
// call such as a rollback. Without a connection only the general text for the code is available.
ErrorPtr PersistentStore::sqliteError(int code, const std::string& what) const {
    std::string message = what + ": " + (db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code));
    return Error::make(kErrorDomain, code, message, {{Error::kFilePathKey, path_}});
}

std::shared_ptr<PersistentStore> PersistentStore::open(const std::string& path, ObjectModel model, ErrorPtr* error) {
    // The new store is owned from the start, so each early return below destroys it and closes the
    // connection, which SQLite may hand out even when opening fails.
    std::shared_ptr<PersistentStore> store(new PersistentStore(path, std::move(model)));
    std::error_code ec;
    std::filesystem::path file(path);
    // A failure to create the directories is not reported here; it shows up as the open failing on
    // the next call.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    int rc = sqlite3_open_v2(path.c_str(), &store->db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        if (error) *error = Error::make(kErrorDomain, OpenFailed, "The store could not be opened: " + std::string(sqlite3_errstr(rc)),
                                        {{Error::kFilePathKey, path}});
        return nullptr;
    }
    // Locks held by other connections are waited for up to 5000 ms before a call gives up as busy.
    // It is set first so that the journal switch and the schema statements wait too.
    sqlite3_busy_timeout(store->db_, 5000);
    // With a write-ahead log, readers and a writer on different connections do not block each
    // other. The result is not checked: if the switch fails, the file goes on in its present
    // journal mode.
    sqlite3_exec(store->db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    if (!store->createSchema(error)) return nullptr;
    return store;
}

// Closing a null connection does nothing, which covers a store whose opening gave no handle.
PersistentStore::~PersistentStore() { sqlite3_close_v2(db_); }

bool PersistentStore::createSchema(ErrorPtr* error) {
    std::lock_guard lock(mutex_);
    for (const auto& entity : model_.entities()) {
        // For an entity Note with a string attribute title this gives CREATE TABLE IF NOT EXISTS
        // "Note" ("Z_PK" INTEGER PRIMARY KEY AUTOINCREMENT, "title" TEXT). AUTOINCREMENT keeps
        // SQLite from giving a deleted row's key to a later one, so an old key cannot come to mean
        // another record.
        std::string sql = "CREATE TABLE IF NOT EXISTS " + quoted(entity.name) + " (\"Z_PK\" INTEGER PRIMARY KEY AUTOINCREMENT";
        for (const auto& a : entity.attributes) sql += ", " + quoted(a.name) + " " + sqlType(a.type);
        sql += ")";
        char* message = nullptr;
        int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message);
        sqlite3_free(message);
        if (rc != SQLITE_OK) {
            if (error) *error = Error::make(kErrorDomain, SchemaFailed, "The store could not be loaded: " +
                                                                            std::string(sqlite3_errmsg(db_)), {{Error::kFilePathKey, path_}});
            return false;
        }
        // Columns of attributes added since the file was made.
        std::set<std::string> existing;
        Statement info;
        // The statement above leaves an existing table as it is, so its real columns are read here
        // and compared with the model. The column's name is field 1 of each result row.
        std::string pragma = "PRAGMA table_info(" + quoted(entity.name) + ")";
        if (sqlite3_prepare_v2(db_, pragma.c_str(), -1, &info.stmt, nullptr) == SQLITE_OK)
            while (sqlite3_step(info.stmt) == SQLITE_ROW)
                existing.insert(reinterpret_cast<const char*>(sqlite3_column_text(info.stmt, 1)));
        for (const auto& a : entity.attributes) {
            // Columns are only ever added: one that the model no longer names stays in the file
            // with its values. Rows from before the addition hold NULL in the new column, which
            // fetch() leaves out of the row.
            if (existing.count(a.name)) continue;
            std::string alter = "ALTER TABLE " + quoted(entity.name) + " ADD COLUMN " + quoted(a.name) + " " + sqlType(a.type);
            sqlite3_exec(db_, alter.c_str(), nullptr, nullptr, nullptr);
        }
        // Runs after the columns are added, since an index may cover a new one. For Note, the list
        // {"pinned", "date DESC"} gives the index Note_pinned_date_desc on ("pinned", "date"
        // DESC).
        auto createIndex = [&](const std::vector<std::string>& index, bool unique) {
            std::string name = entity.name;
            std::string columns;
            for (const auto& part : index) {
                // The suffix " DESC" is 5 characters long, so "date DESC" (9) leaves the first 4,
                // "date". Requiring more than 5 keeps a bare suffix from giving an empty name.
                bool descending = part.size() > 5 && part.ends_with(" DESC");
                const std::string attribute = descending ? part.substr(0, part.size() - 5) : part;
                if (!entity.attribute(attribute)) continue;  // names come from the model only
                name += "_" + attribute + (descending ? "_desc" : "");
                columns += (columns.empty() ? "" : ", ") + quoted(attribute) + (descending ? " DESC" : "");
            }
            if (columns.empty()) return;
            // The suffix keeps a plain and a unique index over the same attributes apart. IF NOT
            // EXISTS compares names only, so without it the second of the two would be skipped
            // without an error.
            const std::string indexName = name + (unique ? "_unique" : "");
            std::string create = std::string(unique ? "CREATE UNIQUE INDEX" : "CREATE INDEX") + " IF NOT EXISTS " + quoted(indexName) +
                                 " ON " + quoted(entity.name) + " (" + columns + ")";
            // A file that already repeats the values keeps its rows (nothing is deleted on
            // opening) and goes without the index.
            if (sqlite3_exec(db_, create.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK && unique)
                logWarning("The store's " + entity.name + " repeat values meant to be unique: " + sqlite3_errmsg(db_));
        };
        for (const auto& index : entity.indexes) createIndex(index, false);
        for (const auto& index : entity.uniqueIndexes) createIndex(index, true);
    }
    return true;
}

// Gate between caller-supplied keys and SQL text: only a name that the entity has in the model
// comes back, already quoted. Nullopt leaves the caller to choose: fetch() skips such a sort key,
// while whereClause() passes the answer on to the predicate.
std::optional<std::string> PersistentStore::column(const EntityDescription& entity, const std::string& key) const {
    if (!entity.attribute(key)) return std::nullopt;
    return quoted(key);
}

// Shared by fetch() and batchDelete(), which put the resulting text straight after WHERE. The
// parameters must stay in the order of their placeholders, as they are later bound by position. A
// null return means failure with the error filled in; otherwise the entity points into the model
// and lives as long as the store.
const EntityDescription* PersistentStore::whereClause(const std::string& entityName, const Predicate& predicate,
                                                      std::vector<Value>& parameters, std::string& where,
                                                      ErrorPtr* error) const {
    const EntityDescription* entity = model_.entity(entityName);
    if (!entity) {
        if (error) *error = Error::make(kErrorDomain, UnknownAttribute, "No entity named " + entityName);
        return nullptr;
    }
    auto condition = predicate.sql(parameters, [&](const std::string& key) { return column(*entity, key); });
    if (!condition) {
        if (error) *error = Error::make(kErrorDomain, UnknownAttribute, "The predicate names an attribute that " + entityName + " does not have");
        return nullptr;
    }
    where = std::move(*condition);
    return entity;
}

std::optional<std::vector<StoredRow>> PersistentStore::fetch(const std::string& entityName, const Predicate& predicate,
                                                             const std::vector<SortDescriptor>& sort, std::size_t limit,
                                                             ErrorPtr* error) {
    std::vector<Value> parameters;
    std::string where;
    const EntityDescription* entity = whereClause(entityName, predicate, parameters, where, error);
    if (!entity) return std::nullopt;
    std::string sql = "SELECT \"Z_PK\"";
    for (const auto& a : entity->attributes) sql += ", " + quoted(a.name);
    sql += " FROM " + quoted(entity->name) + " WHERE " + where;
    std::string order;
    for (const auto& d : sort) {
        auto col = column(*entity, d.key);
        if (!col) continue;
        order += (order.empty() ? " ORDER BY " : ", ") + *col + (d.ascending ? " ASC" : " DESC");
    }
    // The key is always the last sort term, so rows with equal sort values come in a fixed order
    // and a limit cuts at the same place each time. Sorting by date descending gives ORDER BY
    // "date" DESC, "Z_PK".
    sql += order.empty() ? " ORDER BY \"Z_PK\"" : order + ", \"Z_PK\"";
    if (limit > 0) {
        sql += " LIMIT ?";
        // LIMIT holds the last placeholder in the text, so its value has to be appended after the
        // predicate's.
        parameters.push_back(Value(static_cast<long long>(limit)));
    }

    std::lock_guard lock(mutex_);
    Statement st;
    int rc = sqlite3_prepare_v2(db_, sql.c_str(), -1, &st.stmt, nullptr);
    for (std::size_t i = 0; rc == SQLITE_OK && i < parameters.size(); ++i) rc = bind(st.stmt, static_cast<int>(i + 1), parameters[i]);
    if (rc != SQLITE_OK) {
        if (error) *error = sqliteError(rc, "Fetching " + entityName + " failed");
        return std::nullopt;
    }
    std::vector<StoredRow> rows;
    while ((rc = sqlite3_step(st.stmt)) == SQLITE_ROW) {
        StoredRow row;
        row.key = sqlite3_column_int64(st.stmt, 0);
        for (std::size_t i = 0; i < entity->attributes.size(); ++i) {
            // Result column 0 is the key, so attribute i sits in column i + 1, in the order the
            // SELECT listed them.
            Value v = columnValue(st.stmt, static_cast<int>(i + 1), entity->attributes[i].type);
            // A null attribute is left out of the row, so a missing name in the values means null.
            if (!v.isNull()) row.values[entity->attributes[i].name] = std::move(v);
        }
        rows.push_back(std::move(row));
    }
    // The loop also ends on an error partway through; the rows read so far are then dropped rather
    // than returned as a full result.
    if (rc != SQLITE_DONE) {
        if (error) *error = sqliteError(rc, "Fetching " + entityName + " failed");
        return std::nullopt;
    }
    return rows;
}

std::optional<StoredRow> PersistentStore::fetchByKey(const std::string& entity, std::int64_t key, ErrorPtr* error) {
    // Rows are few; the key is matched on the fetched rows rather than giving the
    // predicate language a special key attribute.
    auto rows = fetch(entity, Predicate(), {}, 0, error);
    if (!rows) return std::nullopt;
    for (auto& row : *rows)
        if (row.key == key) return std::move(row);
    return std::nullopt;
}

// Runs the body with the store's mutex held, so other threads wait until the transaction ends. The
// body may call apply() or fetch(), which lock again on the same thread, so the mutex has to be
// recursive. Returning true commits; returning false or throwing rolls back. On false no error is
// set here, so the body reports its own.
bool PersistentStore::transaction(const std::function<bool()>& body, ErrorPtr* error) {
    std::lock_guard lock(mutex_);
    // A nested call neither begins nor undoes anything: its result goes back to the enclosing
    // body, whose own result decides the outcome.
    if (transactionDepth_ > 0) return body();  // already inside one: it is part of it
    // IMMEDIATE takes the write lock at the start, so a busy file is reported before the body runs
    // rather than at its first write.
    int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        if (error) *error = sqliteError(rc, "The store is busy");
        return false;
    }
    bool commit = false;
    ++transactionDepth_;
    try {
        commit = body();
    } catch (...) {
        --transactionDepth_;
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    // Lowered before COMMIT or ROLLBACK, so that the next apply() begins its own transaction
    // instead of a savepoint in one that has ended.
    --transactionDepth_;
    if (!commit) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        if (error) *error = sqliteError(rc, "Saving the store failed");
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    return true;
}

// Writes inserts, then updates, then deletes as one unit. On success it returns the new keys in
// the order of changes.inserts, which is how a caller matches them to its records; on failure
// nothing of the set remains.
std::optional<std::vector<std::int64_t>> PersistentStore::apply(const StoreChanges& changes, ErrorPtr* error) {
    std::lock_guard lock(mutex_);
    // Inside a transaction the changes are a savepoint of it: all or nothing, and the
    // transaction goes on either way.
    const bool nested = transactionDepth_ > 0;
    auto fail = [&](int rc, const std::string& what) -> std::optional<std::vector<std::int64_t>> {
        // The error is built before the rollback, which would replace the connection's message.
        if (error) *error = sqliteError(rc, what);
        // ROLLBACK TO undoes the changes but leaves the savepoint open, so RELEASE is needed to
        // remove it. The enclosing transaction keeps what it did earlier.
        if (nested) sqlite3_exec(db_, "ROLLBACK TO changes; RELEASE changes", nullptr, nullptr, nullptr);
        else sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return std::nullopt;
    };
    auto run = [&](const std::string& sql, const std::vector<Value>& parameters) -> int {
        Statement st;
        int rc = sqlite3_prepare_v2(db_, sql.c_str(), -1, &st.stmt, nullptr);
        for (std::size_t i = 0; rc == SQLITE_OK && i < parameters.size(); ++i) rc = bind(st.stmt, static_cast<int>(i + 1), parameters[i]);
        if (rc != SQLITE_OK) return rc;
        rc = sqlite3_step(st.stmt);
        // A finished statement reports SQLITE_DONE; mapping it to SQLITE_OK lets callers test for
        // one success code. The statement is finalised on return, before any commit or rollback.
        return rc == SQLITE_DONE ? SQLITE_OK : rc;
    };
    int rc = sqlite3_exec(db_, nested ? "SAVEPOINT changes" : "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        if (error) *error = sqliteError(rc, "The store is busy");
        return std::nullopt;
    }
    std::vector<std::int64_t> keys;
    for (const auto& insert : changes.inserts) {
        const EntityDescription* entity = model_.entity(insert.entity);
        if (!entity) return fail(SQLITE_ERROR, "No entity named " + insert.entity);
        // A NULL key makes SQLite assign the next one. It also keeps the statement valid when no
        // attribute has a value; with a title set, the lists become "Z_PK", "title" and NULL, ?.
        std::string names = "\"Z_PK\"", marks = "NULL";
        std::vector<Value> parameters;
        for (const auto& a : entity->attributes) {
            auto it = insert.values.find(a.name);
            if (it == insert.values.end() || it->second.isNull()) continue;
            names += ", " + quoted(a.name);
            marks += ", ?";
            parameters.push_back(it->second);
        }
        rc = run("INSERT INTO " + quoted(entity->name) + " (" + names + ") VALUES (" + marks + ")", parameters);
        if (rc != SQLITE_OK) return fail(rc, "Saving a new " + insert.entity + " failed");
        keys.push_back(sqlite3_last_insert_rowid(db_));
    }
    for (const auto& update : changes.updates) {
        const EntityDescription* entity = model_.entity(update.entity);
        if (!entity) return fail(SQLITE_ERROR, "No entity named " + update.entity);
        std::string assignments;
        std::vector<Value> parameters;
        // Unlike an insert, an update binds null values too, which is how an attribute is cleared.
        // Attributes missing from the map keep their stored value.
        for (const auto& [key, value] : update.values) {
            if (!entity->attribute(key)) continue;
            assignments += (assignments.empty() ? "" : ", ") + quoted(key) + " = ?";
            parameters.push_back(value);
        }
        // With no known attribute left, SET would have nothing after it and the statement would
        // not parse.
        if (assignments.empty()) continue;
        parameters.push_back(Value(static_cast<long long>(update.key)));
        rc = run("UPDATE " + quoted(entity->name) + " SET " + assignments + " WHERE \"Z_PK\" = ?", parameters);
        if (rc != SQLITE_OK) return fail(rc, "Saving a changed " + update.entity + " failed");
        // An update that matches no row is not an SQLite error, so the count is what reveals a
        // record deleted meanwhile. The rest of the set is still saved.
        if (sqlite3_changes(db_) == 0)
            logWarning("A changed " + update.entity + " was not saved: its record no longer exists in the store");
    }
    for (const auto& del : changes.deletes) {
        const EntityDescription* entity = model_.entity(del.entity);
        if (!entity) return fail(SQLITE_ERROR, "No entity named " + del.entity);
        rc = run("DELETE FROM " + quoted(entity->name) + " WHERE \"Z_PK\" = ?", {Value(static_cast<long long>(del.key))});
        if (rc != SQLITE_OK) return fail(rc, "Deleting a " + del.entity + " failed");
    }
    rc = sqlite3_exec(db_, nested ? "RELEASE changes" : "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "Saving the store failed");
    return keys;
}

std::optional<std::int64_t> PersistentStore::batchDelete(const std::string& entityName, const Predicate& predicate,
                                                         ErrorPtr* error) {
    std::vector<Value> parameters;
    std::string where;
    const EntityDescription* entity = whereClause(entityName, predicate, parameters, where, error);
    if (!entity) return std::nullopt;
    std::int64_t count = 0;
    {
        std::lock_guard lock(mutex_);
        Statement st;
        std::string sql = "DELETE FROM " + quoted(entity->name) + " WHERE " + where;
        int rc = sqlite3_prepare_v2(db_, sql.c_str(), -1, &st.stmt, nullptr);
        for (std::size_t i = 0; rc == SQLITE_OK && i < parameters.size(); ++i) rc = bind(st.stmt, static_cast<int>(i + 1), parameters[i]);
        if (rc == SQLITE_OK) rc = sqlite3_step(st.stmt);
        if (rc != SQLITE_DONE) {
            if (error) *error = sqliteError(rc, "Deleting the records of " + entityName + " failed");
            return std::nullopt;
        }
        // Read while the lock is held, because the next write on this connection replaces the
        // count.
        count = sqlite3_changes(db_);
    }
    std::vector<BatchDeleteListener> listeners;
    {
        std::lock_guard lock(listenersMutex_);
        // The listeners are copied and then called with the locks taken here released, so a
        // listener may use the store or add and remove listeners. One removed by another thread
        // after the copy can still get this call. They run on the calling thread, even when no row
        // matched.
        for (const auto& l : listeners_) listeners.push_back(l.second);
    }
    for (const auto& l : listeners) l(entityName, predicate);
    return count;
}

int PersistentStore::addBatchDeleteListener(BatchDeleteListener listener) {
    std::lock_guard lock(listenersMutex_);
    // Ids only count up, so a removed listener's id is not handed out again and removing it twice
    // cannot hit another listener.
    int id = nextListener_++;
    listeners_.emplace_back(id, std::move(listener));
    return id;
}

void PersistentStore::removeBatchDeleteListener(int id) {
    std::lock_guard lock(listenersMutex_);
    std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

}  // namespace lumigra::platform
