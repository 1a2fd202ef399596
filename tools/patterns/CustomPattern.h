#pragma once

// A user-made pattern, one record of the object store: the source image (PNG bytes), its
// size in pixels (width and height always in pixels, whatever the image's scale), how it
// is mixed (coloured, inverted, ratio, grain mode, random offset) and when it was made,
// which orders the custom category. At most 25 of them (PatternCase::kMaximumNumberOfPatterns).

#include "platform/graphics/Image.h"
#include "platform/store/ManagedObject.h"

#include <cstdint>
#include <optional>
#include <string>

namespace lumigra {

class CustomPattern : public platform::ManagedObject {
public:
    static constexpr const char* kEntity = "CustomPattern";
    static void registerEntity();

    // A new record (unsaved) in the context with the image, its pixel size and the
    // current date.
    static std::shared_ptr<CustomPattern> insert(const std::shared_ptr<platform::ObjectContext>& context,
                                                 const platform::Image& image);

    platform::Image image() const;
    // Replaces the image; width and height follow its pixel size.
    void setImage(const platform::Image& image);
    std::int64_t width() const;
    std::int64_t height() const;
    bool colored() const;
    void setColored(bool colored);
    bool inverted() const;
    void setInverted(bool inverted);
    float ratio() const;
    void setRatio(float ratio);
    std::int64_t grainMode() const;
    void setGrainMode(std::int64_t mode);
    bool usesRandomOffset() const;
    void setUsesRandomOffset(bool uses);
    double creationDate() const;  // seconds since 1 January 2001 UTC

    // The stable identity of the record: the path of its object URI ("/CustomPattern/p12").
    // Empty until the record is saved.
    std::string customPatternPath() const;
};

}  // namespace lumigra
