/*
 * Turns the bytes of a strings table into a map of UTF-8 strings. parseStringsTable() first
 * decodes the text, then looks at its beginning to choose between the property-list reader and
 * Parser. Parser goes through the text once, its methods sharing the cursor pos_, and each leaves
 * the cursor just after what it consumed. The result is all or nothing: one malformed entry
 * discards those read before it.
 */
#include "platform/foundation/StringsTable.h"

#include "platform/foundation/PropertyListFile.h"

#include <QString>

#include <algorithm>
#include <cctype>

namespace lumigra::platform {

namespace {

// Keeps only a view, so the text must outlive the parser.
class Parser {
public:
    explicit Parser(std::string_view text) : s_(text) {}

    // Reads entries until the text ends; a text of nothing but spaces and comments gives an empty
    // table. problem must not be null, because fail() writes to it unchecked.
    std::optional<StringsTable> parse(std::string* problem) {
        StringsTable table;
        while (true) {
            skipSpaceAndComments();
            if (pos_ >= s_.size()) return table;
            auto key = token();
            if (!key) return fail(problem, "a quoted key");
            skipSpaceAndComments();
            std::string value;
            if (peek() == '=') {
                ++pos_;
                skipSpaceAndComments();
                auto v = token();
                if (!v) return fail(problem, "a quoted value");
                value = *v;
                skipSpaceAndComments();
            } else {
                value = *key;  // "key"; alone maps the key to itself
            }
            if (peek() != ';') return fail(problem, "';'");
            ++pos_;
            // When a key occurs twice, the later value wins.
            table[*key] = value;
        }
    }

private:
    // The '\0' returned at the end equals none of the characters the callers test for, so they
    // need no bounds check.
    char peek() const { return pos_ < s_.size() ? s_[pos_] : '\0'; }

    std::optional<StringsTable> fail(std::string* problem, const char* expected) {
        int line = 1;
        for (std::size_t i = 0; i < pos_ && i < s_.size(); ++i) line += s_[i] == '\n';
        *problem = std::string("expected ") + expected + " on line " + std::to_string(line);
        return std::nullopt;
    }

    void skipSpaceAndComments() {
        while (pos_ < s_.size()) {
            char c = s_[pos_];
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
                ++pos_;
            } else if (s_.compare(pos_, 2, "/*") == 0) {
                // A comment that is never closed runs to the end of the text and is not an error.
                auto end = s_.find("*/", pos_ + 2);
                pos_ = end == std::string_view::npos ? s_.size() : end + 2;
            } else if (s_.compare(pos_, 2, "//") == 0) {
                auto end = s_.find('\n', pos_);
                pos_ = end == std::string_view::npos ? s_.size() : end + 1;
            } else {
                return;
            }
        }
    }

    static void appendUtf8(std::string& out, char32_t c) {
        QString q = QString::fromUcs4(&c, 1);
        out += q.toStdString();
    }

