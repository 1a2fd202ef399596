/*
 * Writes a value recursively as JSON text without spaces, then encodes the text of a whole
 * dictionary in base64. The identifier is that text in another form, so changing how a value is
 * written here changes the identifier of each pattern that contains one.
 */
#include "tools/patterns/PatternIdentifier.h"

#include <QByteArray>

#include <cstdio>

namespace lumigra {

using platform::Value;

namespace {
void appendString(std::string& out, const std::string& text) {
    out += '"';
    // As unsigned char, the bytes of UTF-8 text from 0x80 up pass through unchanged; as signed
    // ones they would fall below 0x20 and be escaped.
    for (unsigned char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                char buffer[8];
                std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
                out += buffer;
            } else {
                out += char(c);
            }
        }
    }
    out += '"';
}

void append(std::string& out, const Value& value) {
    // Tested before the numbers, so a boolean is written as a word and not as 1 or 0.
    if (value.isBool()) {
        out += value.boolValue() ? "true" : "false";
    } else if (value.isInteger()) {
        out += std::to_string(value.integerValue());
    } else if (value.isReal()) {
        char buffer[32];
        // Seventeen digits tell any two doubles apart. A whole real such as 100.0 is written
        // "100", the same as the integer.
        std::snprintf(buffer, sizeof buffer, "%.17g", value.doubleValue());
        out += buffer;
    } else if (const std::string* s = value.asString()) {
        appendString(out, *s);
    } else if (const auto* a = value.asArray()) {
        out += '[';
        for (std::size_t i = 0; i < a->size(); ++i) {
            if (i) out += ',';
            append(out, (*a)[i]);
        }
        out += ']';
    } else if (const auto* d = value.asDictionary()) {
        out += '{';
        bool first = true;
        for (const auto& [key, item] : *d) {
            if (!first) out += ',';
            first = false;
            appendString(out, key);
            out += ':';
            append(out, item);
        }
        out += '}';
    } else {
        out += "null";
    }
}
}  // namespace

std::string compactJSON(const Value& value) {
    std::string out;
    append(out, value);
    return out;
}

// For example {"a":1} becomes eyJhIjoxfQ==.
std::string patternIdentifierForPropertyList(const platform::Dictionary& list) {
    const std::string json = compactJSON(Value(list));
    return QByteArray(json.data(), static_cast<qsizetype>(json.size())).toBase64().toStdString();
}

}  // namespace lumigra
