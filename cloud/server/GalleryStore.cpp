/*
 * Keeps the gallery's accounts, drawings, votes, reports and files in PostgreSQL, and answers with
 * a value or a CloudError. A typical call checks its arguments, then hands a lambda to the
 * transaction template, which borrows a connection, runs the lambda, commits if it succeeded and
 * turns database exceptions into error codes. Reads build their SQL from the column maps while the
 * values are collected as bound parameters, and rows come back as CloudRecord objects. Threads
 * share the connection pool, whose idle list and count of free slots are guarded by one mutex. The
 * schema must exist before the other calls can work, so migrate comes first.
 */
#include "cloud/server/GalleryStore.h"

#include "cloud/core/RecordSchema.h"
#include "cloud/core/Sha256.h"
#include "cloud/server/GalleryMigrations.h"
#include "cloud/server/GalleryTables.h"

#include <pqxx/pqxx>

#include <algorithm>
#include <iostream>
#include <typeinfo>
#include <map>

namespace lumigra::gallery {

using namespace cloud;

// ---------------------------------------------------------------- connection pool

ConnectionPool::ConnectionPool(std::string connectionInfo, int size, std::chrono::milliseconds statementTimeout)
    : connectionInfo_(std::move(connectionInfo)), statementTimeout_(statementTimeout), missing_(std::max(size, 1)) {}

ConnectionPool::~ConnectionPool() = default;

// Opens one connection and sets its session limits. It touches neither the idle list nor the slot
// count, so take can call it without the lock and migrate can use it outside the pool's size. It
// throws when the database cannot be reached.
std::unique_ptr<pqxx::connection> ConnectionPool::connect() const {
    auto connection = std::make_unique<pqxx::connection>(connectionInfo_);
    // The settings must outlast this object. Outside a transaction block each SET holds for the
    // session; inside one, a rollback would undo it.
    pqxx::nontransaction setup(*connection);
    // PostgreSQL reads a bare number here as milliseconds, and 0 would switch the limit off.
    setup.exec("SET statement_timeout = " + std::to_string(statementTimeout_.count()));
    setup.exec("SET lock_timeout = " + std::to_string(statementTimeout_.count()));
    // Twice the statement limit: with 5000 ms for a statement, a session idle inside an open
    // transaction is ended after 10000 ms, so a stalled client cannot keep its locks.
    setup.exec("SET idle_in_transaction_session_timeout = " + std::to_string(statementTimeout_.count() * 2));
    return connection;
}

// Lends a connection, or answers null both when the wait runs out and when a new connection cannot
// be opened. Idle connections, lent ones and missing_ together add up to the pool's size, so
// whoever gets a connection owes one call of give, with null if the connection is lost.
std::unique_ptr<pqxx::connection> ConnectionPool::take(std::chrono::milliseconds wait) {
    std::unique_lock lock(mutex_);
    // Waits for either an idle connection or a free slot in which to open one. The predicate is
    // checked again under the lock after each wake-up, so a waiter whose connection was taken by
    // another thread goes on waiting.
    if (!available_.wait_for(lock, wait, [&] { return !idle_.empty() || missing_ > 0; })) return nullptr;
    if (!idle_.empty()) {
        // The most recently returned connection goes out first.
        auto connection = std::move(idle_.back());
        idle_.pop_back();
        return connection;
    }
    // The slot is claimed before the lock is released. Otherwise two threads could both see the
    // last free slot and open one connection too many.
    --missing_;
    // Connecting can be slow, and other threads must be able to take and give meanwhile.
    lock.unlock();
    try {
        return connect();
    } catch (const std::exception&) {
        // The claimed slot goes back and one waiter is woken to try it. Without this, each failed
        // connect would shrink the pool for good.
        lock.lock();
        ++missing_;
        available_.notify_one();
        return nullptr;
    }
}

// Ends a loan. A null or closed connection gives back only its slot, so a later take opens a new
// one in its place.
void ConnectionPool::give(std::unique_ptr<pqxx::connection> connection) {
    {
        std::lock_guard lock(mutex_);
        if (connection && connection->is_open()) idle_.push_back(std::move(connection));
        else ++missing_;
    }
    // One thing became available, so one waiter is enough, and it is woken after the lock is
    // released so that it need not wait for it at once.
    available_.notify_one();
}

// Closes the connections nobody is using and turns them into free slots. Lent connections are
// untouched; their borrowers find out for themselves. Several slots may come free at once, hence
// the wake-up for all waiters.
void ConnectionPool::dropIdle() {
    std::lock_guard lock(mutex_);
    missing_ += int(idle_.size());
    idle_.clear();
    available_.notify_all();
}

// ---------------------------------------------------------------- helpers

namespace {

CloudError failure(CloudErrorCode code, std::string message) { return {code, std::move(message)}; }

// The text under which a value is bound as a parameter; the placeholder built by Parameters::add
// carries the column's type. Dates become their milliseconds, references the record name and
// assets the hash. An empty value becomes empty text, not NULL, which is why putRecord skips such
// values before coming here.
std::string sqlTextOf(const FieldValue& v) {
    return std::visit(
        [](const auto& x) -> std::string {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::monostate>) return {};
            else if constexpr (std::is_same_v<T, std::int64_t>) return std::to_string(x);
            else if constexpr (std::is_same_v<T, double>) return std::to_string(x);
            else if constexpr (std::is_same_v<T, std::string>) return x;
            else if constexpr (std::is_same_v<T, Timestamp>) return std::to_string(x.milliseconds);
            else if constexpr (std::is_same_v<T, RecordReference>) return x.recordName;
            else return x.hash;
        },
        v);
}

// The operator goes into the SQL text itself, so it comes from this fixed set and not from the
// request's text.
const char* sqlOperator(CompareOp op) {
    switch (op) {
    case CompareOp::Equal: return "=";
    case CompareOp::NotEqual: return "<>";
    case CompareOp::Less: return "<";
    case CompareOp::LessEqual: return "<=";
    case CompareOp::Greater: return ">";
    case CompareOp::GreaterEqual: return ">=";
    }
    // Reached only by a value outside the enumeration.
    return "=";
}

// Bound parameters, numbered as they are added.
struct Parameters {
    // The position in this list is the parameter's number minus one, so entries are only appended,
    // and the list is passed whole when the statement runs.
    std::vector<std::string> values;
    // Stores the value and answers the SQL text that stands for it. The size is read after the
    // push, so the first value gets number 1. The text must go into the same statement as this
    // list, and a value needed twice is simply added twice.
    std::string add(std::string value, FieldType type) {
        values.push_back(std::move(value));
        return castParameter(int(values.size()), type);
    }
};

// With no key list all columns are chosen; with an empty list none are, and a record then carries
// only its name and creation date. A key this table lacks is passed over. The pointers lead into
// the table map, which must outlive them.
std::vector<const ColumnMap*> selectedColumns(const TableMap& table, const KeyList& keys) {
    std::vector<const ColumnMap*> columns;
    for (const auto& c : table.columns)
        if (!keys || std::find(keys->begin(), keys->end(), c.field) != keys->end()) columns.push_back(&c);
    return columns;
}

std::string selectList(const std::vector<const ColumnMap*>& columns) {
    // These two always come first, and recordFromRow counts on it: the chosen columns start at
    // position 2.
    std::string list = "name, creation_date";
    for (const auto* c : columns) list += ", " + c->column;
    return list;
}

// Rebuilds a record from a row selected with selectList. It must be given the same column list in
// the same order, as values are matched by position and not by name.
CloudRecord recordFromRow(const TableMap& table, const std::vector<const ColumnMap*>& columns, const pqxx::row& row) {
    CloudRecord record;
    record.recordType = table.recordType;
    record.recordName = row[0].as<std::string>();
    record.creationDate = {row[1].as<std::int64_t>()};
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const pqxx::field field = row[int(i) + 2];
        // A NULL leaves the field out of the record, so has() answers false for it; query relies
        // on this when it looks for missing sort values.
        if (field.is_null()) continue;
        switch (columns[i]->type) {
        case FieldType::Integer: record.set(columns[i]->field, field.as<std::int64_t>()); break;
        // Dates and integers are both read as 64-bit numbers; the column's declared type decides
        // which kind of value the record gets.
        case FieldType::Date: record.set(columns[i]->field, Timestamp{field.as<std::int64_t>()}); break;
        case FieldType::Double: record.set(columns[i]->field, field.as<double>()); break;
        case FieldType::String: record.set(columns[i]->field, field.as<std::string>()); break;
        case FieldType::Reference: record.set(columns[i]->field, RecordReference{field.as<std::string>()}); break;
        case FieldType::Asset: record.set(columns[i]->field, AssetRef{field.as<std::string>(), {}}); break;
        }
    }
    return record;
}

