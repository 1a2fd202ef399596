/*
 * Loads an author's user record, then the drawings page by page, and keeps them up to date with
 * previews and votes. start fetches the user; its arrival calls requestImages, which repeats
 * itself for each cursor and reports once at the end. The database's answers pass through onMain,
 * which runs them on the main queue and drops them after a cancel, so they change the state
 * without a lock. Drawings are found again by record name, and new fields are merged into the
 * record already held.
 */
#include "cloud/gallery/CommunityAuthor.h"

#include "cloud/community/BadgeRules.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"

namespace lumigra::cloud {

std::shared_ptr<CommunityAuthor> CommunityAuthor::make(std::shared_ptr<CommunityGallery> gallery, CommunityImage sourceImage) {
    auto author = std::shared_ptr<CommunityAuthor>(new CommunityAuthor(std::move(gallery), std::move(sourceImage)));
    // The listener is registered here and not in the constructor, where no shared pointer to the
    // object exists yet.
    author->gallery_->addListener(author);
    return author;
}

CommunityAuthor::CommunityAuthor(std::shared_ptr<CommunityGallery> gallery, CommunityImage sourceImage)
    : gallery_(std::move(gallery)), sourceImage_(std::move(sourceImage)) {}

std::function<void(std::function<void()>)> CommunityAuthor::onMain() {
    std::weak_ptr<CommunityAuthor> weak = weak_from_this();
    return [weak](std::function<void()> work) {
        platform::DispatchQueue::main()->async([weak, work = std::move(work)] {
            // Work runs only while the author lives and is not cancelled, and self keeps it alive
            // during the call. This is why the callbacks use weak.lock() without testing it.
            if (auto self = weak.lock(); self && !self->cancelled_) work();
        });
    };
}

void CommunityAuthor::notify(const std::function<void(Listener&)>& call) {
    if (auto listener = listener_.lock()) call(*listener);
}

bool CommunityAuthor::isOwnPage() const {
    const auto& me = gallery_->userRecordID();
    // False while the user is unknown, so the page is then filtered like anyone else's.
    return me && sourceImage_.userReference() && sourceImage_.userReference()->recordName == me->recordName;
}

void CommunityAuthor::start() {
    const auto& author = sourceImage_.userReference();
    // Without an author there is nobody to ask for: the page keeps its splash.
    if (!author) return;
    auto main = onMain();
    std::weak_ptr<CommunityAuthor> weak = weak_from_this();
    mainOperation_ = gallery_->database()->fetchRecords(
        {{CommunityUser::recordType(), author->recordName}}, std::vector<std::string>{"likeCount", "voteCount", "postCount"}, {},
        [main, weak](const std::optional<CloudRecord>& record, const RecordID&, const std::optional<CloudError>&) {
            // A missing record is left to the final callback below, which reports both an error
            // and an empty answer.
            if (!record) return;
            main([weak, record] {
                auto self = weak.lock();
                self->user_ = CommunityUser::userWithRecord(record);
                self->notify([](Listener& l) { l.authorDidArrive(); });
                self->requestImages(std::nullopt);
            });
        },
        [main, weak](std::map<RecordID, CloudRecord>& records, const std::optional<CloudError>& error) {
            if (error) platform::logWarning("An error occured while fetching associated user: " + error->message);
            if (error || records.empty())
                main([weak, error] {
                    auto self = weak.lock();
                    self->mainOperation_ = nullptr;
                    self->notify([&](Listener& l) {
                        l.authorImagesDidLoad(error ? error : std::optional(CloudError{CloudErrorCode::NotFound, "No such author"}));
                    });
                });
        });
}

void CommunityAuthor::cancel() {
    // Set for good: answers already waiting on the main queue are dropped too, previews included,
    // and a later start would show nothing.
    cancelled_ = true;
    if (mainOperation_) mainOperation_->cancel();
    mainOperation_ = nullptr;
}

void CommunityAuthor::requestImages(std::optional<QueryCursor> cursor) {
    auto main = onMain();
    std::weak_ptr<CommunityAuthor> weak = weak_from_this();
    auto fetched = [main, weak](const CloudRecord& record) {
        main([weak, record] { weak.lock()->images_.push_back(CommunityImage::imageWithRecord(record)); });
    };
    auto updated = [main, weak](const CloudRecord& record) {
        main([weak, record] {
            auto self = weak.lock();
            if (auto index = self->indexOfImage(record.recordName)) {
                // An update may carry only some fields. Copying them over the held record keeps
                // the others, such as the title when only a thumbnail arrives.
                auto merged = *self->images_[*index].record();
                for (const auto& [key, value] : record.fields) merged.set(key, value);
                self->images_[*index].decodeRecord(merged);
                // Until loaded_ is set the listener has not been told of the drawings, and
                // authorImagesDidLoad will cover this change.
                if (self->loaded_) self->notify([&](Listener& l) { l.authorImageDidUpdate(*index); });
            }
        });
    };
    auto finished = [main, weak](const std::optional<QueryCursor>& next, const std::optional<CloudError>& error) {
        main([weak, next, error] {
            auto self = weak.lock();
            if (error) platform::logWarning("An error occured while fetching Images: " + error->message);
            // With pages of 100, say, 250 drawings take three queries and give one
            // authorImagesDidLoad. After an error the pages already read stay in images_, but
            // loaded_ is false.
            if (!error && next) return self->requestImages(next);
            self->mainOperation_ = nullptr;
            self->loaded_ = !error;
            if (!error) platform::logInfo("community author: " + std::to_string(self->images_.size()) + " drawings");
            self->notify([&](Listener& l) { l.authorImagesDidLoad(error); });
        });
    };
    const std::vector<std::string> keys = {"voteCount", "name", "title", "user", "createdAt"};
    if (cursor) {
        mainOperation_ = gallery_->database()->queryRecords(*cursor, keys, CommunityGallery::cachedKeys(),
                                                            PublicDatabase::kMaximumResults, fetched, updated, finished);
        return;
    }
    // Needs user_, which start sets before it asks for the first page. The conditions are given
    // only here; later pages go on from the cursor.
    CloudQuery query{CommunityImage::recordType(), {{"user", CompareOp::Equal, RecordReference{user_->record()->recordName}}},
                     communitySort()};
    if (!isOwnPage()) {
        query.conditions.push_back({"reported", CompareOp::NotEqual, std::int64_t{1}});
        query.conditions.push_back({"hidden", CompareOp::NotEqual, std::int64_t{1}});
    }
    mainOperation_ = gallery_->database()->queryRecords(query, keys, CommunityGallery::cachedKeys(),
                                                        PublicDatabase::kMaximumResults, fetched, updated, finished);
}

std::optional<std::size_t> CommunityAuthor::indexOfImage(const std::string& recordName) const {
    for (std::size_t i = 0; i < images_.size(); ++i)
        if (images_[i].record() && images_[i].record()->recordName == recordName) return i;
    return std::nullopt;
}

std::int64_t CommunityAuthor::receivedVoteCount() const {
    std::int64_t sum = 0;
    // Counts of 3, -1 and 5 give 8: a negative count adds nothing.
    for (const auto& image : images_) sum += std::max<std::int64_t>(image.voteCount(), 0);
    return sum;
}

std::string CommunityAuthor::votesBadgeIdentifier() const {
    return user_ ? badgeIdentifierForVoteCount(user_->postedVoteCount()) : std::string{};
}

std::string CommunityAuthor::postsBadgeIdentifier() const { return badgeIdentifierForPostCount(std::int64_t(postCount())); }

void CommunityAuthor::fetchPreview(std::size_t index) {
    if (index >= images_.size() || !images_[index].record()) return;
    const std::string name = images_[index].record()->recordName;
    if (!images_[index].previewFile().empty() || previewFetches_.count(name)) return;
    // Marked before the request, so a second call for the same drawing stops at the check above.
    // The final callback removes the mark after a failure too, and the preview can then be asked
    // for again.
    previewFetches_.insert(name);
    auto main = onMain();
    std::weak_ptr<CommunityAuthor> weak = weak_from_this();
    auto arrived = [main, weak, name](const std::optional<CloudRecord>& record, const RecordID&, const std::optional<CloudError>&) {
        if (!record) return;
        main([weak, name, record] {
            auto self = weak.lock();
            auto index = self->indexOfImage(name);
            if (!index) return platform::logWarning("Community Image with recordName " + name + " not found");
            auto merged = *self->images_[*index].record();
            // Only the preview is taken over, so a vote count changed since the request is kept.
            if (auto preview = record->field("preview")) merged.set("preview", *preview);
            self->images_[*index].decodeRecord(merged);
            self->notify([&](Listener& l) { l.authorImageDidUpdate(*index); });
        });
    };
    auto done = [main, weak, name](std::map<RecordID, CloudRecord>&, const std::optional<CloudError>& error) {
        if (error) platform::logWarning("The preview of " + name + " could not be fetched: " + error->message);
        main([weak, name] { weak.lock()->previewFetches_.erase(name); });
    };
    auto operation = gallery_->database()->fetchRecords({{CommunityImage::recordType(), name}}, std::nullopt,
                                                        std::vector<std::string>{"preview"}, arrived, done);
    if (!operation) previewFetches_.erase(name);  // answered from the cache, already applied
}

void CommunityAuthor::galleryVoteChanged(const std::string& imageName, bool, std::int64_t voteCount) {
    // A drawing that is not in this list is ignored. The voted flag is not stored, as isVoted asks
    // the gallery.
    if (auto index = indexOfImage(imageName)) {
        auto record = *images_[*index].record();
        record.set("voteCount", voteCount);
        images_[*index].decodeRecord(record);
        notify([&](Listener& l) { l.authorImageDidUpdate(*index); });
    }
}

}  // namespace lumigra::cloud