    // Returns nullopt when no word starts here, when a quoted string is not closed, or when \U has
    // no hex digit. An empty quoted string is a valid token.
    std::optional<std::string> token() {
        if (peek() != '"') {
            // Unquoted word: letters, digits and a few punctuation marks.
            std::size_t start = pos_;
            // Comments are skipped before a token, not inside it, so a//b without quotes is one
            // word.
            while (pos_ < s_.size()) {
                char c = s_[pos_];
                if (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '-' || c == '$' || c == '/' || c == ':')
                    ++pos_;
                else
                    break;
            }
            if (pos_ == start) return std::nullopt;
            return std::string(s_.substr(start, pos_ - start));
        }
        ++pos_;
        std::string out;
        while (pos_ < s_.size()) {
            char c = s_[pos_++];
            if (c == '"') return out;
            // Bytes are copied unchanged. This suits UTF-8, where no byte of a multi-byte
            // character equals a quote or a backslash.
            if (c != '\\') {
                out += c;
                continue;
            }
            if (pos_ >= s_.size()) return std::nullopt;
            char e = s_[pos_++];
            switch (e) {
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            case 'r': out += '\r'; break;
            case '0': out += '\0'; break;
            case 'U':
            case 'u': {
                char32_t code = 0;
                int digits = 0;
                // Takes one to four digits and stops at the first other character, so \U41
                // followed by a space gives "A".
                while (digits < 4 && pos_ < s_.size() && std::isxdigit(static_cast<unsigned char>(s_[pos_]))) {
                    code = code * 16 + static_cast<char32_t>(std::stoi(std::string(1, s_[pos_]), nullptr, 16));
                    ++pos_;
                    ++digits;
                }
                if (digits == 0) return std::nullopt;
                // A high surrogate followed by "\Uxxxx" with the low one is one character.
                if (code >= 0xD800 && code < 0xDC00 && s_.compare(pos_, 2, "\\U") == 0 && pos_ + 6 <= s_.size() &&
                    std::all_of(s_.begin() + pos_ + 2, s_.begin() + pos_ + 6,
                                [](char h) { return std::isxdigit(static_cast<unsigned char>(h)) != 0; })) {
                    // The test above has already found four hex digits, so stoul cannot throw.
                    char32_t low = static_cast<char32_t>(std::stoul(std::string(s_.substr(pos_ + 2, 4)), nullptr, 16));
                    if (low >= 0xDC00 && low < 0xE000) {
                        // For \UD83D\UDE00 this is 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                        // Six characters: the backslash, the U and four digits. If the second
                        // value is not a low surrogate, the cursor stays and it is read as an
                        // escape of its own.
                        pos_ += 6;
                    }
                }
                appendUtf8(out, code);
                break;
            }
            default: out += e; break;  // \" \\ \' and anything else: the character itself
            }
        }
        return std::nullopt;  // unterminated
    }

    std::string_view s_;
    std::size_t pos_ = 0;
};

// Returns UTF-8 whatever the input: a UTF-8 mark is cut off, a UTF-16 mark selects the byte order,
// and anything else passes through unchanged, which also keeps a binary property list intact.
std::string decodeText(std::string_view bytes) {
    auto starts = [&](std::string_view prefix) { return bytes.substr(0, prefix.size()) == prefix; };
    if (starts("\xEF\xBB\xBF")) return std::string(bytes.substr(3));
    if (starts("\xFF\xFE") || starts("\xFE\xFF")) {
        bool little = bytes[0] == '\xFF';
        std::u16string units;
        // Starts after the two-byte mark; an odd byte left at the end is ignored. In little-endian
        // order the bytes 41 00 give the unit 0x0041.
        for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
            auto lo = static_cast<unsigned char>(bytes[i + (little ? 0 : 1)]);
            auto hi = static_cast<unsigned char>(bytes[i + (little ? 1 : 0)]);
            units.push_back(static_cast<char16_t>(lo | (hi << 8)));
        }
        return QString::fromUtf16(units.data(), static_cast<qsizetype>(units.size())).toStdString();
    }
    return std::string(bytes);
}

}  // namespace

std::optional<StringsTable> parseStringsTable(std::string_view bytes, ErrorPtr* error) {
    std::string text = decodeText(bytes);
    // Spaces may come before an XML header, while the binary signature must be at the very start.
    auto firstNonSpace = text.find_first_not_of(" \t\r\n");
    if (text.compare(0, 6, "bplist") == 0 ||
        (firstNonSpace != std::string::npos && text.compare(firstNonSpace, 5, "<?xml") == 0)) {
        auto list = parsePropertyList(text, error);
        if (!list || !list->isDictionary()) return std::nullopt;
        StringsTable table;
        // Entries whose value is not a string are left out; the rest of the table is still used.
        for (const auto& [k, v] : *list->asDictionary())
            if (auto s = v.asString()) table[k] = *s;
        return table;
    }
    std::string problem;
    auto table = Parser(text).parse(&problem);
    // The caller may pass no error pointer, so the parser reports into a local string first.
    if (!table && error)
        *error = Error::make(Error::kCocoaDomain, FileErrorCode::PropertyListReadCorrupt,
                             "The strings table is malformed: " + problem);
    return table;
}

}  // namespace lumigra::platform