// Drawings that reports or the administrator hid are seen by their author only.
std::string visibility(const TableMap& table, Parameters& parameters, const std::string& viewer) {
    // Other record types need no condition, and nothing is added to the parameters for them.
    if (table.recordType != record_types::Images) return {};
    // The text starts with AND, so it must follow an existing condition. The outer parentheses
    // matter: AND binds tighter than OR, and without them an author's own drawings would match
    // whatever the rest of the condition says.
    return " AND ((reported = 0 AND hidden = 0) OR user_name = " + parameters.add(viewer, FieldType::String) + ")";
}

// Reports are kept out of fetch and query; they are read through reports().
bool readable(const std::string& recordType) { return recordType != record_types::Report; }

// Every key a field of some record type (fetches may mix types).
bool knownKeys(const std::string&, const KeyList& keys) {
    if (!keys) return true;
    for (const auto& k : *keys) {
        bool known = false;
        // A key is accepted if at least one record type has it, whatever type is being read. A
        // mixed fetch can thus name fields of several types, and selectedColumns leaves out those
        // a table lacks.
        for (const auto& type : recordTypes()) known = known || type.field(k);
        if (!known) return false;
    }
    return true;
}

}  // namespace

// ---------------------------------------------------------------- store

GalleryStore::GalleryStore(std::string connectionInfo, int connections, std::chrono::milliseconds statementTimeout)
    : pool_(std::move(connectionInfo), connections, statementTimeout) {}

