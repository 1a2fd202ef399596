/*
 * Builds the lists of papers on offer and keeps one chosen paper in step with what is tapped. The
 * lists are built anew on each call from fixed entries plus the last paper and the custom size, so
 * a row is known by its index alone. The constructor finds the rows that match the starting paper;
 * after that choose() and setCustomSize() move the marks. The compact list bypasses the marks and
 * compares whole papers instead.
 */
#include "canvas/layerspanel/PaperChoices.h"

namespace lumigra {

const std::vector<PaperGrain>& paperGrains() {
    // Built on the first call and shared afterwards, so the returned reference stays valid for the
    // life of the program.
    static const std::vector<PaperGrain> grains = {
        {"No grain", PaperSettings::kNoGrain},
        {"Fine Grain", "finegrain.paper.png"},
        {"Pressed", "Pressgrain.paper.png"},
        {"Le Grand Bloc", "legrandbloc.paper.png"},
        {"Watercolor", "watercolor.paper.png"},
        {"Watercolor 2", "watercolor2.paper.png"},
        {"Canvas.paper", "canvas.paper.png"},
        {"Recycled", "Recycle paper 01.png"},
        {"Cardboard", "cardboard paper 02.png"},
        {"Wood", "Wood paper 03.png"},
        {"Lines", "paper.pattern.line.png"},
        {"Squares", "paper.pattern.square.png"},
        {"Dots", "paper.pattern.dot.png"},
        {"School", "paper.pattern.school.png"},
    };
    return grains;
}

// The marks are worked out last because markMatches() builds the lists, which read last_ and
// customSize_.
PaperChoices::PaperChoices(PaperSettings last)
    : last_(last), selected_(last), customSize_(PaperSettings::settingsWithSize(last.coreSize())) {
    markMatches();
}

std::vector<PaperChoice> PaperChoices::choices(List list) const {
    std::vector<PaperChoice> out;
    switch (list) {
    case List::sizes:
        out.push_back({"Native resolution", PaperSettings::settingsWithSize(PaperSettings::kNativeSize), {}, PaperChoice::Kind::apply});
        out.push_back({"Letter 240dpi", PaperSettings::settingsWithSize("2640x1920x240"), {}, PaperChoice::Kind::apply});
        out.push_back({"A4 240dpi", PaperSettings::settingsWithSize("2800x1980x240"), {}, PaperChoice::Kind::apply});
        // Custom has to stay the fourth entry: setCustomSize() marks it by its index, 3.
        out.push_back({"Custom", customSize_, {}, PaperChoice::Kind::customSize});
        break;
    case List::grains:
        for (const auto& grain : paperGrains())
            out.push_back({grain.title, PaperSettings::settingsWithGrain(grain.grain), {}, PaperChoice::Kind::apply});
        break;
    case List::colors:
        out.push_back({"White", PaperSettings::settingsWithColor("#ffffff"), {}, PaperChoice::Kind::apply});
        out.push_back({"Import Photo", std::nullopt, "files.settings.importpicture", PaperChoice::Kind::importPhoto});
        // Taken from last_, not selected_, so this row keeps its colour while other colours are
        // being tried.
        out.push_back({"Last Color", PaperSettings::settingsWithColor(last_.coreColor()), {}, PaperChoice::Kind::apply});
        out.push_back({"Choose color", std::nullopt, "files.settings.choosecolor", PaperChoice::Kind::chooseColor});
        break;
    }
    return out;
}

// The first match wins, so when the last paper was white the colour list marks "White" (row 0) and
// not "Last Color" (row 2), which holds the same colour. A list without a match is left unmarked.
void PaperChoices::markMatches() {
    for (List list : {List::sizes, List::grains, List::colors}) {
        auto& marked = marked_[std::size_t(list)];
        marked.reset();
        const auto all = choices(list);
        for (std::size_t i = 0; i < all.size() && !marked; ++i) {
            // Rows that open something carry no settings and can't match.
            if (!all[i].settings) continue;
            const PaperSettings& s = *all[i].settings;
            const bool match = list == List::sizes    ? s.isSizeEqual(selected_)
                               : list == List::grains ? s.isGrainEqual(selected_)
                                                      : s.isColorEqual(selected_);
            if (match) marked = i;
        }
    }
}

// An index past the end changes nothing and answers apply, so the caller opens nothing. Importing
// a photo or choosing a colour marks the row but leaves the paper as it was: choose(List::colors,
// 1) marks row 1 and returns importPhoto with selected_ untouched. Custom does both, applying the
// present custom size and telling the caller its kind.
PaperChoice::Kind PaperChoices::choose(List list, std::size_t index) {
    const auto all = choices(list);
    if (index >= all.size()) return PaperChoice::Kind::apply;
    marked_[std::size_t(list)] = index;
    const PaperChoice& choice = all[index];
    if (choice.kind != PaperChoice::Kind::apply && choice.kind != PaperChoice::Kind::customSize) return choice.kind;
    if (choice.settings) {
        if (list == List::sizes) selected_.applySizeFrom(*choice.settings);
        else if (list == List::grains) selected_.applyGrainFrom(*choice.settings);
        else selected_.applyColorFrom(*choice.settings);
    }
    return choice.kind;
}

void PaperChoices::setCustomSize(double width, double height, double dpi) {
    customSize_ = PaperSettings::settingsWithSize(PaperSettings::paperSizeString(width, height, dpi));
    selected_.applySizeFrom(customSize_);
    // Custom is marked even when the size entered equals a listed one: 2800 by 1980 at 240 marks
    // row 3, not the A4 row.
    marked_[std::size_t(List::sizes)] = 3;
}

std::vector<PaperChoice> PaperChoices::compactChoices() {
    auto grain = [](const char* title, const char* file) {
        return PaperChoice{title, PaperSettings::settingsWithGrain(file), {}, PaperChoice::Kind::apply};
    };
    auto color = [](const char* hex) {
        return PaperChoice{"", PaperSettings::settingsWithColor(hex), {}, PaperChoice::Kind::apply};
    };
    return {grain("No grain", PaperSettings::kNoGrain),
            grain("Fine Grain", "finegrain.paper.png"),
            grain("Watercolor", "watercolor.paper.png"),
            grain("Canvas.paper", "canvas.paper.png"),
            grain("Lines", "paper.pattern.line.png"),
            grain("Squares", "paper.pattern.square.png"),
            grain("Dots", "paper.pattern.dot.png"),
            grain("School", "paper.pattern.school.png"),
            color("#8599a2"),
            color("#000000")};
}

// The whole paper must be equal, so a paper with the right grain but another size or colour leaves
// the grain's row unmarked.
bool PaperChoices::isCompactMarked(std::size_t index) const {
    const auto all = compactChoices();
    return index < all.size() && all[index].settings && *all[index].settings == selected_;
}

// Replaces size, grain and colour together, unlike choose(), which copies one aspect.
void PaperChoices::chooseCompact(std::size_t index) {
    const auto all = compactChoices();
    if (index < all.size() && all[index].settings) selected_ = *all[index].settings;
}

}  // namespace lumigra
