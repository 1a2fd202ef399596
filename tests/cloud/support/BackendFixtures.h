#pragma once

// The two back ends behind one face for the conformance suite: each gives a back end for
// a fresh user, a publisher of its own, and a way to publish drawings (the embedded
// store saves them itself; the gallery publishes them as its administrator does).

#include "cloud/database/PublicDatabaseBackend.h"
#include "common/ExternalTool.h"

#include <memory>
#include <string>

namespace lumigra::cloud {
class EmbeddedDatabaseBackend;
}

namespace lumigra::testing {

struct SeedImage {
    std::string title;
    cloud::Timestamp createdAt;
    std::int64_t featured = 0;
    std::string thumbnailBytes;  // empty: no thumbnail
    // Taken out of the gallery: by its author (hidden) or by reports (reported).
    bool hidden = false;
    bool reported = false;
};

class BackendFixture {
public:
    virtual ~BackendFixture() = default;
    virtual bool available() const = 0;
    // A back end acting for a new user of its own.
    virtual std::shared_ptr<cloud::PublicDatabaseBackend> makeUser() = 0;
    virtual cloud::CloudRecord publish(const SeedImage& image) = 0;
    // The record name every published drawing names as its author.
    virtual std::string publisher() = 0;
};

class EmbeddedFixture : public BackendFixture {
public:
    EmbeddedFixture();
    bool available() const override { return true; }
    std::shared_ptr<cloud::PublicDatabaseBackend> makeUser() override;
    cloud::CloudRecord publish(const SeedImage& image) override;
    std::string publisher() override { return publisher_; }

private:
    TemporaryFolder folder_;
    std::shared_ptr<cloud::EmbeddedDatabaseBackend> store_;
    std::string publisher_;
};

class GalleryFixture : public BackendFixture {
public:
    GalleryFixture();
    ~GalleryFixture() override;
    bool available() const override;
    std::shared_ptr<cloud::PublicDatabaseBackend> makeUser() override;
    cloud::CloudRecord publish(const SeedImage& image) override;
    std::string publisher() override;

private:
    struct Admin;
    TemporaryFolder folder_;
    std::unique_ptr<Admin> admin_;
    int users_ = 0;
};

}  // namespace lumigra::testing
