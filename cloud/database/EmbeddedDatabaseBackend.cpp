/*
 * Serves the public database from a store file and an assets folder on this machine. Records pass
 * between CloudRecord and store rows through toRow and fromRow, guided by the same specs that
 * shape the tables. Reads refuse reports and leave out drawings the viewer may not see; save
 * accepts votes and reports, whose counters and flags change in the same transaction, and
 * importRecords brings in published content. The user's identity is made when first needed.
 * Methods ending in Locked expect mutex_ to be held, while inOneTransaction keeps other processes
 * out.
 */
#include "cloud/database/EmbeddedDatabaseBackend.h"

#include "cloud/core/RecordSchema.h"
#include "cloud/core/Sha256.h"
#include "platform/foundation/AppPaths.h"
#include "platform/store/PersistentStore.h"

#include <filesystem>
#include <fstream>
#include <functional>

namespace lumigra::cloud {

using platform::Dictionary;
using platform::Predicate;
using platform::Value;
namespace fs = std::filesystem;

namespace {

constexpr const char* kIdentityEntity = "LocalIdentity";
constexpr const char* kRecordNameColumn = "recordName";

// Dates are stored as whole milliseconds. Strings, references and assets all share text columns,
// so a column alone doesn't tell which of them it holds: fromStoreValue needs the field's type for
// that.
platform::AttributeType columnType(FieldType type) {
    switch (type) {
    case FieldType::Integer:
    case FieldType::Date: return platform::AttributeType::Integer;
    case FieldType::Double: return platform::AttributeType::Double;
    default: return platform::AttributeType::String;
    }
}

// The tables follow recordTypes(), so a field added to a spec gets its column here. Record name
// and creation date are added by hand because CloudRecord keeps them outside its fields.
platform::ObjectModel makeModel() {
    platform::ObjectModel model;
    for (const auto& type : recordTypes()) {
        platform::EntityDescription entity;
        entity.name = type.name;
        entity.attributes.push_back({kRecordNameColumn, platform::AttributeType::String, {}});
        entity.attributes.push_back({kCreationDateField, platform::AttributeType::Integer, {}});
        for (const auto& f : type.fields) entity.attributes.push_back({f.name, columnType(f.type), {}});
        entity.indexes.push_back({kRecordNameColumn});
        // Query appends the record name in the direction of the last sort key, so newest-first
        // queries ask for exactly this pair of columns.
        entity.indexes.push_back({"creationDate DESC", "recordName DESC"});
        if (type.name == record_types::Images) {
            entity.indexes.push_back({"createdAt DESC", "recordName DESC"});
            entity.indexes.push_back({"user", "createdAt DESC"});
        } else if (type.name == record_types::Votes) {
            entity.indexes.push_back({"user", "createdAt DESC"});
            entity.indexes.push_back({"image", "user"});
            // Backs up the lookup in saveVoteLocked: one vote for each pair of drawing and user.
            // Reports have the same rule below.
            entity.uniqueIndexes.push_back({"image", "user"});
        } else if (type.name == record_types::Report) {
            entity.indexes.push_back({"Image", "Reporter"});
            entity.uniqueIndexes.push_back({"Image", "Reporter"});
        } else if (type.name == record_types::TutorialVideo) {
            entity.indexes.push_back({"identifier"});
        }
        model.addEntity(std::move(entity));
    }
    // Key and value pairs about this installation; userNameLocked keeps the current user's record
    // name under the key "user".
    model.addEntity({kIdentityEntity, {{"key", platform::AttributeType::String, {}}, {"value", platform::AttributeType::String, {}}}, {}, {}, {{"key"}}});
    return model;
}

// A reference keeps only its record name and an asset only its hash. The asset's file path is not
// stored, since withAssetFiles works it out again on reading.
Value toStoreValue(const FieldValue& v) {
    return std::visit(
        [](const auto& x) -> Value {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::monostate>) return Value();
            else if constexpr (std::is_same_v<T, std::int64_t> || std::is_same_v<T, double> || std::is_same_v<T, std::string>)
                return Value(x);
            else if constexpr (std::is_same_v<T, Timestamp>) return Value(x.milliseconds);
            else if constexpr (std::is_same_v<T, RecordReference>) return Value(x.recordName);
            else return Value(x.hash);
        },
        v);
}

// The way back from toStoreValue. A null stays a null whatever the type, but a value of an
// unexpected kind is read as 0 or as an empty string, not reported as an error.
FieldValue fromStoreValue(const Value& v, FieldType type) {
    if (v.isNull()) return std::monostate{};
    switch (type) {
    case FieldType::Integer: return v.numberAsInteger().value_or(0);
    case FieldType::Double: return v.asReal() ? *v.asReal() : double(v.numberAsInteger().value_or(0));
    case FieldType::Date: return Timestamp{v.numberAsInteger().value_or(0)};
    case FieldType::String: return v.asString() ? *v.asString() : std::string{};
    case FieldType::Reference: return RecordReference{v.asString() ? *v.asString() : std::string{}};
    case FieldType::Asset: return AssetRef{v.asString() ? *v.asString() : std::string{}, {}};
    }
    return std::monostate{};
}

// No list at all means every field, while an empty list means none. fromRow fills in the record
// name and creation date without asking here.
bool wanted(const KeyList& keys, const std::string& field) {
    return !keys || std::find(keys->begin(), keys->end(), field) != keys->end();
}

CloudRecord fromRow(const RecordTypeSpec& spec, const Dictionary& row, const KeyList& keys) {
    CloudRecord record;
    record.recordType = spec.name;
    if (auto it = row.find(kRecordNameColumn); it != row.end() && it->second.asString()) record.recordName = *it->second.asString();
    if (auto it = row.find(kCreationDateField); it != row.end()) record.creationDate = {it->second.numberAsInteger().value_or(0)};
    for (const auto& f : spec.fields) {
        if (!wanted(keys, f.name)) continue;
        auto it = row.find(f.name);
        if (it == row.end()) continue;
        FieldValue value = fromStoreValue(it->second, f.type);
        // A null column is left out of the record, not set to an empty value.
        if (!std::holds_alternative<std::monostate>(value)) record.set(f.name, std::move(value));
    }
    return record;
}

// Only the fields the record holds get a column value. Record name and creation date are written
// as they are, so callers must have set both before this.
Dictionary toRow(const CloudRecord& record) {
    Dictionary row{{kRecordNameColumn, Value(record.recordName)}, {kCreationDateField, Value(record.creationDate.milliseconds)}};
    for (const auto& [k, v] : record.fields) row[k] = toStoreValue(v);
    return row;
}

// Fields a new record lacks get the value every record has in the order: 0, or its
// creation date for dates, so "!= 1" and keyset comparisons see no empty columns.
void fillDefaults(CloudRecord& record) {
    // The spec is used unchecked, so the record type must be a known one: importRecords validates
    // first and userNameLocked passes a fixed type. The creation date must be set already, because
    // missing dates copy it.
    for (const auto& f : recordTypeSpec(record.recordType)->fields) {
        if (record.has(f.name)) continue;
        if (f.type == FieldType::Integer) record.set(f.name, std::int64_t{0});
        else if (f.type == FieldType::Date) record.set(f.name, record.creationDate);
    }
}

Predicate comparison(CompareOp op, const std::string& key, const Value& v) {
    switch (op) {
    case CompareOp::Equal: return Predicate::equal(key, v);
    case CompareOp::NotEqual: return Predicate::notEqual(key, v);
    case CompareOp::Less: return Predicate::less(key, v);
    case CompareOp::LessEqual: return Predicate::lessOrEqual(key, v);
    case CompareOp::Greater: return Predicate::greater(key, v);
    case CompareOp::GreaterEqual: return Predicate::greaterOrEqual(key, v);
    }
    return Predicate();
}

// The records after the cursor, in the order of the sort keys and then the name: the
// first key bounded (so the index is walked from there), then the lexicographic rule.
Predicate keysetPredicate(const QueryCursor& cursor) {
    const auto& sort = cursor.query.sort;
    std::vector<Predicate> alternatives;
    std::vector<Predicate> equalSoFar;
    // Each pass adds "equal on all earlier keys, beyond the cursor on this one". For one key,
    // createdAt descending, and a cursor at 500 and "m", the whole becomes: createdAt <= 500, and
    // either createdAt < 500, or createdAt = 500 with recordName < "m". afterValues is indexed by
    // sort position, so it needs a value for each key; query runs validateCursor before coming
    // here.
    for (std::size_t i = 0; i < sort.size(); ++i) {
        Value v = toStoreValue(cursor.afterValues[i]);
        auto parts = equalSoFar;
        parts.push_back(comparison(sort[i].ascending ? CompareOp::Greater : CompareOp::Less, sort[i].field, v));
        alternatives.push_back(Predicate::allOf(std::move(parts)));
        equalSoFar.push_back(Predicate::equal(sort[i].field, v));
    }
    // Must be the same direction that query gives the record name in its sort. If the two
    // differed, records with equal sort values would be skipped or repeated between pages.
    bool ascending = sort.empty() || sort.back().ascending;
    auto last = equalSoFar;
    last.push_back(comparison(ascending ? CompareOp::Greater : CompareOp::Less, kRecordNameColumn, Value(cursor.afterName)));
    alternatives.push_back(Predicate::allOf(std::move(last)));
    std::vector<Predicate> all;
    // Without sort keys the record name alone decides, and there is no first key to bound.
    if (!sort.empty())
        all.push_back(comparison(sort[0].ascending ? CompareOp::GreaterEqual : CompareOp::LessEqual, sort[0].field,
                                 toStoreValue(cursor.afterValues[0])));
    all.push_back(Predicate::anyOf(std::move(alternatives)));
    return Predicate::allOf(std::move(all));
}

CloudError storeError(const platform::ErrorPtr& error) {
    return {CloudErrorCode::Internal, error ? error->localizedDescription() : "The community store failed"};
}

// Runs `body` in one transaction holding the file's write lock, so that what it reads
// (a vote that exists or not, a count) stays true until it writes, whichever other
// process opened the file. A refusal changes nothing.
template <class T>
CloudResult<T> inOneTransaction(platform::PersistentStore& store, const std::function<CloudResult<T>()>& body) {
    // Stays empty when the body never ran, which tells a lock that was not had from a refusal by
    // the body itself.
    std::optional<CloudResult<T>> result;
    platform::ErrorPtr error;
    bool committed = store.transaction(
        [&] {
            result.emplace(body());
            // An error from the body gives false, so the transaction is not committed and the
            // body's own error is handed back below.
            return bool(*result);
        },
        &error);
    if (!result) return storeError(error);  // the file's lock was not had
    // The body succeeded but its changes did not get into the file: its answer must not be passed
    // on as a success.
    if (*result && !committed) return storeError(error);
    return std::move(*result);
}

// Drawings that reports or their author took out of the gallery are seen by their author only.
bool visibleTo(const CloudRecord& image, const std::string& viewer) {
    if (image.integer("reported") == 0 && image.integer("hidden") == 0) return true;
    // A flagged drawing without an author matches no viewer, so nobody sees it.
    auto author = image.reference("user");
    return author && author->recordName == viewer;
}

// The rule of visibleTo in the form of a store predicate; a change to one needs the same change in
// the other. Filtering inside the store keeps pages full, as drawings left out don't use up places
// in the row limit.
Predicate imagesVisibleTo(const std::string& viewer) {
    return Predicate::anyOf({Predicate::allOf({Predicate::equal("reported", Value(std::int64_t{0})),
                                               Predicate::equal("hidden", Value(std::int64_t{0}))}),
                             Predicate::equal("user", Value(viewer))});
}

// Reports are read by the administrator only, never through the public database.
bool clientsMayRead(const std::string& recordType) { return recordType != record_types::Report; }

const CloudError kNotReadable{CloudErrorCode::PermissionDenied, "These records are not readable"};

}  // namespace

