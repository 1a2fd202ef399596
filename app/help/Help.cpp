/*
 * Builds the help cards from the "Help" property list and supplies their pictures. propertyList()
 * reads the resource once, allHelps() turns its "helps" section into shared cards, and both
 * results stay in one mutex-guarded state until reloadForTesting(). Pictures are loaded only when
 * asked for: the card picks an asset name by the present value of its preference, then looks in a
 * process-wide cache before going to the assets. The cache has a mutex of its own, which is not
 * held while a picture is loaded.
 */
#include "app/help/Help.h"

#include "app/config/Config.h"
#include "app/help/HelpListReading.h"
#include "app/help/HelpPictures.h"
#include "app/preferences/Preferences.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "ui/graphics/AssetImages.h"

#include <list>
#include <mutex>

namespace lumigra {

using platform::Dictionary;
using platform::ViewImage;
using namespace help_list;

namespace {

// An unset optional means not read or not built yet; an empty dictionary or map is a finished
// result.
struct HelpListState {
    std::mutex mutex;
    std::optional<Dictionary> list;
    std::optional<std::map<std::string, std::shared_ptr<Help>>> helps;
};
HelpListState& helpListState() {
    static HelpListState s;
    return s;
}

// Pictures of the cards by asset name, each with its cost; the oldest go first once the
// total passes the limit.
class ImageCache {
public:
    static constexpr std::size_t kCostLimit = 128;
    struct Entry {
        std::string name;
        std::vector<ViewImage> images;
        std::size_t cost;
    };
    // A hit moves to the back of the list, so the front is the entry unused for longest. splice()
    // relinks the node without copying its pictures.
    std::optional<std::vector<ViewImage>> find(const std::string& name) {
        std::lock_guard lock(mutex_);
        for (auto it = entries_.begin(); it != entries_.end(); ++it)
            if (it->name == name) {
                entries_.splice(entries_.end(), entries_, it);
                return entries_.back().images;
            }
        return std::nullopt;
    }
    // Adds without looking for an entry of the same name, so callers store only after find() has
    // missed.
    void store(const std::string& name, std::vector<ViewImage> images, std::size_t cost) {
        std::lock_guard lock(mutex_);
        entries_.push_back({name, std::move(images), cost});
        total_ += cost;
        // With entries of cost 100 and then 40 the total is 140, over 128, so the first goes and
        // 40 remains. The newest entry stays even when it alone is over the limit: an animation of
        // 200 frames is kept by itself with a total of 200.
        while (total_ > kCostLimit && entries_.size() > 1) {
            total_ -= entries_.front().cost;
            entries_.pop_front();
        }
    }
    void clear() {
        std::lock_guard lock(mutex_);
        entries_.clear();
        total_ = 0;
    }
    std::size_t total() {
        std::lock_guard lock(mutex_);
        return total_;
    }

private:
    std::mutex mutex_;
    std::list<Entry> entries_;
    std::size_t total_ = 0;
};
ImageCache& helpImageCache() {
    static ImageCache c;
    return c;
}

}  // namespace

const Dictionary& Help::propertyList() {
    std::lock_guard lock(helpListState().mutex);
    if (!helpListState().list) {
        auto list = platform::Bundle::main().propertyListForResource("Help", "plist");
        if (list && list->isDictionary()) helpListState().list = *list->asDictionary();
        else {
            platform::logWarning("The help list is missing or is not a dictionary: no help is shown");
            // The empty dictionary is kept like a real list, so a failed read is neither repeated
            // nor logged on each call.
            helpListState().list = Dictionary{};
        }
    }
    return *helpListState().list;
}

const std::map<std::string, std::shared_ptr<Help>>& Help::allHelps() {
    // Has to come before the lock below: propertyList() takes the same non-recursive mutex.
    const auto& list = propertyList();
    std::lock_guard lock(helpListState().mutex);
    if (!helpListState().helps) {
        std::map<std::string, std::shared_ptr<Help>> helps;
        // The cards are built with the mutex held, so helpWithIdentifier() must not call
        // propertyList() or allHelps(). Entries that are not dictionaries are left out.
        for (const auto& [identifier, entry] : section(list, "helps"))
            if (auto* card = entry.asDictionary()) helps[identifier] = helpWithIdentifier(identifier, *card);
        helpListState().helps = std::move(helps);
    }
    return *helpListState().helps;
}

std::shared_ptr<Help> Help::helpWithIdentifier(const std::string& identifier, const Dictionary& list) {
    auto help = std::make_shared<Help>();
    help->identifier_ = identifier;
    help->title_ = text(list, "title");
    help->subtitle_ = text(list, "subtitle");
    help->message_ = text(list, "message");
    help->dark_ = flag(list, "dark", false);
    help->assetName_ = text(list, "image");
    help->animated_ = flag(list, "animated", false);
    help->framesPerSecond_ = number(list, "framesPerSecond", 15);
    help->scale_ = number(list, "scale", 2);
    auto linkTitle = text(list, "linktitle");
    // An iPhone prefers "linkiphone" and falls back to "link"; other devices use "link" alone. The
    // card gets a link only when it has both a title and a path.
    auto linkPath = Config::isIPhone() && text(list, "linkiphone") ? text(list, "linkiphone") : text(list, "link");
    if (linkTitle && linkPath) help->link_ = HelpLink::linkWithTitle(*linkTitle, *linkPath);
    if (auto preference = text(list, "preference")) {
        help->preference_ = Preference::preferenceWithIdentifier(*preference);
        // Without texts of its own the preference takes the card's title and subtitle.
        help->preferenceTitle_ = text(list, "preferenceTitle") ? text(list, "preferenceTitle") : help->title_;
        help->preferenceSubtitle_ = text(list, "preferenceSubtitle") ? text(list, "preferenceSubtitle") : help->subtitle_;
        help->disabledAssetName_ = text(list, "disabledImage");
    }
    return help;
}

bool Help::isDisabled() const { return preference_ && !preference_->value().boolValue(); }

// Read from the preference on each call, so switching it changes the picture at once. A disabled
// card without a "disabledImage" has no asset name and so no picture.
std::optional<std::string> Help::assetName() const { return isDisabled() ? disabledAssetName_ : assetName_; }

// Gives a null image for an animated card, as imagesNamed() gives no frames for a still one. An
// asset that is missing is replaced by a drawn picture; if that is null too, nothing is cached and
// the next call tries again.
ViewImage Help::imageNamed(const std::optional<std::string>& name) const {
    if (!name || animated_) return {};
    if (auto hit = helpImageCache().find(*name)) return hit->empty() ? ViewImage{} : hit->front();
    auto image = assetImageNamed(*name);
    if (image.isNull()) image = drawnHelpPicture(*name);
    if (!image.isNull()) helpImageCache().store(*name, {image}, 1);
    return image;
}

std::vector<ViewImage> Help::imagesNamed(const std::optional<std::string>& name) const {
    if (!name || !animated_) return {};
    if (auto hit = helpImageCache().find(*name)) return *hit;
    // An animation is its frames as numbered assets: "<name>.0", "<name>.1", …
    std::vector<ViewImage> frames;
    // The first missing number ends the animation: with frames .0, .1 and .3 only two are used.
    for (int i = 0;; ++i) {
        auto frame = assetImageNamed(*name + "." + std::to_string(i));
        if (frame.isNull()) break;
        frames.push_back(std::move(frame));
    }
    if (!frames.empty()) helpImageCache().store(*name, frames, frames.size());
    return frames;
}

ViewImage Help::image() const { return imageNamed(assetName()); }
std::vector<ViewImage> Help::animationImages() const { return imagesNamed(assetName()); }

// In seconds: 30 frames at 15 per second last 2. A still card, or a rate of zero or less, gives 0
// instead of a division by zero. The frames are loaded if they are not cached.
double Help::animationDuration() const {
    auto frames = animationImages().size();
    return frames == 0 || framesPerSecond_ <= 0 ? 0 : double(frames) / framesPerSecond_;
}

void Help::clearCache() { helpImageCache().clear(); }
std::size_t Help::cacheCost() { return helpImageCache().total(); }

// Ends the life of the references that propertyList() and allHelps() returned, so none may be in
// use. Groups already built keep their old cards until HelpGroup::reloadForTesting() runs.
void Help::reloadForTesting() {
    {
        std::lock_guard lock(helpListState().mutex);
        helpListState().list.reset();
        helpListState().helps.reset();
    }
    clearCache();
}

}  // namespace lumigra
