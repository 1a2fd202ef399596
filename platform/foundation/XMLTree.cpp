/*
 * Builds an element tree from XML text with expat, looks up elements by path and writes the tree
 * back as indented XML. During a parse the three callbacks share a ParseState: a start tag
 * attaches a new element to the innermost open one and pushes it, text goes to the top of that
 * stack, and an end tag pops it. Writing recurses through description, which escapes values and
 * text on the way.
 */
#include "platform/foundation/XMLTree.h"

#include <expat.h>

#include <limits>

namespace lumigra::platform {

namespace {

// Matches like a LIKE predicate: "*" any run of characters, "?" one character.
bool matchesWildcard(std::string_view pattern, std::string_view text) {
    // Keeps only the latest "*" as the point to return to: starP is its place in the pattern and
    // starT the text position where its run ends. On a mismatch the run grows by one character and
    // matching resumes after the star. For "a*c" and "abcc" the run grows from nothing to "b" and
    // then "bc", after which the last "c" matches.
    std::size_t p = 0, t = 0, starP = std::string_view::npos, starT = 0;
    while (t < text.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == text[t])) {
            ++p;
            ++t;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starT = t;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            t = ++starT;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    // Stars left at the end match an empty run; any other leftover pattern character means the
    // text was too short.
    return p == pattern.size();
}

// Markup characters become entities so that any value or text reads back as written.
// Attribute values also keep their whitespace characters, which a parser would
// otherwise normalise to spaces.
std::string escaped(std::string_view value, bool inAttribute) {
    std::string out;
    out.reserve(value.size());
    for (const char c : value) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        // Values are written between double quotes, so a quote inside one would end it early. In
        // text it is harmless.
        case '"': out += inAttribute ? "&quot;" : "\""; break;
        case '\t': out += inAttribute ? "&#9;" : "\t"; break;
        case '\n': out += inAttribute ? "&#10;" : "\n"; break;
        // Escaped in text too, because a parser turns a literal carriage return into a line feed.
        case '\r': out += "&#13;"; break;
        default: out += c;
        }
    }
    return out;
}

void indentNewlines(std::string& block) {
    std::string out;
    out.reserve(block.size() + block.size() / 8);
    for (const char c : block) {
        out += c;
        if (c == '\n') out += "  ";
    }
    block = std::move(out);
}

struct ParseState {
    std::shared_ptr<NSXMLObject> root;
    // Used as a stack: the elements still open, innermost last.
    std::vector<std::shared_ptr<NSXMLObject>> queue;
};

void XMLCALL elementStarted(void* userData, const XML_Char* name, const XML_Char** attributes) {
    auto& state = *static_cast<ParseState*>(userData);
    NSXMLObject::Attributes values;
    // Expat passes names and values alternately and ends the array with a null pointer, hence the
    // step of two.
    for (std::size_t i = 0; attributes[i]; i += 2) values.emplace_back(attributes[i], attributes[i + 1]);
    auto element = NSXMLObject::objectWithName(name, std::move(values));
    if (!state.root) {
        state.root = element;
    } else if (!state.queue.empty()) {
        state.queue.back()->addChild(element);
    }
    state.queue.push_back(std::move(element));
}

void XMLCALL charactersFound(void* userData, const XML_Char* characters, int length) {
    auto& state = *static_cast<ParseState*>(userData);
    // Expat may deliver one run of text in several calls, so each piece is appended. The
    // characters are not null-terminated, so the length is needed.
    if (!state.queue.empty()) state.queue.back()->appendText(std::string_view(characters, static_cast<std::size_t>(length)));
}

void XMLCALL elementEnded(void* userData, const XML_Char*) {
    auto& state = *static_cast<ParseState*>(userData);
    // The element lives on through its parent, or through root for the outermost one.
    if (!state.queue.empty()) state.queue.pop_back();
}

}  // namespace

NSXMLObject::NSXMLObject(std::string name, Attributes attributes)
    : name_(std::move(name)), attributes_(std::move(attributes)) {}