std::shared_ptr<EmbeddedDatabaseBackend> EmbeddedDatabaseBackend::openStandard(std::string* reason) {
    return open((fs::path(platform::AppPaths::dataDirectory()) / "community").string(), reason);
}

// On failure the answer is null and `reason`, if given, gets the store's message with the path of
// the file. The model made here is handed over at each opening.
std::shared_ptr<EmbeddedDatabaseBackend> EmbeddedDatabaseBackend::open(const std::string& folder, std::string* reason) {
    const std::string path = (fs::path(folder) / "public.sqlite").string();
    platform::ErrorPtr error;
    auto store = platform::PersistentStore::open(path, makeModel(), &error);
    if (!store) {
        if (reason) *reason = (error ? error->localizedDescription() : "The store could not be opened") + " (" + path + ")";
        return nullptr;
    }
    // Made only beside a store that opened: a damaged one is left exactly as it was.
    std::error_code ec;
    // A failure here does not stop the opening: records can be read without the folder, and
    // uploadAsset reports a file it cannot write.
    fs::create_directories(fs::path(folder) / "assets", ec);
    return std::shared_ptr<EmbeddedDatabaseBackend>(
        new EmbeddedDatabaseBackend(std::move(store), (fs::path(folder) / "assets").string()));
}

// The hash is checked before it is joined to the folder, so stored text with separators or ".."
// never becomes part of a path. When the file isn't there, the asset keeps its hash and gets no
// path.
CloudRecord EmbeddedDatabaseBackend::withAssetFiles(CloudRecord record) const {
    for (auto& [k, v] : record.fields)
        if (auto* asset = std::get_if<AssetRef>(&v); asset && isSha256Hex(asset->hash)) {
            auto path = fs::path(assetFolder_) / asset->hash;
            std::error_code ec;
            if (fs::exists(path, ec)) asset->filePath = path.string();
        }
    return record;
}

