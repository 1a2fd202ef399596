#pragma once

// The link views of the Activities folder's grid: every drawing gets one, filled with
// the activity its unopened file describes (read once per drawing and kept while the
// screen lives). Elsewhere the grid has none.

#include "documents/formats/ActivityDocument.h"
#include "platform/view/collection/CollectionView.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace lumigra::library {

class FilesActivityLinks : public std::enable_shared_from_this<FilesActivityLinks> {
public:
    using FileAtItem = std::function<std::optional<std::filesystem::path>(long item)>;
    // Registers the link view and answers the grid's supplementary views.
    static std::shared_ptr<FilesActivityLinks> install(platform::CollectionView& grid, FileAtItem fileAtItem);

    void setShown(bool shown) { shown_ = shown; }
    bool isShown() const { return shown_; }
    // The activity of a drawing, nothing when its file describes none.
    const std::optional<ActivityInfo>& activityForFile(const std::filesystem::path& file);
    // A drawing's file changed (renamed, replaced): read it again when next shown.
    void forget(const std::filesystem::path& file) { read_.erase(file); }

private:
    explicit FilesActivityLinks(FileAtItem fileAtItem) : fileAtItem_(std::move(fileAtItem)) {}
    std::shared_ptr<platform::CollectionReusableView> viewForItem(platform::CollectionView& grid, platform::IndexPath path);

    FileAtItem fileAtItem_;
    bool shown_ = false;
    std::map<std::filesystem::path, std::optional<ActivityInfo>> read_;
};

}  // namespace lumigra::library
