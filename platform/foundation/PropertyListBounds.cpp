#include "platform/foundation/PropertyListBounds.h"

#include <cstring>
#include <vector>

namespace lumigra::platform {

namespace {

constexpr std::size_t kTrailerSize = 32;

// The binary form: a header, the objects, a table of their offsets and a trailer.
class BinaryList {
public:
    explicit BinaryList(std::string_view bytes) : bytes_(bytes) {}

    bool readTrailer() {
        if (bytes_.size() < 8 + kTrailerSize || std::memcmp(bytes_.data(), "bplist00", 8) != 0) return false;
        const std::size_t trailer = bytes_.size() - kTrailerSize;
        offsetSize_ = byteAt(trailer + 6);
        refSize_ = byteAt(trailer + 7);
        objectCount_ = number(trailer + 8, 8);
        top_ = number(trailer + 16, 8);
        const std::uint64_t table = number(trailer + 24, 8);
        if (offsetSize_ < 1 || offsetSize_ > 8 || refSize_ < 1 || refSize_ > 8) return false;
        if (objectCount_ == 0 || top_ >= objectCount_ || table < 8 || table > trailer) return false;
        if (objectCount_ > (trailer - table) / offsetSize_) return false;
        tableOffset_ = static_cast<std::size_t>(table);
        return true;
    }

    std::uint64_t objectCount() const { return objectCount_; }
    std::uint64_t top() const { return top_; }

    // The references an object holds (none for a leaf); false when it cannot be read.
    struct References {
        std::size_t first = 0;
        std::uint64_t count = 0;
    };
    bool referencesOf(std::uint64_t object, References& out) const {
        const std::uint64_t offset = number(tableOffset_ + object * offsetSize_, offsetSize_);
        if (offset < 8 || offset >= tableOffset_) return false;
        std::size_t at = static_cast<std::size_t>(offset);
        const unsigned marker = byteAt(at++);
        const unsigned type = marker >> 4;
        out = {};
        const bool text = type == 0x5 || type == 0x6;
        // Arrays, ordered sets, sets and dictionaries hold references; nothing else does.
        if (!text && type != 0xA && type != 0xB && type != 0xC && type != 0xD) return true;
        std::uint64_t count = marker & 0xF;
        if (count == 0xF) {
            if (at >= tableOffset_) return false;
            const unsigned countMarker = byteAt(at++);
            const unsigned width = 1u << (countMarker & 0xF);
            if ((countMarker >> 4) != 0x1 || width > 8 || at + width > tableOffset_) return false;
            count = number(at, width);
            at += width;
        }
        if (text) return textHasNoZero(at, count, type == 0x6 ? 2 : 1);
        if (type == 0xD) {
            if (count > UINT64_MAX / 2) return false;
            count *= 2;  // keys, then values
        }
        if (count > (tableOffset_ - at) / refSize_) return false;
        out = {at, count};
        return true;
    }

    std::uint64_t reference(const References& references, std::uint64_t index) const {
        return number(references.first + index * refSize_, refSize_);
    }

private:
    // libplist stops (an assertion, in the packaged build too) at a string or key whose
    // text holds a zero character, so such a list is refused before it is parsed.
    bool textHasNoZero(std::size_t at, std::uint64_t characters, unsigned width) const {
        if (characters > (tableOffset_ - at) / width) return false;
        for (std::uint64_t i = 0; i < characters; ++i, at += width)
            if (byteAt(at) == 0 && (width == 1 || byteAt(at + 1) == 0)) return false;
        return true;
    }
    unsigned byteAt(std::size_t at) const { return static_cast<unsigned char>(bytes_[at]); }
    std::uint64_t number(std::size_t at, unsigned width) const {
        std::uint64_t value = 0;
        for (unsigned i = 0; i < width; ++i) value = value << 8 | byteAt(at + i);
        return value;
    }

