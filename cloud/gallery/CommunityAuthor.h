#pragma once

// What an author's page shows: the author's "Users" record, every drawing of the author
// (all pages, newest first; on another author's page without the reported and hidden
// ones), the counters (drawings posted, votes received) and the two badges (votes given,
// drawings posted), and previews fetched for the drawings on screen. Votes go through
// the gallery, so both screens follow one list of the user's votes.

#include "cloud/community/CommunityUser.h"
#include "cloud/gallery/CommunityGallery.h"

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace lumigra::cloud {

class CommunityAuthor : public CommunityGallery::Listener, public std::enable_shared_from_this<CommunityAuthor> {
public:
    struct Listener {
        virtual ~Listener() = default;
        virtual void authorDidArrive() {}
        // Every drawing has come (or the reading failed: `error` says why).
        virtual void authorImagesDidLoad(const std::optional<CloudError>& error) { (void)error; }
        virtual void authorImageDidUpdate(std::size_t index) { (void)index; }
    };

    static std::shared_ptr<CommunityAuthor> make(std::shared_ptr<CommunityGallery> gallery, CommunityImage sourceImage);
    void setListener(std::weak_ptr<Listener> listener) { listener_ = std::move(listener); }

    // Reads the author, then the drawings.
    void start();
    void cancel();

    const CommunityImage& sourceImage() const { return sourceImage_; }
    const std::optional<CommunityUser>& user() const { return user_; }
    std::string userName() const { return sourceImage_.userName().value_or("Unknown"); }
    bool isOwnPage() const;

    const std::vector<CommunityImage>& images() const { return images_; }
    bool areImagesDownloaded() const { return !images_.empty(); }
    bool hasLoaded() const { return loaded_; }
    std::optional<std::size_t> indexOfImage(const std::string& recordName) const;
    std::size_t postCount() const { return images_.size(); }
    std::int64_t receivedVoteCount() const;  // the sum of the drawings' positive counts
    // Badge identifiers, empty for none.
    std::string votesBadgeIdentifier() const;
    std::string postsBadgeIdentifier() const;

    bool isVoted(const std::string& imageName) const { return gallery_->isVoted(imageName); }
    void toggleVote(const std::string& imageName) { gallery_->toggleVote(imageName); }

    // Asks for the preview of a drawing once (at most one request per drawing at a time).
    void fetchPreview(std::size_t index);
    bool isFetchingPreview(const std::string& recordName) const { return previewFetches_.count(recordName) != 0; }

    void galleryVoteChanged(const std::string& imageName, bool voted, std::int64_t voteCount) override;

private:
    CommunityAuthor(std::shared_ptr<CommunityGallery> gallery, CommunityImage sourceImage);
    void requestImages(std::optional<QueryCursor> cursor);
    void notify(const std::function<void(Listener&)>& call);
    std::function<void(std::function<void()>)> onMain();

    std::shared_ptr<CommunityGallery> gallery_;
    CommunityImage sourceImage_;
    std::optional<CommunityUser> user_;
    std::vector<CommunityImage> images_;
    std::shared_ptr<CloudOperation> mainOperation_;
    std::set<std::string> previewFetches_;
    std::weak_ptr<Listener> listener_;
    bool loaded_ = false, cancelled_ = false;
};

}  // namespace lumigra::cloud
