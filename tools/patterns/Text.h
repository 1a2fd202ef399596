#pragma once

// A font of the text fill case, from the built-in "Texts" list: a title and the name of a
// font installed on the machine (found through fontconfig by Qt). Texts are equal when
// their fonts' families are.

#include "canvas/tools/ToolCase.h"

#include <optional>
#include <string>
#include <vector>

namespace lumigra {

class Text : public Tool {
public:
    static constexpr double kPointSize = 64;
    // The font a text falls back to when the list names none that is installed.
    static constexpr const char* kDefaultFamily = "DejaVu Sans";

    static std::shared_ptr<Text> textWithPropertyList(const platform::Dictionary& list);
    static std::vector<std::shared_ptr<Text>> textsWithContentOfFile(const std::string& resource);
    // The "Texts" list, read once.
    static const std::vector<std::shared_ptr<Text>>& allTexts();

    void parsePropertyList(const platform::Dictionary& list) override;
    bool isEqual(const ToolCaseElement& other) const override;

    const std::string& title() const { return title_; }
    const std::string& fontName() const { return fontName_; }
    // The installed family of the named font; none when no installed font has the name.
    std::optional<std::string> fontFamily() const;

private:
    std::string title_, fontName_;
};

}  // namespace lumigra
