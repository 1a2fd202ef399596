/*
 * Keeps a user's pattern as a stored record: a PNG of the image, its pixel size and the settings
 * for using it. registerEntity describes the attributes and their defaults, and the accessors read
 * and write them by the same names, so a renamed attribute must change in both places. insert
 * fills a new record through setImage and stamps the date. A record can be named by
 * customPatternPath once its id is permanent.
 */
#include "tools/patterns/CustomPattern.h"

#include "app/coredata/CoreDataManager.h"
#include "platform/store/ObjectContext.h"

#include <QBuffer>
#include <QImage>

#include <chrono>

namespace lumigra {

using platform::AttributeType;
using platform::Value;

namespace {
double now() {
    // The platform's reference date is 1 January 2001 UTC, 978307200 s after the Unix epoch.
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count() - 978307200.0;
}
}  // namespace

void CustomPattern::registerEntity() {
    // The creation date has no default on purpose of the reader: creationDate() tells a record
    // without one by the value not being a number, which a default of 0 would hide.
    CoreDataManager::registerEntity(platform::EntityDescription{
        kEntity,
        {{"image", AttributeType::Data, {}},
         {"width", AttributeType::Integer, Value(0)},
         {"height", AttributeType::Integer, Value(0)},
         {"colored", AttributeType::Boolean, Value(false)},
         {"inverted", AttributeType::Boolean, Value(false)},
         {"ratio", AttributeType::Double, Value(1.0)},
         {"grainMode", AttributeType::Integer, Value(0)},
         {"usesRandomOffset", AttributeType::Boolean, Value(false)},
         {"originalPattern", AttributeType::String, {}},
         {"creationDate", AttributeType::Double, {}}},
        "",
        [] { return std::make_shared<CustomPattern>(); }});
}

std::shared_ptr<CustomPattern> CustomPattern::insert(const std::shared_ptr<platform::ObjectContext>& context,
                                                     const platform::Image& image) {
    auto record = context->insert<CustomPattern>(kEntity);
    // Without a record there is nothing to fill, so callers must be ready for null.
    if (!record) return nullptr;
    record->setImage(image);
    record->setValue("creationDate", now());
    return record;
}

// Decodes the PNG again on each call. Missing, empty or undecodable data gives an empty image, and
// the conversion gives callers one pixel format whatever the decoder chose.
platform::Image CustomPattern::image() const {
    Value v = value("image");
    if (!v.asData() || v.asData()->empty()) return {};
    QImage decoded;
    decoded.loadFromData(v.asData()->data(), static_cast<int>(v.asData()->size()), "PNG");
    if (decoded.isNull()) return {};
    return platform::Image(decoded.convertToFormat(QImage::Format_RGBA8888_Premultiplied));
}

void CustomPattern::setImage(const platform::Image& image) {
    const QImage& bitmap = image.bitmap();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A null bitmap writes nothing, so the record gets empty data and a size of 0 by 0, which
    // image() reads back as an empty image.
    bitmap.save(&buffer, "PNG");
    setValue("image", Value(platform::Data(bytes.begin(), bytes.end())));
    // Pixels, not points: the tile code and the engine count pixels.
    setValue("width", Value(static_cast<long long>(bitmap.width())));
    setValue("height", Value(static_cast<long long>(bitmap.height())));
}

std::int64_t CustomPattern::width() const { return value("width").integerValue(); }
std::int64_t CustomPattern::height() const { return value("height").integerValue(); }
bool CustomPattern::colored() const { return value("colored").boolValue(); }
void CustomPattern::setColored(bool colored) { setValue("colored", colored); }
bool CustomPattern::inverted() const { return value("inverted").boolValue(); }
void CustomPattern::setInverted(bool inverted) { setValue("inverted", inverted); }
float CustomPattern::ratio() const { return float(value("ratio").doubleValue()); }
// Widening a float to double is exact, so ratio() narrows back to the same number.
void CustomPattern::setRatio(float ratio) { setValue("ratio", double(ratio)); }
std::int64_t CustomPattern::grainMode() const { return value("grainMode").integerValue(); }
void CustomPattern::setGrainMode(std::int64_t mode) { setValue("grainMode", Value(static_cast<long long>(mode))); }
bool CustomPattern::usesRandomOffset() const { return value("usesRandomOffset").boolValue(); }
void CustomPattern::setUsesRandomOffset(bool uses) { setValue("usesRandomOffset", uses); }

double CustomPattern::creationDate() const {
    Value v = value("creationDate");
    if (v.isNumber()) return v.doubleValue();
    // Records from before the date was kept: one day per row key after the reference date.
    const auto key = objectID().key;
    // Keys start at 1, so key 1 gives 0 and key 3 gives 172800, two days after the reference date.
    // Older records thus keep their key order.
    return key > 0 ? double(key - 1) * 86400.0 : 0.0;
}

std::string CustomPattern::customPatternPath() const {
    const auto id = objectID();
    // A temporary id is replaced when the record is saved, so a path made from it would not last.
    // The empty string means there is no path yet; a permanent key of 12 gives a path ending in
    // "/p12".
    if (id.isTemporary() || id.key == 0) return {};
    return "/" + id.entity + "/p" + std::to_string(id.key);
}

}  // namespace lumigra