template <class T, class Work, class Body>
CloudResult<T> GalleryStore::transaction(Body body) {
    // Waits up to five seconds for a connection. The body may run several times, so it must start
    // afresh on each run and change nothing outside itself that a repeat would spoil.
    auto connection = pool_.take(std::chrono::milliseconds(5000));
    // The pool answers null for a full pool and for a failed connect alike, so the message names
    // both.
    if (!connection) return failure(CloudErrorCode::ServiceUnavailable, "The database is busy or unreachable");
    // Allows one fresh start after a broken connection; a second break ends the request.
    bool reconnected = false;
    for (int attempt = 0;; ++attempt) {
        try {
            std::optional<CloudResult<T>> result;
            {
                // The transaction ends here, before its connection goes back to the pool.
                Work work(*connection);
                // An error answered by the body is a normal result, not an exception: it is not
                // tried again.
                result.emplace(body(work));
                // Only a success is committed. With pqxx::work, an error leaves the block
                // uncommitted and the earlier writes of the body are rolled back, which
                // putUserAsset depends on. With pqxx::nontransaction each statement has already
                // taken effect by itself.
                if (*result) work.commit();
            }
            pool_.give(std::move(connection));
            return std::move(*result);
        } catch (const pqxx::deadlock_detected&) {
            // Attempts count from 0, so the body runs at most five times. Before the last, control
            // falls out of the handler and the loop runs it again on the same connection.
            if (attempt >= 4) break;
        } catch (const pqxx::serialization_failure&) {
            if (attempt >= 4) break;
        } catch (const pqxx::broken_connection&) {
            // Nothing was committed (a commit that broke is in doubt, below). A pooled
            // connection breaks when the database restarted: the work is done once more on
            // a new connection before the request is refused.
            pool_.give(nullptr);
            if (!reconnected) {
                reconnected = true;
                // The other idle connections probably broke in the same restart. Were they kept,
                // the next take could hand out another dead one and use up the single retry.
                pool_.dropIdle();
                // The slot went back just above, so a null here needs no further give before the
                // refusal.
                if ((connection = pool_.take(std::chrono::milliseconds(5000)))) continue;
            }
            return failure(CloudErrorCode::ServiceUnavailable, "The database connection broke");
        } catch (const pqxx::sql_error& e) {
            pool_.give(std::move(connection));
            std::string state = e.sqlstate();
            // 57014 is PostgreSQL's code for a cancelled statement, as when statement_timeout
            // strikes, and 55P03 the one for a lock not obtained, as when lock_timeout does. Both
            // limits are set in connect.
            if (state == "57014" || state == "55P03") return failure(CloudErrorCode::ServiceUnavailable, "The database took too long");
            // The first two characters of an SQLSTATE are its class. Class 23 is a broken
            // constraint, such as 23505 for a duplicate key; class 22 below is bad data, such as
            // 22003 for a number out of range.
            if (state.rfind("23", 0) == 0) return failure(CloudErrorCode::Conflict, "The record conflicts with another");
            if (state.rfind("22", 0) == 0) return failure(CloudErrorCode::InvalidArguments, "A value does not fit its field");
            return failure(CloudErrorCode::Internal, "The database refused the request");
        } catch (const pqxx::in_doubt_error&) {
            // The commit's outcome is unknown: the client may send the request again (every
            // write here can be repeated: a second vote is the stored one).
            pool_.give(nullptr);
            return failure(CloudErrorCode::ServiceUnavailable, "The database did not confirm the change");
        } catch (const std::exception& e) {
            // Nothing was committed: the connection is dropped and the work done again on a
            // new one. The service's own log says what failed, never the request's values.
            std::cerr << "lumigra-gallery: database failure (" << typeid(e).name() << "): " << e.what() << std::endl;
            pool_.give(nullptr);
            // On the fifth failure the take is not even tried. Either way the slot was already
            // returned, so leaving here keeps the pool's count right.
            if (attempt >= 4 || !(connection = pool_.take(std::chrono::milliseconds(5000))))
                return failure(CloudErrorCode::ServiceUnavailable, "The database failed");
            continue;
        }
    }
    // Reached only by the breaks above, after a fifth deadlock or serialization failure. The
    // connection itself still works, so it goes back whole.
    pool_.give(std::move(connection));
    return failure(CloudErrorCode::ServiceUnavailable, "The database stayed contended");
}

int GalleryStore::migrate() {
    // Made outside the pool's count and closed on return. Exceptions go to the caller here, as
    // this does not pass through transaction.
    auto connection = pool_.connect();
    return gallery::migrate(*connection);
}

// Creates an account and answers its token. The table keeps only the token's hash, so the token
// cannot be read back later: this answer is the one chance to hand it over.
CloudResult<Account> GalleryStore::signUp(const std::string& displayName) {
    // Counted in bytes, so a name in a multi-byte script reaches the limit with fewer characters.
    if (displayName.size() > 256) return failure(CloudErrorCode::InvalidArguments, "The name is too long");
    // PostgreSQL text cannot hold a NUL character.
    if (displayName.find('\0') != std::string::npos) return failure(CloudErrorCode::InvalidArguments, "The name holds a NUL character");
    return transaction<Account>([&](pqxx::work& work) -> CloudResult<Account> {
        // Drawn inside the body, so a repeated run tries with a new token and a new name.
        Account account{makeSecretToken(), makeRecordName()};
        std::int64_t now = Timestamp::now().milliseconds;
        work.exec_params("INSERT INTO users (name, token_hash, display_name, creation_date, token_expires_at) VALUES ($1, $2, $3, $4, $5)",
                         account.recordName, sha256Hex(account.token), displayName, now, now + kTokenLifeMilliseconds);
        return account;
    });
}

// Answers the account's record name. An unknown or expired token is a success with an empty
// string, which the service turns into its own refusal; an error means the database failed.
// Callers must test for both.
CloudResult<std::string> GalleryStore::userForToken(const std::string& token) {
    // An overlong token is turned away before any hashing or database work.
    if (token.empty() || token.size() > 256) return std::string{};
    std::string hash = sha256Hex(token);
    // Asked on every request: one statement, and the rare extension another, each standing
    // alone (the extension can be made twice with no harm).
    return transaction<std::string, pqxx::nontransaction>([&](pqxx::nontransaction& work) -> CloudResult<std::string> {
        std::int64_t now = Timestamp::now().milliseconds;
        // The expiry is part of the condition, so an expired token looks just like an unknown one.
        auto rows = work.exec_params("SELECT name, token_expires_at FROM users WHERE token_hash = $1 AND token_expires_at > $2", hash, now);
        if (rows.empty()) return std::string{};
        // Extended when half its life is spent: one write in months for an account in use.
        if (rows[0][1].as<std::int64_t>() - now < kTokenLifeMilliseconds / 2)
            work.exec_params("UPDATE users SET token_expires_at = $2 WHERE token_hash = $1", hash, now + kTokenLifeMilliseconds);
        return rows[0][0].as<std::string>();
    });
}

