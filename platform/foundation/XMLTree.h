#pragma once

// A small XML model for the app's own descriptor files (image descriptors and the
// like): one element with its attributes, children and character data, parsed with
// Expat and written back as well-formed XML. Here, under the toolkit, so that the image
// loader reads descriptors with it.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lumigra::platform {

class NSXMLObject : public std::enable_shared_from_this<NSXMLObject> {
public:
    // Attributes keep the order the parser (or the caller) gave them.
    using Attributes = std::vector<std::pair<std::string, std::string>>;

    static std::shared_ptr<NSXMLObject> objectWithName(std::string name, Attributes attributes = {});

    const std::string& name() const { return name_; }
    const Attributes& attributes() const { return attributes_; }
    // The value of one attribute, or nullptr.
    const std::string* attribute(std::string_view name) const;
    const std::vector<std::shared_ptr<NSXMLObject>>& children() const { return children_; }
    // All character data inside the element, whitespace between children included.
    const std::string& text() const { return text_; }

    void addChild(std::shared_ptr<NSXMLObject> child);
    void appendText(std::string_view characters);

    // The descendant reached by a "/"-separated path of element names; each component
    // picks the first child it matches, with "*" and "?" as wildcards. "/" is the
    // receiver itself; the empty path, an empty component or a component without a
    // match give nullptr.
    std::shared_ptr<NSXMLObject> childAtPath(std::string_view path);

    // The element as XML text, children indented by two spaces per level.
    std::string description() const;

private:
    NSXMLObject(std::string name, Attributes attributes);

    std::string name_;
    Attributes attributes_;
    std::vector<std::shared_ptr<NSXMLObject>> children_;
    std::string text_;
};

class NSXMLSerialization {
public:
    // The root element of the document, or nullptr when the data is not well-formed.
    static std::shared_ptr<NSXMLObject> XMLObjectWithData(std::span<const std::uint8_t> data);
    static std::shared_ptr<NSXMLObject> XMLObjectWithData(std::string_view text);
    // UTF-8 bytes of the XML declaration and the element; nullopt for no element.
    static std::optional<std::vector<std::uint8_t>> dataWithXMLObject(const std::shared_ptr<NSXMLObject>& object);
};

}  // namespace lumigra::platform
