#pragma once

// The papers a new drawing may start on, and the one being chosen. A wide window offers
// three lists (sizes, grains, colours), each changing only its own aspect of the chosen
// paper and marking the first choice that matches it; a narrow window offers a short
// list of whole papers. The paper starts as the last paper settings.

#include "documents/model/PaperSettings.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace lumigra {

// What the screen hands its completion handler with the chosen paper.
enum class PaperSettingsAction { confirm = 0, importPhoto = 1, chooseColor = 2 };

struct PaperChoice {
    enum class Kind { apply, customSize, importPhoto, chooseColor };
    std::string title;
    std::optional<PaperSettings> settings;  // none for choices that open something
    std::string image;                      // asset shown instead of the paper, if any
    Kind kind = Kind::apply;
};

// The paper grains, in the order every list shows them: title and grain file.
struct PaperGrain {
    const char* title;
    const char* grain;
};
const std::vector<PaperGrain>& paperGrains();

class PaperChoices {
public:
    enum class List { sizes, grains, colors };

    explicit PaperChoices(PaperSettings last);

    const PaperSettings& selected() const { return selected_; }
    std::vector<PaperChoice> choices(List list) const;
    std::optional<std::size_t> marked(List list) const { return marked_[std::size_t(list)]; }
    // Tapping a choice: it becomes the list's marked row; a paper choice copies its
    // list's aspect into the chosen paper. Answers the choice's kind (what to open).
    PaperChoice::Kind choose(List list, std::size_t index);
    // The size of the "Custom" choice, also copied into the chosen paper.
    const PaperSettings& customSize() const { return customSize_; }
    void setCustomSize(double width, double height, double dpi);

    // The narrow window's whole papers.
    static std::vector<PaperChoice> compactChoices();
    bool isCompactMarked(std::size_t index) const;
    void chooseCompact(std::size_t index);

private:
    void markMatches();
    PaperSettings last_, selected_, customSize_;
    std::optional<std::size_t> marked_[3];
};

}  // namespace lumigra