// Makes the publishing account if there is none yet, then gives it a new token. The account has
// one token hash, so any earlier token stops working. The two steps commit separately: if the
// second fails, the account stays and the call can be repeated.
CloudResult<std::string> GalleryStore::issuePublisherToken(const std::string& displayName) {
    auto account = publisher(displayName);
    if (!account) return account.error();
    // Drawn once, outside the body, so repeated runs store the same hash and the answer matches
    // what was committed.
    std::string token = makeSecretToken();
    return transaction<std::string>([&](pqxx::work& work) -> CloudResult<std::string> {
        work.exec_params("UPDATE users SET token_hash = $2, token_expires_at = $3 WHERE name = $1", account.value(), sha256Hex(token),
                         Timestamp::now().milliseconds + kTokenLifeMilliseconds);
        return token;
    });
}

// Reads records of mixed types with one statement per type and answers one result per id, in the
// order asked. A drawing the viewer may not see gets the same NotFound as one that does not exist.
CloudResult<std::vector<FetchResult>> GalleryStore::fetch(const std::vector<RecordID>& ids, const KeyList& keys,
                                                          const std::string& viewer) {
    // One bad id refuses the whole request. The body relies on these checks: it dereferences
    // tableFor without testing it and joins the names into an array literal.
    for (const auto& id : ids) {
        if (!tableFor(id.recordType) || !isValidRecordName(id.recordName))
            return failure(CloudErrorCode::InvalidArguments, "Unknown record type or invalid record name");
        if (!readable(id.recordType)) return failure(CloudErrorCode::PermissionDenied, "These records are not readable");
    }
    for (const auto& id : ids)
        if (!knownKeys(id.recordType, keys)) return failure(CloudErrorCode::InvalidArguments, "A key names no field");
    return transaction<std::vector<FetchResult>>([&](pqxx::work& work) -> CloudResult<std::vector<FetchResult>> {
        std::map<RecordID, CloudRecord> found;
        // Grouping keeps the number of statements to the number of types, however many ids are
        // asked.
        std::map<std::string, std::vector<std::string>> namesByType;
        for (const auto& id : ids) namesByType[id.recordType].push_back(id.recordName);
        for (const auto& [type, names] : namesByType) {
            const TableMap& table = *tableFor(type);
            auto columns = selectedColumns(table, keys);
            Parameters parameters;
            // Record names are checked (letters, digits, '-', '_', '.'), so the array literal holds no quotes.
            std::string array = "{";
            // The text starts as a lone brace, so a size above 1 means a name is already there: a1
            // and b-2 give {a1,b-2}.
            for (const auto& n : names) array += (array.size() > 1 ? "," : "") + n;
            array += "}";
            std::string sql = "SELECT " + selectList(columns) + " FROM " + table.table + " WHERE name = ANY(" +
                              parameters.add(array, FieldType::String) + "::text[])";
            // Must follow the name condition, and its parameter joins the same list, so the viewer
            // becomes number 2 after the array.
            sql += visibility(table, parameters, viewer);
            for (const auto& row : work.exec_params(sql, pqxx::prepare::make_dynamic_params(parameters.values))) {
                CloudRecord record = recordFromRow(table, columns, row);
                found[record.recordID()] = std::move(record);
            }
        }
        std::vector<FetchResult> results;
        // Rows arrive in no fixed order and the database answers a repeated name once, so the
        // results follow the ids instead. The record is copied out of the map, as the same id may
        // come again.
        for (const auto& id : ids) {
            auto it = found.find(id);
            if (it != found.end()) results.push_back({id, it->second, std::nullopt});
            else results.push_back({id, std::nullopt, CloudError{CloudErrorCode::NotFound, "No such record"}});
        }
        return results;
    });
}