    std::string_view bytes_;
    unsigned offsetSize_ = 0;
    unsigned refSize_ = 0;
    std::uint64_t objectCount_ = 0;
    std::uint64_t top_ = 0;
    std::size_t tableOffset_ = 0;
};

// Walks the objects reachable from the top one depth first, without recursion, and
// counts each shared object once per reference, as the built tree will hold it.
bool binaryListIsWithinBounds(std::string_view bytes) {
    BinaryList list(bytes);
    if (!list.readTrailer()) return false;
    enum class State : std::uint8_t { unseen, open, done };
    const auto count = static_cast<std::size_t>(list.objectCount());
    std::vector<State> state(count, State::unseen);
    std::vector<std::uint64_t> nodes(count, 0);
    struct Frame {
        std::uint64_t object;
        BinaryList::References references;
        std::uint64_t next = 0;
        std::uint64_t nodes = 1;
    };
    std::vector<Frame> stack;
    const auto open = [&](std::uint64_t object) {
        Frame frame{object, {}};
        if (!list.referencesOf(object, frame.references)) return false;
        state[object] = State::open;
        stack.push_back(frame);
        return stack.size() <= static_cast<std::size_t>(kMaximumPropertyListDepth) + 1;
    };
    if (!open(list.top())) return false;
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next == frame.references.count) {
            state[frame.object] = State::done;
            nodes[frame.object] = frame.nodes;
            const std::uint64_t total = frame.nodes;
            stack.pop_back();
            if (!stack.empty()) stack.back().nodes += total;
            if (!stack.empty() && stack.back().nodes > kMaximumPropertyListNodes) return false;
            continue;
        }
        const std::uint64_t child = list.reference(frame.references, frame.next++);
        if (child >= list.objectCount() || state[child] == State::open) return false;  // out of range, or a cycle
        if (state[child] == State::done) {
            frame.nodes += nodes[child];
            if (frame.nodes > kMaximumPropertyListNodes) return false;
            continue;
        }
        if (!open(child)) return false;
    }
    return true;
}

bool startsWith(std::string_view text, std::size_t at, std::string_view prefix) {
    return text.substr(at, prefix.size()) == prefix;
}

// Where a markup region that ends with `terminator` ends, or npos when it does not end
// or holds a '<'. A '<' inside a comment, declaration or instruction is refused rather
// than skipped: parsers disagree on where such regions end (libplist skips a DOCTYPE's
// internal subset whole, and quotes), so a '<' there could be a tag to one reader and
// text to another, and a count taken by this scan would not be what libplist builds.
std::size_t endOfMarkup(std::string_view text, std::size_t from, std::string_view terminator) {
    const std::size_t end = text.find(terminator, from);
    if (end == std::string_view::npos || text.substr(from, end - from).find('<') != std::string_view::npos)
        return std::string_view::npos;
    return end + terminator.size();
}

bool isTagNameEnd(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '<' || c == '>' || c == '/'; }

// Follows the elements as libplist will: with every '<' starting a tag (see
// endOfMarkup), a closing tag must close the element opened last, so no declaration,
// comment or stray closing tag can lower the count of open arrays and dictionaries.
// Anything this scan cannot follow is refused; libplist would not build it either.
bool xmlListIsWithinBounds(std::string_view text) {
    // XML holds no zero character; libplist takes one in a string's text and then stops
    // the program when the string is read.
    if (text.find('\0') != std::string_view::npos) return false;
    std::vector<std::string_view> open;  // names of the elements not yet closed
    int containers = 0;
    std::uint64_t elements = 0;
    std::size_t at = 0;
    while ((at = text.find('<', at)) != std::string_view::npos) {
        if (startsWith(text, at, "<!--")) {
            at = endOfMarkup(text, at + 4, "-->");
        } else if (startsWith(text, at, "<![CDATA[")) {
            at = endOfMarkup(text, at + 9, "]]>");
        } else if (startsWith(text, at, "<?")) {
            at = endOfMarkup(text, at + 2, "?>");
        } else if (startsWith(text, at, "<!")) {
            const std::size_t end = endOfMarkup(text, at + 2, ">");
            // An internal subset ("[ ... ]>") is skipped whole by libplist: refused.
            if (end != std::string_view::npos && text.substr(at, end - at).find('[') != std::string_view::npos)
                return false;
            at = end;
        } else {
            const std::size_t end = endOfMarkup(text, at + 1, ">");
            if (end == std::string_view::npos) return false;
            const bool closing = text[at + 1] == '/';
            std::size_t nameEnd = at + 1 + (closing ? 1 : 0);
            while (nameEnd < end - 1 && !isTagNameEnd(text[nameEnd])) ++nameEnd;
            const std::string_view name = text.substr(at + 1 + (closing ? 1 : 0), nameEnd - at - 1 - (closing ? 1 : 0));
            const std::string_view inside = text.substr(at, end - at);
            // Only <plist> carries an attribute; a quote elsewhere could hide where a tag
            // ends from this scan (libplist skips quoted text).
            if (name != "plist" && inside.find('"') != std::string_view::npos) return false;
            const bool container = name == "array" || name == "dict";
            if (closing) {
                if (open.empty() || open.back() != name) return false;
                open.pop_back();
                if (container) --containers;
            } else {
                if (++elements > kMaximumPropertyListNodes) return false;
                if (text[end - 2] != '/') {
                    open.push_back(name);
                    if (container && ++containers > kMaximumPropertyListDepth) return false;
                }
            }
            at = end;
        }
        if (at == std::string_view::npos) return false;
    }
    return true;
}

}  // namespace

bool isWithinPropertyListBounds(std::string_view bytes, bool binary) {
    return binary ? binaryListIsWithinBounds(bytes) : xmlListIsWithinBounds(bytes);
}

}  // namespace lumigra::platform
