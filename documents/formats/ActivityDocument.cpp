/*
 * Carries an activity's description between ActivityInfo, the "Activity" dictionary of a package's
 * properties and an older JSON entry, and builds new drawings from activities. Creation derives
 * the package path from the record name, stops if something is already there, fills a two-layer
 * document in memory and then saves it. The dictionary form is shared: the new document and the
 * function that adds a description to an existing package both get it from activityProperties, and
 * activityForProperties reads it back.
 */
#include "documents/formats/ActivityDocument.h"

#include "platform/files/FileWrapper.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/JsonValue.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyListFile.h"

#include <fstream>
#include <iterator>

#include <sys/stat.h>
#include <utime.h>

namespace lumigra {

using platform::Dictionary;

Dictionary activityProperties(const ActivityInfo& activity) {
    Dictionary entry;
    if (!activity.title.empty()) entry["Title"] = activity.title;
    // Written even without a localized title, so an activity read back has one: title "Cat" alone
    // returns with localizedTitle "Cat" too.
    entry["LocalizedTitle"] = activity.localizedTitle.value_or(activity.title);
    if (!activity.author.empty()) entry["Author"] = activity.author;
    if (!activity.link.empty()) entry["Link"] = activity.link;
    if (activity.availability) entry["Availability"] = *activity.availability;
    return entry;
}

// Only a missing or non-dictionary "Activity" gives nothing; a text field that is absent or of
// another type reads as empty. The record name is not among the stored keys, so it stays empty in
// the result.
std::optional<ActivityInfo> activityForProperties(const Dictionary& properties) {
    auto it = properties.find("Activity");
    if (it == properties.end() || !it->second.asDictionary()) return std::nullopt;
    const platform::Value& entry = it->second;
    auto text = [&](const char* key) { return entry[key].asString() ? *entry[key].asString() : std::string(); };
    ActivityInfo activity;
    activity.title = text("Title");
    if (entry["LocalizedTitle"].asString()) activity.localizedTitle = text("LocalizedTitle");
    activity.author = text("Author");
    activity.link = text("Link");
    if (!entry["Availability"].isNull()) activity.availability = entry["Availability"];
    return activity;
}

namespace {

// Activity packages of earlier versions kept the activity beside the layers, as JSON:
// "title" (plain text or an object of titles by language code), "author", "link".
std::optional<ActivityInfo> activityFromSidecar(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto value = platform::valueFromJson(text);
    if (!value || !value->asDictionary()) return std::nullopt;
    auto string = [&](const char* key) { return (*value)[key].asString() ? *(*value)[key].asString() : std::string(); };
    ActivityInfo activity;
    activity.recordName = string("record");
    activity.title = string("title");
    // The titles by language arrive as JSON text inside the title string:
    // {"en":"Cat","de":"Katze"} gives "Cat", and an object without "en" gives an empty title. Text
    // that does not parse to an object stays as it is.
    if (auto titles = platform::valueFromJson(activity.title); titles && titles->asDictionary())
        activity.title = (*titles)["en"].asString() ? *(*titles)["en"].asString() : std::string();
    activity.author = string("author");
    activity.link = string("link");
    return activity;
}

}  // namespace

std::optional<ActivityInfo> activityForDocumentAtURL(const std::filesystem::path& url) {
    // The properties win; the older entry is consulted only when they cannot be read or hold no
    // usable activity.
    if (auto properties = LMTDocument::propertiesForDocumentAtURL(url))
        if (auto activity = activityForProperties(*properties)) return activity;
    return activityFromSidecar(url / "Activity.json");
}

bool addActivityToPackage(platform::FileWrapper& package, const ActivityInfo& activity, platform::ErrorPtr* error) {
    auto entry = package.childNamed(LMTDocument::kPropertiesEntry);
    if (!entry) {
        if (error) *error = documentError(DocumentErrorCode::EmptyFile);
        return false;
    }
    const auto& bytes = entry->regularFileContents();
    auto properties = platform::parsePropertyList(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), error);
    if (!properties || !properties->asDictionary()) return false;
    // Works on a copy of the whole dictionary, so the other properties survive and an earlier
    // "Activity" is replaced.
    Dictionary written = *properties->asDictionary();
    written["Activity"] = activityProperties(activity);
    // Serialized before the old entry is removed, so a failure up to here leaves the package
    // unchanged.
    const std::string xml = platform::serializePropertyList(platform::Value(written), platform::PropertyListFormat::Xml, error);
    if (xml.empty()) return false;
    package.removeFileWrapper(LMTDocument::kPropertiesEntry);
    package.addRegularFile(platform::Bytes(xml.begin(), xml.end()), LMTDocument::kPropertiesEntry);
    return true;
}

std::filesystem::path documentURLForActivity(const std::filesystem::path& activitiesFolder, const ActivityInfo& activity) {
    // The record name comes from the cloud: it must stay a plain name in the folder.
    std::string name = activity.recordName;
    // A slash would add path components, and a leading one would make operator/ discard the folder
    // altogether; "a/b" becomes "a_b".
    for (char& c : name)
        if (c == '/' || c == '\0') c = '_';
    if (name.empty() || name == "." || name == "..") name = "_";
    return activitiesFolder / (name + "." + defaultPathExtension());
}

