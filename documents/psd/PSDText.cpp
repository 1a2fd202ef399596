/*
 * Translates a format first and then fills its places in one pass from left to right, so a place
 * inside an argument stays as it is. The translator is one function shared by the whole program,
 * set through the reference psdTranslator returns.
 */
#include "documents/psd/PSDText.h"

namespace lumigra {

std::function<std::string(const std::string& key)>& psdTranslator() {
    static std::function<std::string(const std::string&)> translator;
    return translator;
}

std::string psdWord(const std::string& name) { return psdTranslator() ? psdTranslator()(name) : name; }

std::string psdText(const std::string& format, const std::vector<std::string>& arguments) {
    std::string text = psdTranslator() ? psdTranslator()(format) : format;
    std::string out;
    std::size_t next = 0;  // the argument a bare "%@" takes
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == '%' && i + 1 < text.size()) {
            if (text[i + 1] == '@') {
                out += next < arguments.size() ? arguments[next] : std::string();
                ++next;
                i += 2;
                continue;
            }
            // "%2$@" takes arguments[1] and leaves next alone; a missing argument gives empty
            // text.
            if (text[i + 1] >= '1' && text[i + 1] <= '9' && text.compare(i + 2, 2, "$@") == 0) {
                const std::size_t index = std::size_t(text[i + 1] - '1');
                out += index < arguments.size() ? arguments[index] : std::string();
                i += 4;
                continue;
            }
        }
        out += text[i++];
    }
    return out;
}

}  // namespace lumigra
