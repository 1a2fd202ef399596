#pragma once

// What the community gallery shows, apart from how: the user's identity and votes, the
// seven categories, the drawings of the current category (newest first, page by page),
// and the user's actions on them (vote and take a vote back, report, unpost). Answers of
// the database arrive on its queue and are applied on the main queue; an answer for a
// category that was left meanwhile is dropped. A failed or unreachable database ends
// loading with what was shown so far, so the screen never waits forever.

#include "cloud/community/CommunityCategory.h"
#include "cloud/community/CommunityImage.h"
#include "cloud/community/CommunityVotes.h"
#include "cloud/database/PublicDatabase.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lumigra::cloud {

class CommunityGallery : public std::enable_shared_from_this<CommunityGallery> {
public:
    // What the screen hears, always on the main queue.
    struct Listener {
        virtual ~Listener() = default;
        virtual void galleryCategoriesReady() {}
        virtual void galleryDidReset() {}
        virtual void galleryDidInsert(std::size_t index) { (void)index; }
        virtual void galleryDidRemove(std::size_t index) { (void)index; }
        virtual void galleryDidUpdate(std::size_t index) { (void)index; }
        virtual void galleryLoadingChanged(bool loading) { (void)loading; }
        // The user's vote on a drawing changed (wherever the drawing is shown).
        virtual void galleryVoteChanged(const std::string& imageName, bool voted, std::int64_t voteCount) {
            (void)imageName, (void)voted, (void)voteCount;
        }
        // A page or an action failed; the error's message is for the log and the status
        // line, its wait (a service asking to be left alone) for telling when to try again.
        virtual void galleryDidFail(const CloudError& error) { (void)error; }
    };

    struct Options {
        std::shared_ptr<PublicDatabase> database;
        std::shared_ptr<CommunityVotes> votes;         // made over the database when empty
        std::function<std::int64_t()> popularVotes;     // the remote configuration's when empty
        std::function<Timestamp()> now;                 // the clock when empty
    };
    static std::shared_ptr<CommunityGallery> make(Options options);

    // Listeners are held weakly: the gallery screen and the author's page above it.
    void addListener(std::weak_ptr<Listener> listener) { listeners_.push_back(std::move(listener)); }

    // Asks for the user and the votes; the categories are built once both have come, and
    // the default category's first page is requested.
    void start();
    bool hasCategories() const { return !categories_.empty(); }
    const std::vector<CommunityCategory>& categories() const { return categories_; }
    const CommunityCategory* category() const;
    std::string categoryIdentifier() const { return category() ? category()->identifier : std::string{}; }
    // Makes the named category current and asks for its first page; an unknown name
    // changes nothing.
    void setCategory(const std::string& identifier);
    // Asks the current category again from its first page (fresh counters).
    void reload();

    const std::vector<CommunityImage>& images() const { return images_; }
    std::optional<std::size_t> indexOfImage(const std::string& recordName) const;
    bool isLoading() const { return operation_ != nullptr || waitingForIdentity_; }
    bool hasMorePages() const { return cursor_.has_value(); }
    // The next page, when none is running and one is left; false otherwise.
    bool requestNextPage();
    // Whether the screen shows the empty-result view ("My Drawings" with nothing loaded).
    bool showsEmptyResult() const;

    const std::optional<RecordID>& userRecordID() const { return userRecordID_; }
    const std::vector<CommunityVote>& votes() const { return votes_; }
    bool isVoted(const std::string& imageName) const;
    // What a category's button bars offer.
    struct BarOptions {
        bool vote = true, voteCountHidden = false, trash = false, report = false, import = true;
    };
    BarOptions barOptions() const;

    // Votes for the drawing, or takes the vote back when there is one. The count and the
    // voted state change once the database has accepted, from the count it then holds.
    void toggleVote(const std::string& imageName);
    // Sends a report; the drawing leaves this user's gallery once the report is stored.
    void report(const std::string& imageName, const std::string& reason,
                std::function<void(const std::optional<CloudError>&)> done = nullptr);
    // Takes one of the user's own drawings out of the gallery.
    void unpost(const std::string& imageName, std::function<void(const std::optional<CloudError>&)> done = nullptr);

    // Votes that changed on another screen (the author's page) reach this one.
    void applyVoteChange(const std::string& imageName, bool voted, std::int64_t voteCount);

    const std::shared_ptr<PublicDatabase>& database() const { return database_; }

    static const std::vector<std::string>& desiredKeys();  // the small fields of a page
    static const std::vector<std::string>& cachedKeys();   // "thumbnail"

private:
    explicit CommunityGallery(Options options);
    void setupCategoriesIfReady();
    void cancelOperation();
    void requestPage();
    void insertSorted(CommunityImage image);
    void refreshVoteCount(const std::string& imageName, std::function<void(std::int64_t)> done);
    void notify(const std::function<void(Listener&)>& call);
    std::function<void(std::function<void()>)> onMain();

    Options options_;
    std::shared_ptr<PublicDatabase> database_;
    std::shared_ptr<CommunityVotes> votesSource_;
    std::vector<std::weak_ptr<Listener>> listeners_;

    bool waitingForIdentity_ = false, userArrived_ = false, votesArrived_ = false;
    std::optional<RecordID> userRecordID_;
    std::vector<CommunityVote> votes_;
    std::vector<CommunityCategory> categories_;
    std::size_t categoryIndex_ = 0;
    std::vector<CommunityImage> images_;
    std::optional<QueryCursor> cursor_;
    std::shared_ptr<CloudOperation> operation_;
    std::vector<std::string> pendingVotes_;  // drawings whose vote change is on its way
};

}  // namespace lumigra::cloud