// Answers one page of a query and, if more rows follow, a cursor for the next. Pages continue from
// the last record's sort values and not from a row count, so rows added or removed earlier in the
// order do not shift later pages.
CloudResult<QueryPage> GalleryStore::query(const CloudQuery& input, const std::optional<QueryCursor>& cursor,
                                           const KeyList& keys, int limit, const std::string& viewer, std::string* plan) {
    // A cursor carries the query it belongs to; the input is then ignored, so the order cannot
    // change between pages.
    const CloudQuery& query = cursor ? cursor->query : input;
    if (auto problem = cursor ? validateCursor(*cursor) : validateQuery(query); !problem.empty())
        return failure(CloudErrorCode::InvalidArguments, problem);
    if (!readable(query.recordType)) return failure(CloudErrorCode::PermissionDenied, "These records are not readable");
    if (auto problem = unindexedPart(query); !problem.empty()) return failure(CloudErrorCode::InvalidArguments, problem);
    if (!knownKeys(query.recordType, keys)) return failure(CloudErrorCode::InvalidArguments, "A key names no field");
    // This dereference, and the column lookups below, rely on the validation above having refused
    // unknown types and fields.
    const TableMap& table = *tableFor(query.recordType);
    auto columns = selectedColumns(table, keys);
    Parameters parameters;
    // A neutral start, so each condition can be added with a leading AND.
    std::string where = "TRUE";
    for (const auto& c : query.conditions) {
        const ColumnMap* column = table.column(c.field);
        where += " AND " + column->filtered() + " " + sqlOperator(c.op) + " " + parameters.add(sqlTextOf(c.value), column->type);
    }
    where += visibility(table, parameters, viewer);
    // The name breaks ties between equal sort values, which makes the order total; without it a
    // page boundary among equals could repeat or lose records. It runs in the direction of the
    // last sort key, or upwards if there is none.
    bool nameAscending = query.sort.empty() || query.sort.back().ascending;
    if (cursor) {
        // After the cursor in the order: the first key bounded, then the lexicographic rule
        // over the keys and the name.
        std::string alternatives, equalSoFar;
        // For one descending key v and a cursor at v = 12, name k, this builds: v <= 12 AND ((v <
        // 12) OR (v = 12 AND name < k)). Each further key adds an alternative in which the keys
        // before it are equal.
        for (std::size_t i = 0; i < query.sort.size(); ++i) {
            const ColumnMap* column = table.column(query.sort[i].field);
            std::string value = sqlTextOf(cursor->afterValues[i]);
            // The alternatives already imply this bound, but as a plain range on the first key it
            // gives an index scan a place to start.
            if (i == 0)
                where += " AND " + column->filtered() + (query.sort[i].ascending ? " >= " : " <= ") + parameters.add(value, column->type);
            alternatives += (alternatives.empty() ? "" : " OR ") + std::string("(") + equalSoFar + column->filtered() +
                            (query.sort[i].ascending ? " > " : " < ") + parameters.add(value, column->type) + ")";
            // Extended only after this key's own alternative is written, so that alternative
            // requires equality of the earlier keys alone.
            equalSoFar += column->filtered() + " = " + parameters.add(value, column->type) + " AND ";
        }
        // The last alternative: all sort keys equal and the name beyond the cursor's. With no sort
        // keys it is the only one.
        alternatives += (alternatives.empty() ? "" : " OR ") + std::string("(") + equalSoFar + "name" +
                        (nameAscending ? " > " : " < ") + parameters.add(cursor->afterName, FieldType::String) + ")";
        where += " AND (" + alternatives + ")";
    }
    std::string order;
    // Columns and directions must match the comparisons above, or a cursor would point into a
    // different order. The trailing comma is always followed by the name.
    for (const auto& s : query.sort) order += table.column(s.field)->filtered() + (s.ascending ? " ASC, " : " DESC, ");
    order += nameAscending ? "name ASC" : "name DESC";
    int size = pageSize(limit);
    // One row more than the page is asked for, just to learn whether another page exists: for a
    // page of 50, a 51st row means yes.
    std::string sql = "SELECT " + selectList(columns) + " FROM " + table.table + " WHERE " + where + " ORDER BY " + order +
                      " LIMIT " + std::to_string(size + 1);
    return transaction<QueryPage>([&](pqxx::work& work) -> CloudResult<QueryPage> {
        // With a plan asked for, the answer is the database's account of the query and an empty
        // page. ANALYZE really runs the statement, so this costs as much as the query itself.
        if (plan) {
            // Cleared here and not by the caller, since the body may run again after a failure and
            // would append a second plan.
            plan->clear();
            for (const auto& line : work.exec_params("EXPLAIN (ANALYZE) " + sql, pqxx::prepare::make_dynamic_params(parameters.values)))
                *plan += line[0].as<std::string>() + "\n";
            return QueryPage{};
        }
        auto rows = work.exec_params(sql, pqxx::prepare::make_dynamic_params(parameters.values));
        QueryPage page;
        auto all = selectedColumns(table, std::nullopt);
        // The extra row is never handed out; it comes back as the first of the next page.
        for (std::size_t i = 0; i < rows.size() && int(i) < size; ++i) page.records.push_back(recordFromRow(table, columns, rows[int(i)]));
        if (int(rows.size()) > size) {
            // The cursor needs the sort values of the last record, whichever keys were asked.
            CloudRecord last = page.records.back();
            std::vector<std::string> sortFields;
            for (const auto& s : query.sort) sortFields.push_back(s.field);
            bool haveAll = true;
            // The creation date is a member of each record, not one of its fields, so it is there
            // whatever keys were asked.
            for (const auto& f : sortFields) haveAll = haveAll && (f == kCreationDateField || last.has(f));
            if (!haveAll) {
                Parameters p;
                auto full = work.exec_params("SELECT " + selectList(all) + " FROM " + table.table + " WHERE name = $1",
                                             last.recordName);
                // The row may have been deleted since the first statement; the record already read
                // is then used as it is.
                if (!full.empty()) last = recordFromRow(table, all, full[0]);
            }
            // Set only when an extra row was seen. A page without it is the last, and the service
            // sends a null cursor.
            page.next = cursorAfter(query, last);
        }
        return page;
    });
}

// Stores the voter's vote for a drawing, at most one per pair. A repeated vote is no error: the
// stored one comes back with created false, which the service answers with 409 instead of 201. The
// voter is the argument, not the record's own field.
CloudResult<SavedRecord> GalleryStore::saveVote(const CloudRecord& vote, const std::string& voter) {
    auto image = vote.reference("image");
    if (!image) return failure(CloudErrorCode::InvalidArguments, "A vote names its image");
    // The vote's date is the service's: a client's clock could put it anywhere in a
    // user's list of votes.
    Timestamp now = Timestamp::now();
    Timestamp createdAt = now;
    // One statement, so a vote costs one trip to the database: the drawing checked, the
    // vote inserted, or the one already there read back.
    return transaction<SavedRecord>([&](pqxx::work& work) -> CloudResult<SavedRecord> {
        // The first part finds the drawing if the voter may see it, and both other parts depend on
        // it. The final SELECT works on the snapshot taken before the insert, so a vote just
        // inserted is reported by the first half and not found again by the second.
        auto rows = work.exec_params(
            "WITH target AS (SELECT name FROM images WHERE name = $2 AND (reported = 0 AND hidden = 0 OR user_name = $3)), "
            "inserted AS (INSERT INTO votes (name, image_name, user_name, created_at, creation_date) "
            "             SELECT $1, name, $3, $4, $5 FROM target "
            "             ON CONFLICT (image_name, user_name) DO NOTHING RETURNING name, creation_date, created_at) "
            "SELECT true, name, creation_date, created_at FROM inserted "
            "UNION ALL SELECT false, v.name, v.creation_date, v.created_at FROM votes v "
            "WHERE v.image_name = $2 AND v.user_name = $3 AND EXISTS (SELECT 1 FROM target)",
            makeRecordName(), image->recordName, voter, createdAt.milliseconds, now.milliseconds);
        // No row has two causes, and a second look tells them apart: the drawing is missing or not
        // visible to the voter, or a vote changed under a simultaneous request. The latter is
        // answered as a passing trouble, so the client can try again.
        if (rows.empty()) {
            if (work.exec_params("SELECT 1 FROM images WHERE name = $1 AND (reported = 0 AND hidden = 0 OR user_name = $2)",
                                 image->recordName, voter)
                    .empty())
                return failure(CloudErrorCode::NotFound, "No such drawing");
            return failure(CloudErrorCode::ServiceUnavailable, "The vote was taken back meanwhile");
        }
        SavedRecord saved;
        // The constant that heads each half of the UNION: true for a new vote, false for one
        // already there.
        saved.created = rows[0][0].as<bool>();
        saved.record = {record_types::Votes, rows[0][1].as<std::string>(), {rows[0][2].as<std::int64_t>()}, {}};
        saved.record.set("image", RecordReference{image->recordName});
        saved.record.set("user", RecordReference{voter});
        saved.record.set("createdAt", Timestamp{rows[0][3].as<std::int64_t>()});
        return saved;
    });
}