// An unknown type, a failed read and a missing row all give the same empty answer. `key` gets the
// store's own row key, which updates and deletes need, and is left alone when nothing is found. No
// visibility rule is applied: callers that need one, such as saveVoteLocked, use visibleTo on the
// result.
std::optional<CloudRecord> EmbeddedDatabaseBackend::findRecord(const std::string& type, const std::string& name,
                                                                std::int64_t* key) {
    const RecordTypeSpec* spec = recordTypeSpec(type);
    if (!spec) return std::nullopt;
    auto rows = store_->fetch(type, Predicate::equal(kRecordNameColumn, Value(name)), {}, 1);
    if (!rows || rows->empty()) return std::nullopt;
    if (key) *key = rows->front().key;
    return fromRow(*spec, rows->front().values, std::nullopt);
}

CloudResult<std::vector<FetchResult>> EmbeddedDatabaseBackend::fetch(const std::vector<RecordID>& ids, const KeyList& keys) {
    // One report among the ids refuses the whole request, unlike a missing record, which fails
    // only its own entry.
    for (const auto& id : ids)
        if (!clientsMayRead(id.recordType)) return kNotReadable;
    std::lock_guard lock(mutex_);
    auto viewer = userNameLocked();
    if (!viewer) return viewer.error();
    std::vector<FetchResult> results;
    for (const auto& id : ids) {
        // There is one result for each id, in the order asked, with either a record or an error.
        // An invalid name, an unknown type and a failed read are all answered as not found.
        FetchResult result{id, {}, {}};
        const RecordTypeSpec* spec = recordTypeSpec(id.recordType);
        auto rows = spec && isValidRecordName(id.recordName)
                        ? store_->fetch(id.recordType, Predicate::equal(kRecordNameColumn, Value(id.recordName)), {}, 1)
                        : std::nullopt;
        // A hidden drawing is as missing to everyone but its author.
        if (rows && !rows->empty() && id.recordType == record_types::Images &&
            !visibleTo(fromRow(*spec, rows->front().values, std::nullopt), viewer.value()))
            rows->clear();
        // `keys` is applied only now. The visibility check above reads the full row, because the
        // caller's list may leave out the flags or the author it depends on.
        if (rows && !rows->empty()) result.record = withAssetFiles(fromRow(*spec, rows->front().values, keys));
        else result.error = CloudError{CloudErrorCode::NotFound, "No record named " + id.recordName};
        results.push_back(std::move(result));
    }
    return results;
}

