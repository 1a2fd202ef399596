/*
 * Publishes seed drawings and hands out users for two back ends, so the same tests can run against
 * both. The embedded fixture opens a store in a temporary folder, shares it among its users and
 * imports records straight into it. The gallery fixture works on the service's database through an
 * administrator store, while its users go through the service's URL. Setup failures are thrown as
 * runtime_error, so a test stops at the cause instead of continuing with missing data.
 */
#include "cloud/support/BackendFixtures.h"

#include "cloud/core/RecordSchema.h"
#include "cloud/database/EmbeddedDatabaseBackend.h"
#include "cloud/database/GalleryClientBackend.h"
#include "cloud/server/GalleryStore.h"
#include "cloud/support/GalleryEnvironment.h"

#include <pqxx/pqxx>

#include <stdexcept>

namespace lumigra::testing {

using namespace cloud;

EmbeddedFixture::EmbeddedFixture() {
    // folder_ is declared before store_, so it exists by now and is removed only after the fixture
    // has released its store.
    store_ = EmbeddedDatabaseBackend::open((folder_.path() / "community").string());
    if (!store_) throw std::runtime_error("the embedded store did not open");
    // Just a generated name; no record is saved for it here.
    publisher_ = makeRecordName();
}

// The embedded store is the machine's own: every user of it shares its one file.
std::shared_ptr<PublicDatabaseBackend> EmbeddedFixture::makeUser() { return store_; }

CloudRecord EmbeddedFixture::publish(const SeedImage& image) {
    CloudRecord record{record_types::Images, makeRecordName(), {}, {}};
    record.set("user", RecordReference{publisher_});
    record.set("title", image.title);
    record.set("createdAt", image.createdAt);
    record.set("featured", image.featured);
    // The flags are stored as integers, 1 for true and 0 for false.
    record.set("hidden", std::int64_t{image.hidden});
    record.set("reported", std::int64_t{image.reported});
    if (!image.thumbnailBytes.empty()) {
        // The upload comes first because the record holds only the hash it returns.
        auto asset = store_->uploadAsset(image.thumbnailBytes);
        if (!asset) throw std::runtime_error(asset.error().message);
        record.set("thumbnail", AssetRef{asset->hash, {}});
    }
    auto imported = store_->importRecords({record});
    if (!imported) throw std::runtime_error(imported.error().message);
    return record;
}

// Defined here so that the header needs no server includes. That is also why the destructor is
// defined below, where Admin is a complete type for unique_ptr to delete.
struct GalleryFixture::Admin {
    gallery::GalleryStore store{galleryDatabase(), 2};
    std::string publisher;
};

GalleryFixture::GalleryFixture() {
    // Without the environment admin_ stays null. publisher() and publish() dereference it, so
    // check available() before calling them.
    if (galleryAvailable()) admin_ = std::make_unique<Admin>();
}

GalleryFixture::~GalleryFixture() = default;

bool GalleryFixture::available() const { return admin_ != nullptr; }

std::string GalleryFixture::publisher() {
    // Created on first use and then kept, so all drawings of one fixture share an author. The
    // generated suffix keeps fixtures apart in a database they share.
    if (admin_->publisher.empty()) {
        auto name = admin_->store.publisher("conformance " + makeRecordName());
        if (!name) throw std::runtime_error(name.error().message);
        admin_->publisher = name.value();
    }
    return admin_->publisher;
}

std::shared_ptr<PublicDatabaseBackend> GalleryFixture::makeUser() {
    // Counted folders (user1, user2, ...) give each user a separate keychain and asset folder, so
    // none picks up another's stored identity.
    auto base = folder_.path() / ("user" + std::to_string(++users_));
    return std::make_shared<GalleryClientBackend>(galleryURL(), std::make_shared<Keychain>("gallery", (base / "keychain").string()),
                                                  (base / "assets").string());
}

CloudRecord GalleryFixture::publish(const SeedImage& image) {
    gallery::NewImage seed;
    seed.title = image.title;
    // A seed without a thumbnail still gets preview bytes: the title "Fox" gives "preview of Fox",
    // while thumbnailBytes stays empty.
    seed.previewBytes = image.thumbnailBytes.empty() ? "preview of " + image.title : image.thumbnailBytes;
    seed.thumbnailBytes = image.thumbnailBytes;
    seed.createdAt = image.createdAt;
    seed.featured = image.featured;
    auto record = admin_->store.publishImage(publisher(), seed);
    if (!record) throw std::runtime_error(record.error().message);
    // The seed passed to publishImage sets neither flag, so they are written straight to the row
    // afterwards. The returned record dates from before this update.
    if (image.hidden || image.reported) {
        pqxx::connection connection(galleryDatabase());
        pqxx::work work(connection);
        work.exec_params("UPDATE images SET hidden = $2, reported = $3 WHERE name = $1", record->recordName,
                         std::int64_t{image.hidden}, std::int64_t{image.reported});
        // A pqxx transaction destroyed without a commit is rolled back.
        work.commit();
    }
    return record.value();
}

}  // namespace lumigra::testing