// Deletes by drawing and voter, so one account cannot remove another's vote. A second call finds
// nothing and answers NotFound.
CloudResult<Done> GalleryStore::removeVote(const std::string& image, const std::string& voter) {
    if (!isValidRecordName(image)) return failure(CloudErrorCode::InvalidArguments, "Invalid record name");
    return transaction<Done>([&](pqxx::work& work) -> CloudResult<Done> {
        // The returned rows show whether there was a vote, without a separate lookup.
        auto deleted = work.exec_params("DELETE FROM votes WHERE image_name = $1 AND user_name = $2 RETURNING name", image, voter);
        if (deleted.empty()) return failure(CloudErrorCode::NotFound, "No vote to take back");
        return Done{};
    });
}

CloudResult<std::int64_t> GalleryStore::foldVoteCounts() {
    return transaction<std::int64_t>([&](pqxx::work& work) -> CloudResult<std::int64_t> {
        // The work is done by a function inside the database; its single number is passed on.
        return work.exec("SELECT fold_vote_counts()")[0][0].as<std::int64_t>();
    });
}

// Takes a drawing out of public view. The row is kept and marked hidden, so its author still sees
// it through visibility(), and calling this twice succeeds both times.
CloudResult<Done> GalleryStore::unpostImage(const std::string& image, const std::string& author) {
    if (!isValidRecordName(image)) return failure(CloudErrorCode::InvalidArguments, "Invalid record name");
    return transaction<Done>([&](pqxx::work& work) -> CloudResult<Done> {
        // Read first, so that a missing drawing and someone else's drawing get different answers;
        // the update alone could not tell them apart.
        auto owner = work.exec_params("SELECT user_name FROM images WHERE name = $1", image);
        if (owner.empty()) return failure(CloudErrorCode::NotFound, "No such drawing");
        if (owner[0][0].as<std::string>() != author)
            return failure(CloudErrorCode::PermissionDenied, "Only the author takes a drawing back");
        work.exec_params("UPDATE images SET hidden = 1 WHERE name = $1", image);
        return Done{};
    });
}

// Files one report per drawing and reporter. A repeat keeps the first report, its reason included,
// and answers it with created false.
CloudResult<SavedRecord> GalleryStore::saveReport(const CloudRecord& report, const std::string& reporter) {
    auto image = report.reference("Image");
    if (!image) return failure(CloudErrorCode::InvalidArguments, "A report names its drawing");
    std::string reason = report.string("Reason").value_or("");
    return transaction<SavedRecord>([&](pqxx::work& work) -> CloudResult<SavedRecord> {
        // Tests only that the drawing exists, not that the reporter can see it, so one already
        // hidden can still be reported.
        if (work.exec_params("SELECT 1 FROM images WHERE name = $1", image->recordName).empty())
            return failure(CloudErrorCode::NotFound, "No such drawing");
        Timestamp now = Timestamp::now();
        std::string name = makeRecordName();
        auto inserted = work.exec_params(
            "INSERT INTO reports (name, image_name, reporter_name, reason, creation_date) VALUES ($1, $2, $3, $4, $5) "
            "ON CONFLICT (image_name, reporter_name) DO NOTHING RETURNING name",
            name, image->recordName, reporter, reason, now.milliseconds);
        SavedRecord saved;
        // DO NOTHING returns no row on a conflict, so an empty result means the report was there
        // before.
        saved.created = !inserted.empty();
        // Read back by the pair and not by the name drawn above, since on a conflict the stored
        // report has another name and date.
        auto row = work.exec_params("SELECT name, creation_date FROM reports WHERE image_name = $1 AND reporter_name = $2",
                                    image->recordName, reporter);
        saved.record = {record_types::Report, row[0][0].as<std::string>(), {row[0][1].as<std::int64_t>()}, {}};
        saved.record.set("Image", *image);
        saved.record.set("Reporter", RecordReference{reporter});
        return saved;
    });
}

// Files are stored under the hash of their bytes, so the same content is kept once and storing it
// again answers the same name. There is no account limit here, unlike putUserAsset.
CloudResult<std::string> GalleryStore::putAsset(const std::string& bytes) {
    if (bytes.size() > kMaximumAssetSize) return failure(CloudErrorCode::LimitExceeded, "The file is too large");
    std::string hash = sha256Hex(bytes);
    return transaction<std::string>([&](pqxx::work& work) -> CloudResult<std::string> {
        work.exec_params("INSERT INTO assets (hash, size, bytes, creation_date) VALUES ($1, $2, $3, $4) ON CONFLICT (hash) DO NOTHING",
                         hash, std::int64_t(bytes.size()), pqxx::binarystring(bytes), Timestamp::now().milliseconds);
        return hash;
    });
}