CloudResult<QueryPage> EmbeddedDatabaseBackend::query(const CloudQuery& query, const std::optional<QueryCursor>& after,
                                                      const KeyList& keys, int limit) {
    // A cursor carries the query it came from, and that one is used in place of the `query`
    // argument, so the next page keeps the same conditions and order.
    const CloudQuery& q = after ? after->query : query;
    if (auto problem = after ? validateCursor(*after) : validateQuery(q); !problem.empty())
        return CloudError{CloudErrorCode::InvalidArguments, problem};
    if (!clientsMayRead(q.recordType)) return kNotReadable;
    std::vector<Predicate> parts;
    for (const auto& c : q.conditions) parts.push_back(comparison(c.op, c.field, toStoreValue(c.value)));
    if (q.recordType == record_types::Images) {
        // currentUserRecordName takes mutex_ itself, so it is called without the lock held. On a
        // fresh store this read also creates the user.
        auto viewer = currentUserRecordName();
        if (!viewer) return viewer.error();
        parts.push_back(imagesVisibleTo(viewer.value()));
    }
    if (after) parts.push_back(keysetPredicate(*after));
    std::vector<platform::SortDescriptor> sort;
    for (const auto& s : q.sort) sort.push_back({s.field, s.ascending});
    // The name breaks ties between equal sort values, which gives every record a fixed place in
    // the order for the cursor to continue from.
    sort.push_back({kRecordNameColumn, q.sort.empty() || q.sort.back().ascending});
    int size = pageSize(limit);

    platform::ErrorPtr error;
    // One row more than the page shows whether anything follows. With a size of 20, a 21st row
    // means there is a next page and is itself not returned; 20 rows or fewer mean the end.
    auto rows = store_->fetch(q.recordType, Predicate::allOf(std::move(parts)), sort, std::size_t(size) + 1, &error);
    if (!rows) return storeError(error);
    const RecordTypeSpec* spec = recordTypeSpec(q.recordType);
    QueryPage page;
    for (std::size_t i = 0; i < rows->size() && int(i) < size; ++i)
        page.records.push_back(withAssetFiles(fromRow(*spec, (*rows)[i].values, keys)));
    // The cursor is built from the last row given out, at index size - 1, and not from the extra
    // one, which then opens the next page. All its fields are read, since `keys` may leave out
    // those sorted by.
    if (int(rows->size()) > size) page.next = cursorAfter(q, fromRow(*spec, (*rows)[std::size_t(size) - 1].values, std::nullopt));
    return page;
}