namespace {

// An activity drawing: a package built with the native writer.
class ActivityPackageDocument : public LMTDocument {
public:
    explicit ActivityPackageDocument(std::filesystem::path url) : LMTDocument(std::move(url)) { setFileType(kLMTType); }

    // Needs a shared_ptr to own the document already, because the layers are given one through
    // shared_from_this; hence a separate step after construction.
    void initializeActivity(const ActivityInfo& activity) {
        LoadingScope loading(*this);
        const Dictionary description = activityProperties(activity);
        // The description is captured by value, so the provider does not depend on the caller's
        // ActivityInfo outliving this call.
        setContentsProvider([description](platform::FileWrapper&, Dictionary& properties) {
            properties["Activity"] = description;
        });
        activity_ = description;
        PaperSettings paper = PaperSettings::settingsWith(PaperSettings::kNativeSize, "#ffffff", "finegrain.paper.png");
        auto size = paper.size();
        const int w = static_cast<int>(size.width), h = static_cast<int>(size.height);
        auto self = std::static_pointer_cast<Document>(shared_from_this());
        auto paperLayer = Layer::layer();
        auto pictureLayer = Layer::layer();
        RasterImage paperImage = paper.layerImage();
        // Without a drawing function the layer is fully transparent, which leaves the paper
        // unchanged in the composition below.
        RasterImage picture = activity.imageWithSize ? activity.imageWithSize(w, h) : RasterImage::filled(w, h, 0, 0, 0, 0);
        for (auto& layer : {paperLayer, pictureLayer}) {
            layer->document = self;
            layer->width = w;
            layer->height = h;
        }
        pictureLayer->compositingMode = 1;
        paperLayer->fileContents = encodePNG(paperImage);
        pictureLayer->fileContents = encodePNG(picture);
        setColor0(lastColor0());
        setColor1(lastColor1());
        setColors(lastColors());
        replaceModel({paperLayer, pictureLayer}, 1, paper, GuidesSettings::settingsWithType(std::nullopt));
        // The picture multiplied over the paper, for the preview and the thumbnail.
        RasterImage composed = paperImage;
        // A picture of another size is left out of the composition, since both images are walked
        // with the same index; the preview then shows the paper alone.
        if (picture.width == w && picture.height == h)
            for (std::size_t i = 0; i < composed.rgba.size(); i += 4)
                for (int c = 0; c < 3; ++c) {
                    unsigned a = picture.rgba[i + 3];
                    // Multiply weighted by straight alpha, in integers: 65025 is 255 squared and
                    // 32512 rounds to nearest. Paper 200 under picture 100 at alpha 128 gives (200
                    // * (255 * 127 + 128 * 100) + 32512) / 65025 = 139; at alpha 0 the paper value
                    // comes back exactly. The paper's own alpha is kept.
                    composed.rgba[i + c] = static_cast<std::uint8_t>(
                        (composed.rgba[i + c] * (255 * (255 - a) + a * picture.rgba[i + c]) + 32512) / 65025);
                }
        setPreviewImage(scaleImage(composed, static_cast<int>(w * 0.5), static_cast<int>(h * 0.5)));
    }
};

}  // namespace

void createDocumentWithActivity(const std::filesystem::path& activitiesFolder, const ActivityInfo& activity,
                                Document::CreateHandler handler) {
    const auto url = documentURLForActivity(activitiesFolder, activity);
    std::error_code ec;
    // symlink_status does not follow links, so even a dangling link at this path counts as an
    // existing drawing.
    if (std::filesystem::exists(std::filesystem::symlink_status(url, ec))) {
        auto error = documentError(DocumentErrorCode::FileExists);
        // Posted rather than called directly, so the handler gets this error on the main queue.
        platform::DispatchQueue::main()->async([handler, error] { if (handler) handler(nullptr, error); });
        return;
    }
    auto document = std::make_shared<ActivityPackageDocument>(url);
    document->initializeActivity(activity);
    // Capturing the document keeps it alive until the save reports back, when it is handed to the
    // handler.
    document->saveToURL(url, platform::SaveOperation::ForCreating, [document, url, activity, handler](bool ok) {
        if (!ok) {
            if (handler) handler(nullptr, documentError(DocumentErrorCode::CannotOpen));
            return;
        }
        if (activity.creationDate) {
            // Linux keeps no settable creation date: the activity's date becomes the
            // package's modification date, which the library sorts by.
            const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(activity.creationDate->time_since_epoch()).count();
            // Sets access and modification time alike, in whole seconds. It has to follow the
            // save, which would otherwise stamp the package with the current time. A failure is
            // only logged, as the drawing itself is already written.
            struct utimbuf times{static_cast<time_t>(seconds), static_cast<time_t>(seconds)};
            if (utime(url.c_str(), &times) != 0)
                platform::logWarning("Error while setting creation date to activity: " + url.string());
        }
        if (handler) handler(document, nullptr);
    });
}

}  // namespace lumigra