// Stores a file like putAsset, but first charges its size to the account's total for the day. The
// charge applies even when the same bytes are already stored.
CloudResult<std::string> GalleryStore::putUserAsset(const std::string& bytes, const std::string& user, std::int64_t bytesPerDay) {
    if (bytes.size() > kMaximumAssetSize) return failure(CloudErrorCode::LimitExceeded, "The file is too large");
    std::string hash = sha256Hex(bytes);
    return transaction<std::string>([&](pqxx::work& work) -> CloudResult<std::string> {
        std::int64_t now = Timestamp::now().milliseconds;
        // Adds to the day's row and reads the new total in one statement, so simultaneous uploads
        // by one account queue on that row and neither overlooks the other. The day is the clock
        // divided by the 86,400,000 milliseconds of a day: 172,900,000 falls on day 2. With a
        // limit of 100 bytes and 90 used, a file of 20 makes 110 and is refused, and the total
        // stays 90.
        auto used = work.exec_params("INSERT INTO asset_uploads (user_name, day, bytes) VALUES ($1, $2, $3) ON CONFLICT (user_name, day) "
                                     "DO UPDATE SET bytes = asset_uploads.bytes + EXCLUDED.bytes RETURNING bytes",
                                     user, now / 86'400'000, std::int64_t(bytes.size()));
        // Refused, the transaction is not committed: the refused file is not counted.
        if (used[0][0].as<std::int64_t>() > bytesPerDay)
            return failure(CloudErrorCode::LimitExceeded, "The account's uploads for today are used up");
        // In the same transaction as the charge, so both are kept or neither.
        work.exec_params("INSERT INTO assets (hash, size, bytes, creation_date) VALUES ($1, $2, $3, $4) ON CONFLICT (hash) DO NOTHING",
                         hash, std::int64_t(bytes.size()), pqxx::binarystring(bytes), now);
        return hash;
    });
}

// Reads a whole file into memory. Downloads over HTTP use assetSize and assetPiece instead.
CloudResult<std::string> GalleryStore::asset(const std::string& hash) {
    if (!isSha256Hex(hash)) return failure(CloudErrorCode::InvalidArguments, "Not an asset name");
    return transaction<std::string>([&](pqxx::work& work) -> CloudResult<std::string> {
        auto rows = work.exec_params("SELECT bytes FROM assets WHERE hash = $1", hash);
        if (rows.empty()) return failure(CloudErrorCode::NotFound, "No such asset");
        return pqxx::binarystring(rows[0][0]).str();
    });
}

// The size was written along with the bytes, so the file itself is not read. The service announces
// it as the download's length before the first piece.
CloudResult<std::int64_t> GalleryStore::assetSize(const std::string& hash) {
    if (!isSha256Hex(hash)) return failure(CloudErrorCode::InvalidArguments, "Not an asset name");
    return transaction<std::int64_t>([&](pqxx::work& work) -> CloudResult<std::int64_t> {
        auto rows = work.exec_params("SELECT size FROM assets WHERE hash = $1", hash);
        if (rows.empty()) return failure(CloudErrorCode::NotFound, "No such asset");
        return rows[0][0].as<std::int64_t>();
    });
}

// Each piece is a transaction of its own, so a slow download holds no pooled connection between
// pieces. That works because inserts leave an existing hash untouched, so the pieces all come from
// the same content. An offset past the end gives an empty string, which the service takes as the
// end of the download.
CloudResult<std::string> GalleryStore::assetPiece(const std::string& hash, std::int64_t offset, std::int64_t length) {
    if (!isSha256Hex(hash) || offset < 0 || length <= 0) return failure(CloudErrorCode::InvalidArguments, "Not a piece of an asset");
    return transaction<std::string>([&](pqxx::work& work) -> CloudResult<std::string> {
        // Positions in SQL count from 1. Stored uncompressed, a piece is read alone.
        auto rows = work.exec_params("SELECT substring(bytes FROM $2::integer FOR $3::integer) FROM assets WHERE hash = $1", hash,
                                     offset + 1, length);
        if (rows.empty()) return failure(CloudErrorCode::NotFound, "No such asset");
        return pqxx::binarystring(rows[0][0]).str();
    });
}

// Answers the record name of the publishing account with this display name, creating it if needed.
CloudResult<std::string> GalleryStore::publisher(const std::string& displayName) {
    return transaction<std::string>([&](pqxx::work& work) -> CloudResult<std::string> {
        // Made at most once whoever publishes at the same time: the name is unique among
        // publishers, and a second insert finds the first one's account.
        // A publishing account signs nobody in: its token hash is of a token nobody holds.
        if (displayName.find('\0') != std::string::npos) return failure(CloudErrorCode::InvalidArguments, "The name holds a NUL character");
        std::int64_t now = Timestamp::now().milliseconds;
        // The conflict rule covers publishers only, so ordinary accounts may share a publisher's
        // display name without being mistaken for it.
        work.exec_params("INSERT INTO users (name, token_hash, display_name, publisher, creation_date, token_expires_at) "
                         "VALUES ($1, $2, $3, true, $4, $5) ON CONFLICT (display_name) WHERE publisher DO NOTHING",
                         makeRecordName(), sha256Hex(makeSecretToken()), displayName, now, now + kTokenLifeMilliseconds);
        // Run whether or not the insert took effect, so the first caller and later ones get the
        // same account.
        auto rows = work.exec_params("SELECT name FROM users WHERE publisher AND display_name = $1", displayName);
        if (rows.empty()) return failure(CloudErrorCode::ServiceUnavailable, "The publishing account could not be made");
        return rows[0][0].as<std::string>();
    });
}

