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
        // Arrays, ordered sets, sets and dictionaries hold references; nothing else does.
        if (type != 0xA && type != 0xB && type != 0xC && type != 0xD) return true;
        std::uint64_t count = marker & 0xF;
        if (count == 0xF) {
            if (at >= tableOffset_) return false;
            const unsigned countMarker = byteAt(at++);
            const unsigned width = 1u << (countMarker & 0xF);
            if ((countMarker >> 4) != 0x1 || width > 8 || at + width > tableOffset_) return false;
            count = number(at, width);
            at += width;
        }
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

// Counts elements and the nesting of arrays and dictionaries; comments, CDATA sections
// and declarations are skipped, as markup inside them is no element.
bool xmlListIsWithinBounds(std::string_view text) {
    int depth = 0;
    std::uint64_t elements = 0;
    std::size_t at = 0;
    while ((at = text.find('<', at)) != std::string_view::npos) {
        if (startsWith(text, at, "<!--")) {
            at = text.find("-->", at + 4);
        } else if (startsWith(text, at, "<![CDATA[")) {
            at = text.find("]]>", at + 9);
        } else if (startsWith(text, at, "<!") || startsWith(text, at, "<?")) {
            at = text.find('>', at + 2);
        } else if (startsWith(text, at, "</")) {
            if (startsWith(text, at + 2, "array") || startsWith(text, at + 2, "dict")) --depth;
            ++at;
        } else {
            const bool container = startsWith(text, at + 1, "array") || startsWith(text, at + 1, "dict");
            const std::size_t end = text.find('>', at + 1);
            if (end == std::string_view::npos) return true;  // the parser reports the damage
            if (container && text[end - 1] != '/' && ++depth > kMaximumPropertyListDepth) return false;
            if (++elements > kMaximumPropertyListNodes) return false;
            at = end + 1;
        }
        if (at == std::string_view::npos) break;
    }
    return true;
}

}  // namespace

bool isWithinPropertyListBounds(std::string_view bytes, bool binary) {
    return binary ? binaryListIsWithinBounds(bytes) : xmlListIsWithinBounds(bytes);
}

}  // namespace lumigra::platform
