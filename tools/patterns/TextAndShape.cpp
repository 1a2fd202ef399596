/*
 * Turns the entries of two built-in property lists into fill tools, one kind naming a font and the
 * other an image asset. Both kinds go through one list reader, which hands each dictionary to the
 * kind's factory; the factory makes an empty object and lets parsePropertyList fill it. The shared
 * lists are kept after their first reading, while installed fonts and image files are looked up
 * again at each call.
 */
#include "tools/patterns/Shape.h"
#include "tools/patterns/Text.h"

#include "platform/foundation/Bundle.h"

#include "ui/graphics/ImageUtils.h"

#include <QFontDatabase>
#include <QFontInfo>

namespace lumigra {

using platform::Dictionary;
using platform::Value;

namespace {
// A missing key and a value that is not a string both give an empty string, which fontFamily and
// Shape::isEqual take as no name.
std::string textAt(const Dictionary& list, const char* key) {
    auto it = list.find(key);
    return it != list.end() && it->second.asString() ? *it->second.asString() : std::string();
}

template <class T>
std::vector<std::shared_ptr<T>> readList(const std::string& resource,
                                         std::shared_ptr<T> (*make)(const Dictionary&)) {
    std::vector<std::shared_ptr<T>> elements;
    // A resource that is missing or is not an array gives an empty list, and entries that are not
    // dictionaries are skipped, so an element's index can be lower than its entry's.
    auto list = platform::Bundle::main().propertyListForResource(resource);
    if (!list || !list->asArray()) return elements;
    for (const Value& entry : *list->asArray())
        if (const Dictionary* d = entry.asDictionary()) elements.push_back(make(*d));
    return elements;
}
}  // namespace

std::shared_ptr<Text> Text::textWithPropertyList(const Dictionary& list) {
    auto text = std::make_shared<Text>();
    text->parsePropertyList(list);
    return text;
}

std::vector<std::shared_ptr<Text>> Text::textsWithContentOfFile(const std::string& resource) {
    return readList<Text>(resource, &Text::textWithPropertyList);
}

const std::vector<std::shared_ptr<Text>>& Text::allTexts() {
    static const auto all = textsWithContentOfFile("Texts");
    return all;
}

void Text::parsePropertyList(const Dictionary& list) {
    Tool::parsePropertyList(list);
    type_ = "text";
    title_ = textAt(list, "title");
    fontName_ = textAt(list, "name");
}

// Compares without regard to case and returns the database's spelling: "dejavu sans" gives "DejaVu
// Sans" when that family is installed.
std::optional<std::string> Text::fontFamily() const {
    if (fontName_.empty()) return std::nullopt;
    const QString wanted = QString::fromStdString(fontName_);
    for (const QString& family : QFontDatabase::families())
        if (family.compare(wanted, Qt::CaseInsensitive) == 0) return family.toStdString();
    return std::nullopt;
}

bool Text::isEqual(const ToolCaseElement& other) const {
    const auto* text = dynamic_cast<const Text*>(&other);
    if (!text) return false;
    // Both families must be found, so a text whose font is not installed equals no other.
    auto a = fontFamily(), b = text->fontFamily();
    return a && b && *a == *b;
}

std::shared_ptr<Shape> Shape::shapeWithPropertyList(const Dictionary& list) {
    auto shape = std::make_shared<Shape>();
    shape->parsePropertyList(list);
    return shape;
}

std::vector<std::shared_ptr<Shape>> Shape::shapesWithContentOfFile(const std::string& resource) {
    return readList<Shape>(resource, &Shape::shapeWithPropertyList);
}

const std::vector<std::shared_ptr<Shape>>& Shape::allShapes() {
    static const auto all = shapesWithContentOfFile("Shapes");
    return all;
}

void Shape::parsePropertyList(const Dictionary& list) {
    Tool::parsePropertyList(list);
    type_ = "shape";
    imageName_ = textAt(list, "image");
}

bool Shape::isEqual(const ToolCaseElement& other) const {
    const auto* shape = dynamic_cast<const Shape*>(&other);
    return shape && !imageName_.empty() && imageName_ == shape->imageName_;
}

platform::Image Shape::imageWithColor(const platform::Color& color) const {
    platform::Image image = ImageUtils::imageWithContentsOfFileOrXML(
        std::filesystem::path(platform::Bundle::main().path()) / "assets" / (imageName_ + ".png"));
    // An image that could not be loaded goes back null, without being coloured.
    return image.isNull() ? image : ImageUtils::imageWithMaskedColor(image, color);
}

}  // namespace lumigra