// Stores the pictures, then the drawing that names them. The files are committed first and
// separately: if the drawing fails they stay stored, and a repeat finds them by their hash.
CloudResult<CloudRecord> GalleryStore::publishImage(const std::string& publisher, const NewImage& image) {
    auto preview = putAsset(image.previewBytes);
    if (!preview) return preview.error();
    // With no thumbnail given, the preview's hash serves for both.
    auto thumbnail = image.thumbnailBytes.empty() ? preview : putAsset(image.thumbnailBytes);
    if (!thumbnail) return thumbnail.error();
    Timestamp now = Timestamp::now();
    // The name is drawn outside the body, so repeated runs insert the same drawing. The creation
    // date is always the present, while createdAt may be set by the caller.
    CloudRecord record{record_types::Images, makeRecordName(), now, {}};
    record.set("createdAt", image.createdAt.value_or(now));
    return transaction<CloudRecord>([&](pqxx::work& work) -> CloudResult<CloudRecord> {
        // The author's display name is copied into the drawing's row, so showing a drawing needs
        // no look at the users table.
        auto author = work.exec_params("SELECT display_name FROM users WHERE name = $1", publisher);
        if (author.empty()) return failure(CloudErrorCode::NotFound, "No such publisher");
        work.exec_params("INSERT INTO images (name, user_name, author_name, title, thumbnail, preview, featured, inspiring, created_at, "
                         "creation_date) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10)",
                         record.recordName, publisher, author[0][0].as<std::string>(), image.title, thumbnail.value(),
                         preview.value(), image.featured, image.inspiring, record.date("createdAt")->milliseconds,
                         now.milliseconds);
        record.set("user", RecordReference{publisher});
        record.set("name", author[0][0].as<std::string>());
        record.set("title", image.title);
        record.set("thumbnail", AssetRef{thumbnail.value(), {}});
        record.set("preview", AssetRef{preview.value(), {}});
        record.set("featured", image.featured);
        record.set("inspiring", image.inspiring);
        // The insert does not mention the count; a new drawing has no votes yet, so the answer
        // says zero.
        record.set("voteCount", std::int64_t{0});
        return record;
    });
}

// Inserts a record of any type that passes validation, or updates the one with the same name. It
// takes no caller and checks no ownership, and no HTTP route leads here.
CloudResult<CloudRecord> GalleryStore::putRecord(const CloudRecord& input) {
    if (auto problem = validateRecord(input); !problem.empty()) return failure(CloudErrorCode::InvalidArguments, problem);
    const TableMap* table = tableFor(input.recordType);
    CloudRecord record = input;
    // A missing name or date is filled in before the SQL is built, so the answer carries them too.
    if (record.recordName.empty()) record.recordName = makeRecordName();
    if (record.creationDate.milliseconds == 0) record.creationDate = Timestamp::now();
    Parameters parameters;
    // The two values may be added in either order, as each placeholder carries its own number.
    // Name and creation date stay out of the updates, so an existing row keeps its own.
    std::string columns = "name, creation_date",
                values = parameters.add(record.recordName, FieldType::String) + ", " +
                         parameters.add(std::to_string(record.creationDate.milliseconds), FieldType::Date),
                updates;
    for (const auto& [field, value] : record.fields) {
        const ColumnMap* column = table->column(field);
        // An empty value is left out altogether: a new row gets the column's default, and an
        // existing row keeps what it has. A field cannot be cleared this way.
        if (std::holds_alternative<std::monostate>(value)) continue;
        columns += ", " + column->filtered();
        values += ", " + parameters.add(sqlTextOf(value), column->type);
        // EXCLUDED is the row that failed to insert, so columns a and b give: a = EXCLUDED.a, b =
        // EXCLUDED.b.
        updates += (updates.empty() ? "" : ", ") + column->filtered() + " = EXCLUDED." + column->filtered();
    }
    // A record without fields has nothing to update, and SET with an empty list is not valid SQL,
    // so a conflict then does nothing.
    std::string sql = "INSERT INTO " + table->table + " (" + columns + ") VALUES (" + values + ") ON CONFLICT (name) DO " +
                      (updates.empty() ? std::string("NOTHING") : "UPDATE SET " + updates);
    return transaction<CloudRecord>([&](pqxx::work& work) -> CloudResult<CloudRecord> {
        work.exec_params(sql, pqxx::prepare::make_dynamic_params(parameters.values));
        return record;
    });
}

CloudResult<std::vector<ReportLine>> GalleryStore::reports() {
    return transaction<std::vector<ReportLine>>([&](pqxx::work& work) -> CloudResult<std::vector<ReportLine>> {
        std::vector<ReportLine> lines;
        // One line per report, those of the most reported drawings first and older reports first
        // among equal counts. The sixth column is true when the drawing is out of public view for
        // either reason. The join leaves out a report whose drawing has no row.
        for (const auto& row : work.exec("SELECT r.image_name, i.title, r.reporter_name, r.reason, i.report_count, "
                                         "i.reported <> 0 OR i.hidden <> 0, r.creation_date FROM reports r "
                                         "JOIN images i ON i.name = r.image_name ORDER BY i.report_count DESC, r.creation_date"))
            lines.push_back({row[0].as<std::string>(), row[1].as<std::string>(), row[2].as<std::string>(),
                             row[3].as<std::string>(), row[4].as<std::int64_t>(), row[5].as<bool>(),
                             {row[6].as<std::int64_t>()}});
        return lines;
    });
}

}  // namespace lumigra::gallery