// Answers the stored name, or makes a user on first use. mutex_ must be held: otherwise two
// threads could both find no identity and each create a user.
CloudResult<std::string> EmbeddedDatabaseBackend::userNameLocked() {
    auto rows = store_->fetch(kIdentityEntity, Predicate::equal("key", Value("user")), {}, 1);
    if (rows && !rows->empty())
        if (const auto* name = rows->front().values["value"].asString()) return *name;
    CloudRecord user{record_types::Users, makeRecordName(), Timestamp::now(), {}};
    // Starts the integer fields at 0, so countVote has numbers to add to.
    fillDefaults(user);
    platform::StoreChanges changes;
    changes.inserts.push_back({record_types::Users, toRow(user)});
    // The identity row goes into the same set of changes as the user record it names.
    changes.inserts.push_back({kIdentityEntity, {{"key", Value("user")}, {"value", Value(user.recordName)}}});
    platform::ErrorPtr error;
    if (!store_->apply(changes, &error)) return storeError(error);
    return user.recordName;
}

CloudResult<std::string> EmbeddedDatabaseBackend::currentUserRecordName() {
    std::lock_guard lock(mutex_);
    return userNameLocked();
}

CloudResult<CloudRecord> EmbeddedDatabaseBackend::save(const CloudRecord& input) {
    // Checked before the lock is taken and before a name is made, so invalid input leaves nothing
    // behind.
    if (auto problem = validateRecord(input); !problem.empty()) return CloudError{CloudErrorCode::InvalidArguments, problem};
    std::lock_guard lock(mutex_);
    CloudRecord record = input;
    if (record.recordName.empty()) record.recordName = makeRecordName();
    if (record.recordType == record_types::Votes) return saveVoteLocked(std::move(record));
    if (record.recordType == record_types::Report) return saveReportLocked(std::move(record));
    // Drawings, counts and settings (the report threshold among them) are published, not
    // saved by a client: importRecords is the publishing path.
    return CloudError{CloudErrorCode::PermissionDenied, "Only votes and reports can be saved"};
}

