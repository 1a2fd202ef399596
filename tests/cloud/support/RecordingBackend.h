#pragma once

// A back end in front of another that counts the requests reaching it and can fail the
// next saves with a chosen error, to see what the cache spares and how saves are retried.

#include "cloud/database/PublicDatabaseBackend.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace lumigra::testing {

class RecordingBackend : public cloud::PublicDatabaseBackend {
public:
    explicit RecordingBackend(std::shared_ptr<cloud::PublicDatabaseBackend> inner) : inner_(std::move(inner)) {}

    std::atomic<int> fetches{0}, queries{0}, saves{0}, userLookups{0};
    std::atomic<int> userFailures{0};  // the next lookups of the current user that fail

    // The next `count` saves fail with `error` before reaching the inner back end.
    void failSaves(int count, cloud::CloudError error) {
        std::lock_guard lock(mutex_);
        failuresLeft_ = count;
        failure_ = std::move(error);
    }

    cloud::CloudResult<std::vector<cloud::FetchResult>> fetch(const std::vector<cloud::RecordID>& ids,
                                                              const cloud::KeyList& keys) override {
        ++fetches;
        return inner_->fetch(ids, keys);
    }
    // The next `count` queries of `recordType` fail with `error` before reaching the inner back end.
    void failQueries(const std::string& recordType, int count, cloud::CloudError error) {
        std::lock_guard lock(mutex_);
        failingQueries_ = recordType;
        queryFailuresLeft_ = count;
        queryFailure_ = std::move(error);
    }

    cloud::CloudResult<cloud::QueryPage> query(const cloud::CloudQuery& q, const std::optional<cloud::QueryCursor>& after,
                                               const cloud::KeyList& keys, int limit) override {
        ++queries;
        {
            std::lock_guard lock(mutex_);
            if (queryFailuresLeft_ > 0 && (after ? after->query : q).recordType == failingQueries_) {
                --queryFailuresLeft_;
                return queryFailure_;
            }
        }
        return inner_->query(q, after, keys, limit);
    }
    cloud::CloudResult<cloud::CloudRecord> save(const cloud::CloudRecord& record) override {
        ++saves;
        {
            std::lock_guard lock(mutex_);
            if (failuresLeft_ > 0) {
                --failuresLeft_;
                return failure_;
            }
        }
        return inner_->save(record);
    }
    cloud::CloudResult<cloud::Done> removeVote(const std::string& image) override { return inner_->removeVote(image); }
    cloud::CloudResult<std::string> currentUserRecordName() override {
        ++userLookups;
        if (userFailures > 0) {
            --userFailures;
            return cloud::CloudError{cloud::CloudErrorCode::NetworkFailure, "injected"};
        }
        return inner_->currentUserRecordName();
    }
    cloud::CloudResult<cloud::AssetRef> uploadAsset(std::string_view bytes) override { return inner_->uploadAsset(bytes); }

private:
    std::shared_ptr<cloud::PublicDatabaseBackend> inner_;
    std::mutex mutex_;
    int failuresLeft_ = 0, queryFailuresLeft_ = 0;
    cloud::CloudError failure_, queryFailure_;
    std::string failingQueries_;
};

}  // namespace lumigra::testing
