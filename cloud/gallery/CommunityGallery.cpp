/*
 * Browses the community's drawings by category and handles votes, reports and removals. start asks
 * for the user and the votes side by side; when both have come, setupCategoriesIfReady builds the
 * categories and reload fetches the first page. requestPage feeds insertSorted, and cursor_ leads
 * to the next page. operation_ marks the running request, and new drawings from any other request
 * are ignored. A vote goes from toggleVote to applyVoteChange, which updates the votes, the liked
 * list and the listeners. Answers change this state on the main queue, so there is no lock.
 */
#include "cloud/gallery/CommunityGallery.h"

#include "cloud/community/CommunityReport.h"
#include "app/config/Config.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"

#include <algorithm>

namespace lumigra::cloud {

namespace {
constexpr std::int64_t kDayMilliseconds = 24 * 60 * 60 * 1000;
}

const std::vector<std::string>& CommunityGallery::desiredKeys() {
    static const std::vector<std::string> keys = {"voteCount", "user", "name", "createdAt", "title"};
    return keys;
}

const std::vector<std::string>& CommunityGallery::cachedKeys() {
    // Passed apart from desiredKeys: a drawing may be listed first and get its thumbnail later
    // through the updated callback.
    static const std::vector<std::string> keys = {"thumbnail"};
    return keys;
}

std::shared_ptr<CommunityGallery> CommunityGallery::make(Options options) {
    return std::shared_ptr<CommunityGallery>(new CommunityGallery(std::move(options)));
}

CommunityGallery::CommunityGallery(Options options) : options_(std::move(options)) {
    database_ = options_.database ? options_.database : PublicDatabase::shared();
    votesSource_ = options_.votes ? options_.votes : std::make_shared<CommunityVotes>(database_);
}

// Runs `work` on the main queue while the gallery lives.
std::function<void(std::function<void()>)> CommunityGallery::onMain() {
    std::weak_ptr<CommunityGallery> weak = weak_from_this();
    return [weak](std::function<void()> work) {
        platform::DispatchQueue::main()->async([weak, work = std::move(work)] {
            // Work queued for a gallery that is gone is dropped, so the callbacks take weak.lock()
            // without testing it.
            if (weak.lock()) work();
        });
    };
}

void CommunityGallery::notify(const std::function<void(Listener&)>& call) {
    std::erase_if(listeners_, [](const auto& l) { return l.expired(); });
    // Walks over a copy, since a listener may add or remove listeners while it is called.
    for (auto weak : std::vector(listeners_))
        if (auto listener = weak.lock()) call(*listener);
}

void CommunityGallery::start() {
    // A second call while the answers are awaited, or once the categories exist, does nothing.
    if (waitingForIdentity_ || hasCategories()) return;
    waitingForIdentity_ = true;
    // The loading state announced here lasts through both answers and ends with the first page, in
    // requestPage's finished callback.
    notify([](Listener& l) { l.galleryLoadingChanged(true); });
    auto main = onMain();
    std::weak_ptr<CommunityGallery> weak = weak_from_this();
    database_->fetchUserRecordID([main, weak](const std::optional<RecordID>& id, const std::optional<CloudError>& error) {
        main([weak, id, error] {
            auto self = weak.lock();
            if (error) platform::logWarning("The community account could not be reached: " + error->message);
            // Without an account the gallery still browses; "My Drawings" then finds nothing.
            self->userRecordID_ = id;
            self->userArrived_ = true;
            self->setupCategoriesIfReady();
        });
    });
    votesSource_->fetchUserVotes([main, weak](const std::vector<CommunityVote>& votes) {
        main([weak, votes] {
            auto self = weak.lock();
            self->votes_ = votes;
            self->votesArrived_ = true;
            self->setupCategoriesIfReady();
        });
    });
}

void CommunityGallery::setupCategoriesIfReady() {
    // Called after each of the two answers; whichever comes last gets past this check, so their
    // order does not matter.
    if (!userArrived_ || !votesArrived_ || hasCategories()) return;
    waitingForIdentity_ = false;
    const Timestamp now = options_.now ? options_.now() : Timestamp::now();
    const std::int64_t popular = options_.popularVotes ? options_.popularVotes() : Config::communityPopularVotes();
    // The time limit lies one day back: a now of 1,000,000,000 gives 913,600,000. It is worked out
    // once, when the categories are built, and a reload does not move it.
    categories_ = CommunityCategory::allCategories(userRecordID_.value_or(RecordID{"Users", "-"}), votes_,
                                                   Timestamp{now.milliseconds - kDayMilliseconds}, popular);
    for (std::size_t i = 0; i < categories_.size(); ++i)
        if (categories_[i].identifier == CommunityCategory::kDefaultIdentifier) categoryIndex_ = i;
    notify([](Listener& l) { l.galleryCategoriesReady(); });
    reload();
}

const CommunityCategory* CommunityGallery::category() const {
    return categoryIndex_ < categories_.size() ? &categories_[categoryIndex_] : nullptr;
}

void CommunityGallery::setCategory(const std::string& identifier) {
    auto found = std::find_if(categories_.begin(), categories_.end(), [&](const auto& c) { return c.identifier == identifier; });
    // An unknown identifier changes nothing. Choosing the current category again loads it afresh.
    if (found == categories_.end()) return;
    categoryIndex_ = std::size_t(found - categories_.begin());
    reload();
}

void CommunityGallery::reload() {
    if (!category()) return;
    // Cancelled before the list is cleared: with operation_ empty, answers of the old request
    // still waiting on the main queue cannot add drawings to the new list.
    cancelOperation();
    images_.clear();
    notify([](Listener& l) { l.galleryDidReset(); });
    requestPage();
}

void CommunityGallery::cancelOperation() {
    if (operation_) operation_->cancel();
    operation_ = nullptr;
    // Without a cursor the next request begins at the first page.
    cursor_.reset();
}

bool CommunityGallery::requestNextPage() {
    // Refuses while a request runs and when no cursor is left, which is so after the last page and
    // after an error; reload starts over then.
    if (operation_ || !cursor_) return false;
    requestPage();
    return true;
}

void CommunityGallery::requestPage() {
    // Needs a category. reload checks for one, and requestNextPage has a cursor only after an
    // earlier request.
    const CommunityCategory& current = *category();
    // The operation is known only once the request is made; the callbacks compare it
    // with the gallery's through this slot.
    auto slot = std::make_shared<std::shared_ptr<CloudOperation>>();
    auto main = onMain();
    std::weak_ptr<CommunityGallery> weak = weak_from_this();
    auto isCurrent = [weak, slot] {
        auto self = weak.lock();
        // An empty slot does not count as current, or it would match a gallery with no request.
        return self && *slot && self->operation_ == *slot;
    };
    auto fetched = [main, weak, isCurrent](const CloudRecord& record) {
        main([weak, isCurrent, record] {
            if (isCurrent()) weak.lock()->insertSorted(CommunityImage::imageWithRecord(record));
        });
    };
    // A missing thumbnail came later: applied wherever the drawing now is.
    auto updated = [main, weak](const CloudRecord& record) {
        main([weak, record] {
            auto self = weak.lock();
            if (auto index = self->indexOfImage(record.recordName)) {
                // The update may hold only the thumbnail, so it is merged in and the count and
                // title stay.
                auto merged = *self->images_[*index].record();
                for (const auto& [key, value] : record.fields) merged.set(key, value);
                self->images_[*index].decodeRecord(merged);
                self->notify([&](Listener& l) { l.galleryDidUpdate(*index); });
            }
        });
    };
    auto finished = [main, weak, isCurrent](const std::optional<QueryCursor>& next, const std::optional<CloudError>& error) {
        main([weak, isCurrent, next, error] {
            // A late answer must not clear the operation or the cursor of the request that
            // replaced it.
            if (!isCurrent()) return;
            auto self = weak.lock();
            // Operation and cursor are settled before the listeners are told, so a listener can
            // ask for the next page from inside the call.
            self->operation_ = nullptr;
            self->cursor_ = error ? std::nullopt : next;
            if (error) {
                platform::logWarning("An error occured while fetching Images: " + error->message);
                self->notify([&](Listener& l) { l.galleryDidFail(*error); });
            } else {
                platform::logInfo("community: " + std::to_string(self->images_.size()) + " drawings in " +
                                  self->categoryIdentifier() + (self->cursor_ ? ", more to come" : ", all of them"));
            }
            self->notify([](Listener& l) { l.galleryLoadingChanged(false); });
        });
    };

    std::shared_ptr<CloudOperation> operation;
    if (cursor_) {
        operation = database_->queryRecords(*cursor_, desiredKeys(), cachedKeys(), PublicDatabase::kMaximumResults, fetched,
                                            updated, finished);
    } else if (current.query) {
        operation = database_->queryRecords(*current.query, desiredKeys(), cachedKeys(), PublicDatabase::kMaximumResults,
                                            fetched, updated, finished);
    } else {
        // "Liked": the drawings of the votes by name, one answer, no further page.
        auto perRecord = [fetched](const std::optional<CloudRecord>& record, const RecordID&, const std::optional<CloudError>&) {
            if (record) fetched(*record);
        };
        auto complete = [finished](std::map<RecordID, CloudRecord>&, const std::optional<CloudError>& error) {
            finished(std::nullopt, error);
        };
        // A fetch answered at once from the cache has no operation: a stand-in keeps the
        // answers that are already queued current.
        *slot = std::make_shared<CloudOperation>();
        operation_ = *slot;
        auto made = database_->fetchRecords(current.recordIDs, desiredKeys(), cachedKeys(), perRecord, complete);
        // Slot and operation_ change together, so answers already queued still compare as equal.
        if (made) {
            *slot = made;
            operation_ = made;
        }
        notify([](Listener& l) { l.galleryLoadingChanged(true); });
        return;
    }
    *slot = operation;
    // Set before the listeners are told, so a call of requestNextPage from there is refused.
    operation_ = operation;
    notify([](Listener& l) { l.galleryLoadingChanged(true); });
}

void CommunityGallery::insertSorted(CommunityImage image) {
    // An image without a record is kept out of images_, which lets the comparison below use
    // record() unchecked.
    if (!image.record()) return;
    if (indexOfImage(image.record()->recordName)) return;  // a page boundary never repeats, but a refresh may
    const auto sort = communitySort();
    // Equal drawings keep the order they came in: in a list ordered A, B, B, D another B goes to
    // index 3. For the liked drawings, fetched by name, this is what gives the list its order.
    auto at = std::upper_bound(images_.begin(), images_.end(), image, [&](const CommunityImage& a, const CommunityImage& b) {
        return compareRecords(*a.record(), *b.record(), sort) < 0;
    });
    const std::size_t index = std::size_t(at - images_.begin());
    images_.insert(at, std::move(image));
    notify([&](Listener& l) { l.galleryDidInsert(index); });
}

std::optional<std::size_t> CommunityGallery::indexOfImage(const std::string& recordName) const {
    // The index holds only until the next insertion or removal, so callbacks look it up again by
    // name.
    for (std::size_t i = 0; i < images_.size(); ++i)
        if (images_[i].record() && images_[i].record()->recordName == recordName) return i;
    return std::nullopt;
}

bool CommunityGallery::showsEmptyResult() const {
    return images_.empty() && !isLoading() && categoryIdentifier() == "My Drawings";
}

bool CommunityGallery::isVoted(const std::string& imageName) const {
    return std::any_of(votes_.begin(), votes_.end(), [&](const CommunityVote& v) {
        return v.imageReference() && v.imageReference()->recordName == imageName;
    });
}

CommunityGallery::BarOptions CommunityGallery::barOptions() const {
    BarOptions options;
    // The options follow the category alone and have to be asked for again after setCategory.
    const std::string id = categoryIdentifier();
    if (id == "My Drawings") {
        options.vote = false;
        options.trash = true;
    }
    options.voteCountHidden = id == "New";
    options.report = id == "New";
    return options;
}

void CommunityGallery::refreshVoteCount(const std::string& imageName, std::function<void(std::int64_t)> done) {
    auto main = onMain();
    database_->fetchRecords({{CommunityImage::recordType(), imageName}}, std::vector<std::string>{"voteCount"}, {}, nullptr,
                            [main, imageName, done](std::map<RecordID, CloudRecord>& records, const std::optional<CloudError>&) {
                                auto found = records.find({CommunityImage::recordType(), imageName});
                                // When the count cannot be read, done is not called and the count
                                // shown stays.
                                if (found == records.end()) return;
                                std::int64_t count = found->second.integer("voteCount");
                                main([done, count] { done(count); });
                            });
}

void CommunityGallery::toggleVote(const std::string& imageName) {
    if (!userRecordID_) {
        notify([](Listener& l) { l.galleryDidFail(CloudError{CloudErrorCode::ServiceUnavailable, "The community cannot be reached"}); });
        return;
    }
    // One change per drawing at a time: a second tap while the first travels is ignored.
    if (std::find(pendingVotes_.begin(), pendingVotes_.end(), imageName) != pendingVotes_.end()) return;
    pendingVotes_.push_back(imageName);
    // The direction is fixed at the tap and carried to settle, which both branches below end in.
    const bool voting = !isVoted(imageName);
    auto main = onMain();
    std::weak_ptr<CommunityGallery> weak = weak_from_this();
    auto settle = [main, weak, imageName, voting](std::optional<CommunityVote> vote, std::optional<CloudError> error) {
        main([weak, imageName, voting, vote, error] {
            auto self = weak.lock();
            // Released after a failure too, so the drawing can be voted on again. Nothing was
            // changed before the answer, so nothing has to be undone.
            std::erase(self->pendingVotes_, imageName);
            if (error) {
                platform::logWarning("An error occured while " + std::string(voting ? "upvoting" : "taking back the vote on") +
                                     " image with ID " + imageName + ".\n error:" + error->message);
                self->notify([&](Listener& l) { l.galleryDidFail(*error); });
                return;
            }
            // Shown as voted (or not) at once; the count follows from the database.
            if (voting && vote && !self->isVoted(imageName)) self->votes_.insert(self->votes_.begin(), *vote);
            std::int64_t shown = 0;
            // An estimate until the real count comes: 5 becomes 6 for a vote, and taking one back
            // from 0 gives -1, shown as 0.
            if (auto index = self->indexOfImage(imageName)) shown = self->images_[*index].voteCount() + (voting ? 1 : -1);
            self->applyVoteChange(imageName, voting, std::max<std::int64_t>(shown, 0));
            // isVoted is asked again when the count arrives, since the vote may have been toggled
            // once more by then.
            self->refreshVoteCount(imageName, [weak, imageName](std::int64_t count) {
                if (auto self = weak.lock()) self->applyVoteChange(imageName, self->isVoted(imageName), count);
            });
        });
    };
    if (voting) {
        auto vote = CommunityVote::voteWithImageReference({imageName}, {userRecordID_->recordName}, Timestamp::now());
        database_->addRecord(*vote.record(), [settle](const std::vector<CloudRecord>& saved, const std::optional<CloudError>& error) {
            // An empty answer without an error leaves the vote to applyVoteChange, which makes one
            // itself.
            settle(saved.empty() ? std::nullopt : std::optional(CommunityVote::voteWithRecord(saved.front())), error);
        });
    } else {
        database_->removeVote(imageName, [settle](const std::optional<CloudError>& error) { settle(std::nullopt, error); });
    }
}

void CommunityGallery::applyVoteChange(const std::string& imageName, bool voted, std::int64_t voteCount) {
    // Runs at once and again with the real count for one toggle, so it adds a vote only if there
    // is none and removes every vote for the drawing.
    if (voted && !isVoted(imageName))
        votes_.insert(votes_.begin(), CommunityVote::voteWithImageReference({imageName}, {userRecordID_ ? userRecordID_->recordName : ""},
                                                                              Timestamp::now()));
    if (!voted)
        std::erase_if(votes_, [&](const CommunityVote& v) { return v.imageReference() && v.imageReference()->recordName == imageName; });
    // "Liked" follows the votes of this session.
    if (!categories_.empty()) {
        // Relies on the liked category being the last. The list on screen stays as it is; the new
        // record names count from the next reload.
        auto& liked = categories_.back().recordIDs;
        liked.clear();
        for (const auto& v : votes_)
            if (v.imageReference()) liked.push_back({CommunityImage::recordType(), v.imageReference()->recordName});
    }
    // Sent even if the drawing is not in this list, because an author's page may show it. votes_
    // is already up to date, so isVoted gives the new answer.
    notify([&](Listener& l) { l.galleryVoteChanged(imageName, voted, voteCount); });
    if (auto index = indexOfImage(imageName)) {
        auto record = *images_[*index].record();
        record.set("voteCount", voteCount);
        images_[*index].decodeRecord(record);
        notify([&](Listener& l) { l.galleryDidUpdate(*index); });
    }
}

void CommunityGallery::report(const std::string& imageName, const std::string& reason,
                              std::function<void(const std::optional<CloudError>&)> done) {
    if (!userRecordID_) {
        // Here done is called before report returns; otherwise it comes later on the main queue.
        if (done) done(CloudError{CloudErrorCode::ServiceUnavailable, "The community cannot be reached"});
        return;
    }
    auto report = CommunityReport::reportWithImageReference({imageName}, {userRecordID_->recordName}, reason);
    auto main = onMain();
    std::weak_ptr<CommunityGallery> weak = weak_from_this();
    report.send(*database_, [main, weak, imageName, done](const std::optional<CloudError>& error) {
        main([weak, imageName, done, error] {
            auto self = weak.lock();
            if (!error)
                if (auto index = self->indexOfImage(imageName)) {
                    // The drawing leaves this list only after the report went through without an
                    // error, and the index sent is the place it had.
                    self->images_.erase(self->images_.begin() + long(*index));
                    self->notify([&](Listener& l) { l.galleryDidRemove(*index); });
                }
            if (error) self->notify([&](Listener& l) { l.galleryDidFail(*error); });
            if (done) done(error);
        });
    });
}

void CommunityGallery::unpost(const std::string& imageName, std::function<void(const std::optional<CloudError>&)> done) {
    auto main = onMain();
    std::weak_ptr<CommunityGallery> weak = weak_from_this();
    database_->unpostImage(imageName, [main, weak, imageName, done](const std::optional<CloudError>& error) {
        main([weak, imageName, done, error] {
            auto self = weak.lock();
            // A drawing that could not be taken out stays in the list. done follows the listeners
            // in both cases, so it sees the list already changed.
            if (error) {
                platform::logWarning("The drawing " + imageName + " could not be taken out of the community: " + error->message);
                self->notify([&](Listener& l) { l.galleryDidFail(*error); });
            } else if (auto index = self->indexOfImage(imageName)) {
                self->images_.erase(self->images_.begin() + long(*index));
                self->notify([&](Listener& l) { l.galleryDidRemove(*index); });
            }
            if (done) done(error);
        });
    });
}

}  // namespace lumigra::cloud