CloudResult<CloudRecord> EmbeddedDatabaseBackend::saveVoteLocked(CloudRecord vote) {
    auto user = userNameLocked();
    if (!user) return user.error();
    // The user may be left out of a vote and is filled in below, but naming somebody else is
    // refused.
    if (auto given = vote.reference("user"); given && given->recordName != user.value())
        return CloudError{CloudErrorCode::PermissionDenied, "A vote is always the current user's"};
    auto imageRef = vote.reference("image");
    if (!imageRef) return CloudError{CloudErrorCode::InvalidArguments, "A vote names its image"};
    // One transaction from reading the drawing to writing the counts: another process
    // voting at once waits, so it neither adds a second vote nor counts from a stale number.
    return inOneTransaction<CloudRecord>(*store_, [&]() -> CloudResult<CloudRecord> {
        std::int64_t imageKey = 0;
        auto image = findRecord(record_types::Images, imageRef->recordName, &imageKey);
        // A drawing the user may not see gets the same answer as one that doesn't exist, so the
        // error doesn't reveal it.
        if (!image || !visibleTo(*image, user.value())) return CloudError{CloudErrorCode::NotFound, "No such drawing"};
        auto existing = store_->fetch(record_types::Votes,
                                      Predicate::allOf({Predicate::equal("image", Value(imageRef->recordName)),
                                                        Predicate::equal("user", Value(user.value()))}),
                                      {}, 1);
        if (!existing) return CloudError{CloudErrorCode::Internal, "The votes could not be read"};
        // Voting again succeeds with the vote already stored and leaves the counters alone, so a
        // repeated request doesn't count twice.
        if (!existing->empty()) return fromRow(*recordTypeSpec(record_types::Votes), existing->front().values, std::nullopt);

        vote.set("user", RecordReference{user.value()});
        vote.creationDate = Timestamp::now();
        // A createdAt given by the caller is kept, while creationDate above is always set to the
        // present.
        if (!vote.has("createdAt")) vote.set("createdAt", vote.creationDate);
        platform::StoreChanges changes;
        changes.inserts.push_back({record_types::Votes, toRow(vote)});
        // Adds the counter updates to the same changes as the vote, so that they are applied
        // together.
        countVote(changes, *image, imageKey, user.value(), +1);
        platform::ErrorPtr error;
        if (!store_->apply(changes, &error)) return storeError(error);
        return vote;
    });
}

// Only appends to `changes`; the caller applies them. Each new counter is the number read plus
// `change`, so reading and applying must happen inside one transaction. When A votes for a drawing
// by B that has 4 votes, the drawing goes to 5, A's voteCount rises by 1 and B's likeCount rises
// by 1. A voter or author without a record is passed over.
void EmbeddedDatabaseBackend::countVote(platform::StoreChanges& changes, const CloudRecord& image, std::int64_t imageKey,
                                        const std::string& voterName, std::int64_t change) {
    changes.updates.push_back({record_types::Images, imageKey, {{"voteCount", Value(image.integer("voteCount") + change)}}});
    std::int64_t voterKey = 0, authorKey = 0;
    auto voter = findRecord(record_types::Users, voterName, &voterKey);
    auto authorRef = image.reference("user");
    auto author = authorRef ? findRecord(record_types::Users, authorRef->recordName, &authorKey) : std::nullopt;
    if (voter) {
        Dictionary counters{{"voteCount", Value(voter->integer("voteCount") + change)}};
        // For a vote on one's own drawing, voter and author are the same row: both counters go
        // into this single update and the one below is skipped.
        if (author && authorKey == voterKey) counters["likeCount"] = Value(voter->integer("likeCount") + change);
        changes.updates.push_back({record_types::Users, voterKey, counters});
    }
    if (author && authorKey != voterKey)
        changes.updates.push_back({record_types::Users, authorKey, {{"likeCount", Value(author->integer("likeCount") + change)}}});
}

