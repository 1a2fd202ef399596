/*
 * Converts between text and numbers, draws random strings, and produces localised, size and date
 * texts. The localisation functions take the main bundle's text first and go to the English table
 * only if the result still equals the key and English is not the first language. The version with
 * arguments passes either text through formatWithArguments. Sizes share byteCount, which differs
 * per caller only in unit and name.
 */
#include "ui/kxutilities/TextUtilities.h"

#include "platform/foundation/Bundle.h"

#include <QDateTime>
#include <QLocale>
#include <QTimeZone>

#include <algorithm>
#include <climits>
#include <random>

namespace lumigra::kx {

std::optional<std::int64_t> intValue(std::string_view text) {
    if (text.empty()) return std::nullopt;
    bool negative = false;
    std::size_t i = 0;
    if (text[0] == '+' || text[0] == '-') {
        negative = text[0] == '-';
        i = 1;
    }
    // A lone sign has no digits and is not a number.
    if (i == text.size()) return std::nullopt;
    // Accumulate on the negative side, which holds the minimum too.
    std::int64_t value = 0;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (c < '0' || c > '9') return std::nullopt;
        int digit = c - '0';
        // Checks that the next step fits before taking it. At -922337203685477580 the digit 8 is
        // accepted and gives the minimum exactly; for 9 the limit becomes -922337203685477579, so
        // the text is refused.
        if (value < (INT64_MIN + digit) / 10) return std::nullopt;
        value = value * 10 - digit;
    }
    if (negative) return value;
    // The minimum has no positive counterpart, so "9223372036854775808" without a minus sign is
    // refused here instead of overflowing in the negation.
    if (value == INT64_MIN) return std::nullopt;
    return -value;
}

std::string stringValue(std::int64_t value) { return std::to_string(value); }

std::string randomString(std::int64_t length, RandomType type) {
    static const std::string lower = "abcdefghijklmnopqrstuvwxyz";
    static const std::string upper = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    static const std::string digits = "0123456789";
    std::string alphabet;
    switch (type) {
    case RandomType::full: alphabet = lower + upper + digits; break;
    case RandomType::onlyLetters: alphabet = lower + upper; break;
    case RandomType::onlyLowercasedLetters: alphabet = lower; break;
    case RandomType::onlyUppercasedLetters: alphabet = upper; break;
    }
    if (length <= 0) return {};
    // random_device draws from the system's generator; the distribution is unbiased.
    std::random_device device;
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::string out;
    out.reserve(static_cast<std::size_t>(length));
    for (std::int64_t i = 0; i < length; ++i) out += alphabet[pick(device)];
    return out;
}

std::string formatWithArguments(const std::string& format, const std::vector<std::string>& arguments) {
    std::string out;
    std::size_t next = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        // A percent sign at the very end has nothing to introduce and is copied as it is.
        if (format[i] != '%' || i + 1 >= format.size()) {
            out += format[i];
            continue;
        }
        if (format[i + 1] == '%') {
            out += '%';
            ++i;
            continue;
        }
        // "%@" or "%<n>$@"
        std::size_t j = i + 1, position = 0;
        while (j < format.size() && std::isdigit(static_cast<unsigned char>(format[j]))) position = position * 10 + (format[j++] - '0');
        bool positional = j < format.size() && format[j] == '$' && position > 0;
        if (positional) ++j;
        if (j < format.size() && format[j] == '@') {
            // Only unnumbered placeholders advance the running index. With the arguments a and b,
            // "%2$@ %@" gives "b a". An index past the list inserts nothing, and inserted text is
            // not scanned for placeholders.
            std::size_t index = positional ? position - 1 : next++;
            if (index < arguments.size()) out += arguments[index];
            i = j;
            continue;
        }
        // An unknown sequence such as "%d" keeps its percent sign, and the loop goes on with the
        // character after it.
        out += format[i];
    }
    return out;
}

namespace {
std::optional<std::string> englishLookup(const std::string& key) {
    auto english = platform::Bundle::main().pathForResource("en", "lproj");
    if (!english) return std::nullopt;
    auto bundle = platform::Bundle::atPath(*english);
    if (!bundle) return std::nullopt;
    return bundle->localizedString(key);
}

bool firstLanguageIsEnglish() {
    auto languages = platform::Bundle::preferredLanguages();
    // The comparison is exact, so "en-US" does not count as English and the fallback table is
    // still asked.
    return !languages.empty() && languages.front() == "en";
}
}  // namespace

std::string localizedWithFallback(const std::string& key) {
    std::string v = platform::Bundle::main().localizedString(key);
    // Text equal to its key is taken as a missing translation, even where the table really holds
    // that same text.
    if (v != key || firstLanguageIsEnglish()) return v;
    // If the English table cannot be opened, the key itself is shown.
    return englishLookup(key).value_or(v);
}

std::string localizedWithFallback(const std::string& key, const std::vector<std::string>& arguments) {
    std::string f = formatWithArguments(platform::Bundle::main().localizedString(key), arguments);
    if (f != key || firstLanguageIsEnglish()) return f;
    if (auto english = englishLookup(key)) return formatWithArguments(*english, arguments);
    return f;
}

namespace {
std::string byteCount(std::size_t bytes, double unit, const char* name) {
    // Zero is answered first because the lower limit of 0.1 below would give empty data a size.
    // With the KB unit, 1500 bytes give 1.5 and 20 bytes give 0.1, not 0.0.
    if (bytes == 0) return std::string("Zero ") + name;
    double value = static_cast<double>(bytes) / unit;
    QLocale locale = QLocale::system();
    // Whole units from 100 up, one decimal below, at least the smallest shown step.
    QString number = value >= 100 ? locale.toString(std::round(value), 'f', 0)
                                   : locale.toString(std::max(value, 0.1), 'f', 1);
    std::string text = number.toStdString() + " " + name;
    std::replace(text.begin(), text.end(), ',', '.');
    return text;
}
}  // namespace

std::string sizeInMegabytes(const platform::Data& data) { return byteCount(data.size(), 1e6, "MB"); }
std::string sizeInKilobytes(const platform::Data& data) { return byteCount(data.size(), 1e3, "KB"); }

std::string formattedDate(const platform::Date& date, const std::string& pattern) {
    // Rounds to the nearest millisecond instead of cutting off: 1.2346 seconds become 1235 ms.
    auto ms = static_cast<qint64>(std::llround(date.unixSeconds() * 1000));
    QDateTime time = QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::systemTimeZone());
    return QLocale::system().toString(time, QString::fromStdString(pattern)).toStdString();
}

}  // namespace lumigra::kx