std::shared_ptr<NSXMLObject> NSXMLObject::objectWithName(std::string name, Attributes attributes) {
    // The object is owned by a shared_ptr from the start, which childAtPath relies on when it
    // calls shared_from_this.
    return std::shared_ptr<NSXMLObject>(new NSXMLObject(std::move(name), std::move(attributes)));
}

// A linear search that returns the first match. The pointer refers into attributes_ and is valid
// only while that list is unchanged.
const std::string* NSXMLObject::attribute(std::string_view name) const {
    for (const auto& [key, value] : attributes_) {
        if (key == name) return &value;
    }
    return nullptr;
}

void NSXMLObject::addChild(std::shared_ptr<NSXMLObject> child) {
    if (child) children_.push_back(std::move(child));
}

void NSXMLObject::appendText(std::string_view characters) { text_.append(characters); }

// Walks down one level per component, each of which may hold wildcards. "a/b*" takes the first
// child named "a", then its first child whose name starts with "b". Later siblings are not tried
// when a deeper component fails.
std::shared_ptr<NSXMLObject> NSXMLObject::childAtPath(std::string_view path) {
    if (path.empty()) return nullptr;
    if (path == "/") return shared_from_this();
    std::shared_ptr<NSXMLObject> current = shared_from_this();
    std::size_t start = 0;
    while (true) {
        const std::size_t slash = path.find('/', start);
        const std::string_view component =
            path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        // A leading, trailing or doubled slash leaves an empty component, so "/a", "a/" and "a//b"
        // find nothing.
        if (component.empty()) return nullptr;
        std::shared_ptr<NSXMLObject> match;
        for (const auto& child : current->children_) {
            if (matchesWildcard(component, child->name_)) {
                match = child;
                break;
            }
        }
        if (!match) return nullptr;
        current = std::move(match);
        if (slash == std::string_view::npos) return current;
        start = slash + 1;
    }
}

std::string NSXMLObject::description() const {
    std::string out = "<" + name_ + " ";
    for (std::size_t i = 0; i < attributes_.size(); ++i) {
        if (i > 0) out += " ";
        out += attributes_[i].first + "=\"" + escaped(attributes_[i].second, true) + "\"";
    }
    if (children_.empty()) {
        return out + ">" + escaped(text_, false) + "</" + name_ + ">";
    }
    std::string block;
    // Each child starts on a new line. Its text already holds the indentation of its own
    // descendants, so indenting the block at every level adds up to two spaces per depth.
    for (const auto& child : children_) block += "\n" + child->description();
    block += "\n";
    indentNewlines(block);
    // The closing tag sits at the element's own level, not indented.
    block.resize(block.size() - 2);
    return out + ">" + block + "</" + name_ + ">";
}

std::shared_ptr<NSXMLObject> NSXMLSerialization::XMLObjectWithData(std::span<const std::uint8_t> data) {
    // XML_Parse takes its length as an int, so larger input is refused before the cast below.
    if (data.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return nullptr;
    XML_Parser parser = XML_ParserCreate(nullptr);
    if (!parser) return nullptr;
    ParseState state;
    XML_SetUserData(parser, &state);
    XML_SetElementHandler(parser, elementStarted, elementEnded);
    XML_SetCharacterDataHandler(parser, charactersFound);
    // XML_TRUE marks this as the last piece, so input that ends with elements still open is an
    // error. The callbacks run inside this call, while state is alive.
    const bool parsed = XML_Parse(parser, reinterpret_cast<const char*>(data.data()), static_cast<int>(data.size()), XML_TRUE) == XML_STATUS_OK;
    XML_ParserFree(parser);
    // After a failure root may hold a partial tree, which is dropped rather than returned.
    return parsed ? state.root : nullptr;
}

std::shared_ptr<NSXMLObject> NSXMLSerialization::XMLObjectWithData(std::string_view text) {
    return XMLObjectWithData(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

std::optional<std::vector<std::uint8_t>> NSXMLSerialization::dataWithXMLObject(const std::shared_ptr<NSXMLObject>& object) {
    if (!object) return std::nullopt;
    const std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + object->description();
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

}  // namespace lumigra::platform
