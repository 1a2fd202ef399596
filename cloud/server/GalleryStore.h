#pragma once

// The gallery's data in PostgreSQL: accounts, records, votes, reports and assets. Every
// statement is written from the table maps and binds every value; each operation runs
// in one transaction, retried when PostgreSQL reports a deadlock or a serialization
// failure. Connections come from a fixed pool; each statement is bounded in time.

#include "cloud/core/CloudPages.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include <pqxx/connection>
#include <pqxx/transaction>

namespace lumigra::gallery {

using cloud::CloudError;
using cloud::CloudErrorCode;
using cloud::CloudRecord;
using cloud::CloudResult;

class ConnectionPool {
public:
    ConnectionPool(std::string connectionInfo, int size, std::chrono::milliseconds statementTimeout);
    ~ConnectionPool();
    std::unique_ptr<pqxx::connection> take(std::chrono::milliseconds wait);
    void give(std::unique_ptr<pqxx::connection> connection);  // nullptr: the connection broke
    // Forgets the idle connections: one broke, so the database restarted or the network
    // dropped, and the others went with it.
    void dropIdle();
    const std::string& connectionInfo() const { return connectionInfo_; }
    std::unique_ptr<pqxx::connection> connect() const;

private:
    std::string connectionInfo_;
    std::chrono::milliseconds statementTimeout_;
    std::mutex mutex_;
    std::condition_variable available_;
    std::vector<std::unique_ptr<pqxx::connection>> idle_;
    int missing_;  // connections not made yet, or broken
};

struct Account {
    std::string token;
    std::string recordName;
};

struct SavedRecord {
    CloudRecord record;
    bool created = true;  // false: the vote or report existed already
};

struct ReportLine {
    std::string image;
    std::string title;
    std::string reporter;
    std::string reason;
    std::int64_t reportCount = 0;
    bool hidden = false;
    cloud::Timestamp date;
};

struct NewImage {
    std::string title;
    std::string previewBytes;
    std::string thumbnailBytes;
    std::optional<cloud::Timestamp> createdAt;
    std::int64_t featured = 0;
    std::int64_t inspiring = 0;
};

class GalleryStore {
public:
    GalleryStore(std::string connectionInfo, int connections = 16,
                 std::chrono::milliseconds statementTimeout = std::chrono::milliseconds(5000));

    int migrate();

    CloudResult<Account> signUp(const std::string& displayName);
    // The record name of the account holding the token, or an empty string when none does
    // or it expired. Read from the database each time, so a token replaced is refused at
    // once by every instance; a token in use has its life extended.
    CloudResult<std::string> userForToken(const std::string& token);
    // A new token for a publishing account, so its author can sign in as it (to take a
    // drawing back); it replaces the account's previous token, which stops working.
    CloudResult<std::string> issuePublisherToken(const std::string& displayName);

    static constexpr std::int64_t kTokenLifeMilliseconds = 180LL * 24 * 3600 * 1000;

    CloudResult<std::vector<cloud::FetchResult>> fetch(const std::vector<cloud::RecordID>& ids, const cloud::KeyList& keys,
                                                       const std::string& viewer);
    // With `plan`, no page is answered: PostgreSQL's account of how it read the page
    // (EXPLAIN ANALYZE) is put there, the tests' view of what a page costs.
    CloudResult<cloud::QueryPage> query(const cloud::CloudQuery& query, const std::optional<cloud::QueryCursor>& cursor,
                                        const cloud::KeyList& keys, int limit, const std::string& viewer,
                                        std::string* plan = nullptr);

    CloudResult<SavedRecord> saveVote(const CloudRecord& vote, const std::string& voter);
    CloudResult<cloud::Done> removeVote(const std::string& image, const std::string& voter);
    // Moves the votes' lines of change into the counters (see VoteCountFolder); answers
    // how many lines it moved.
    CloudResult<std::int64_t> foldVoteCounts();
    // The author takes a drawing out of the gallery: it is hidden, its votes stay.
    CloudResult<cloud::Done> unpostImage(const std::string& image, const std::string& author);
    CloudResult<SavedRecord> saveReport(const CloudRecord& report, const std::string& reporter);

    CloudResult<std::string> putAsset(const std::string& bytes);
    // An account's upload, counted against what it may upload in a day (the same file
    // sent again counts again: it cost the service as much).
    CloudResult<std::string> putUserAsset(const std::string& bytes, const std::string& user, std::int64_t bytesPerDay);
    CloudResult<std::string> asset(const std::string& hash);
    // An asset's size, then its bytes piece by piece: a download holds one piece at a time.
    CloudResult<std::int64_t> assetSize(const std::string& hash);
    CloudResult<std::string> assetPiece(const std::string& hash, std::int64_t offset, std::int64_t length);

    // Administration: a publishing account (made on first use), drawings published for
    // it, records the service keeps for every client (activities, tutorial videos,
    // configuration), and the reports.
    CloudResult<std::string> publisher(const std::string& displayName);
    CloudResult<CloudRecord> publishImage(const std::string& publisher, const NewImage& image);
    CloudResult<CloudRecord> putRecord(const CloudRecord& record);
    CloudResult<std::vector<ReportLine>> reports();

    ConnectionPool& pool() { return pool_; }

private:
    // `Work` is pqxx::work, or pqxx::nontransaction for a body whose statements each
    // stand alone (no BEGIN and COMMIT to wait for).
    template <class T, class Work = pqxx::work, class Body>
    CloudResult<T> transaction(Body body);

    ConnectionPool pool_;
};

}  // namespace lumigra::gallery