CloudResult<Done> EmbeddedDatabaseBackend::removeVote(const std::string& imageName) {
    std::lock_guard lock(mutex_);
    auto user = userNameLocked();
    if (!user) return user.error();
    return inOneTransaction<Done>(*store_, [&]() -> CloudResult<Done> {
        auto rows = store_->fetch(record_types::Votes,
                                  Predicate::allOf({Predicate::equal("image", Value(imageName)), Predicate::equal("user", Value(user.value()))}),
                                  {}, 1);
        if (!rows) return CloudError{CloudErrorCode::Internal, "The votes could not be read"};
        if (rows->empty()) return CloudError{CloudErrorCode::NotFound, "No vote to take back"};
        platform::StoreChanges changes;
        changes.deletes.push_back({record_types::Votes, rows->front().key});
        std::int64_t imageKey = 0;
        // The counters go down by the same path that raised them. If the drawing's record is gone,
        // the vote is deleted without touching any counter.
        if (auto image = findRecord(record_types::Images, imageName, &imageKey)) countVote(changes, *image, imageKey, user.value(), -1);
        platform::ErrorPtr error;
        if (!store_->apply(changes, &error)) return storeError(error);
        return Done{};
    });
}

// Hides the drawing and deletes nothing: its record, votes and counters stay, and by visibleTo its
// author still sees it. Taking it back a second time succeeds and writes the same value.
CloudResult<Done> EmbeddedDatabaseBackend::unpostImage(const std::string& imageName) {
    std::lock_guard lock(mutex_);
    auto user = userNameLocked();
    if (!user) return user.error();
    std::int64_t imageKey = 0;
    auto image = findRecord(record_types::Images, imageName, &imageKey);
    if (!image) return CloudError{CloudErrorCode::NotFound, "No such drawing"};
    auto author = image->reference("user");
    if (!author || author->recordName != user.value())
        return CloudError{CloudErrorCode::PermissionDenied, "Only the author takes a drawing back"};
    platform::StoreChanges changes;
    changes.updates.push_back({record_types::Images, imageKey, {{"hidden", Value(std::int64_t{1})}}});
    platform::ErrorPtr error;
    if (!store_->apply(changes, &error)) return storeError(error);
    return Done{};
}

CloudResult<CloudRecord> EmbeddedDatabaseBackend::saveReportLocked(CloudRecord report) {
    auto user = userNameLocked();
    if (!user) return user.error();
    if (auto given = report.reference("Reporter"); given && given->recordName != user.value())
        return CloudError{CloudErrorCode::PermissionDenied, "A report is always the current user's"};
    auto imageRef = report.reference("Image");
    if (!imageRef) return CloudError{CloudErrorCode::InvalidArguments, "A report names its image"};
    return inOneTransaction<CloudRecord>(*store_, [&]() -> CloudResult<CloudRecord> {
        std::int64_t imageKey = 0;
        auto image = findRecord(record_types::Images, imageRef->recordName, &imageKey);
        if (!image) return CloudError{CloudErrorCode::NotFound, "No such image"};
        // All reports on the drawing are read, not just this user's, because their number decides
        // below whether the drawing is flagged.
        auto reports = store_->fetch(record_types::Report, Predicate::equal("Image", Value(imageRef->recordName)));
        if (!reports) return CloudError{CloudErrorCode::Internal, "The reports could not be read"};
        const RecordTypeSpec* spec = recordTypeSpec(record_types::Report);
        for (const auto& row : *reports) {
            CloudRecord existing = fromRow(*spec, row.values, std::nullopt);
            // A second report by the same user returns the first one and doesn't bring the drawing
            // nearer to the threshold.
            if (auto reporter = existing.reference("Reporter"); reporter && reporter->recordName == user.value()) return existing;
        }
        std::int64_t threshold = kDefaultReportThreshold;
        // The first configuration record found may set the threshold. A missing, zero or negative
        // value keeps the default; a threshold of zero would otherwise flag a drawing at its first
        // report.
        if (auto config = store_->fetch(record_types::Configuration, Predicate(), {}, 1); config && !config->empty())
            if (auto t = config->front().values["reportThreshold"].numberAsInteger(); t && *t > 0) threshold = *t;

        report.set("Reporter", RecordReference{user.value()});
        report.creationDate = Timestamp::now();
        platform::StoreChanges changes;
        changes.inserts.push_back({record_types::Report, toRow(report)});
        // The count was read before this report was added, hence the + 1: with a threshold of 3
        // and two earlier reports, 2 + 1 >= 3 flags the drawing. Below the threshold the flag is
        // not written at all.
        if (std::int64_t(reports->size()) + 1 >= threshold)
            changes.updates.push_back({record_types::Images, imageKey, {{"reported", Value(std::int64_t{1})}}});
        platform::ErrorPtr error;
        if (!store_->apply(changes, &error)) return storeError(error);
        return report;
    });
}

// The whole batch is checked and prepared before the store is touched, so one refused record means
// none is written. Records are only inserted, with no look for existing ones; callers who want
// that check first, as addBuiltInTutorialVideos does.
CloudResult<Done> EmbeddedDatabaseBackend::importRecords(std::vector<CloudRecord> records) {
    platform::StoreChanges changes;
    Timestamp now = Timestamp::now();
    for (auto& record : records) {
        if (auto problem = validateRecord(record); !problem.empty()) return CloudError{CloudErrorCode::InvalidArguments, problem};
        // Votes and reports have to pass through save, which keeps the counters and flags in step
        // with them, and users are made by userNameLocked.
        if (record.recordType == record_types::Votes || record.recordType == record_types::Report ||
            record.recordType == record_types::Users)
            return CloudError{CloudErrorCode::PermissionDenied, "Votes, reports and users are not imported"};
        if (record.recordName.empty()) record.recordName = makeRecordName();
        // Zero counts as not set. This has to come before fillDefaults, which copies the creation
        // date into missing date fields.
        if (record.creationDate.milliseconds == 0) record.creationDate = now;
        fillDefaults(record);
        changes.inserts.push_back({record.recordType, toRow(record)});
    }
    // Taken only for the write, as the preparation above works on the caller's copy alone.
    std::lock_guard lock(mutex_);
    platform::ErrorPtr error;
    if (!store_->apply(changes, &error)) return storeError(error);
    return Done{};
}

// The file is named by the hash of its content, so uploading the same bytes again finds the file
// there, writes nothing and returns the same reference.
CloudResult<AssetRef> EmbeddedDatabaseBackend::uploadAsset(std::string_view bytes) {
    if (bytes.size() > kMaximumAssetSize) return CloudError{CloudErrorCode::LimitExceeded, "The file is too large"};
    std::string hash = sha256Hex(bytes);
    fs::path path = fs::path(assetFolder_) / hash;
    std::error_code ec;
    if (!fs::exists(path, ec)) {
        // Written under another name and then renamed, so an interrupted write doesn't leave a
        // partial file under the hash. That matters because the check above and withAssetFiles go
        // by the file's existence and don't read its content again.
        fs::path temporary = path;
        temporary += ".part";
        {
            std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
            out.write(bytes.data(), std::streamsize(bytes.size()));
            // Flushing here brings out write errors, such as a full disk, before the rename; the
            // end of the block then closes the file.
            if (!out.flush()) return CloudError{CloudErrorCode::Internal, "The file could not be stored"};
        }
        fs::rename(temporary, path, ec);
        if (ec) return CloudError{CloudErrorCode::Internal, "The file could not be stored"};
    }
    return AssetRef{hash, path.string()};
}

}  // namespace lumigra::cloud
