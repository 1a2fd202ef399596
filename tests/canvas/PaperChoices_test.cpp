// Choosing the paper of a new drawing: the lists mark the first matching choice, a
// choice changes only its own aspect, and the custom size refuses sizes beyond the
// drawing limits and resolutions below 1 dpi.

#include "canvas/layerspanel/PaperChoices.h"
#include "canvas/layerspanel/PaperSizeEditor.h"

#include <gtest/gtest.h>

namespace lumigra {
namespace {

using List = PaperChoices::List;

TEST(PaperChoices, ListsMarkTheFirstMatchAndChoicesChangeTheirAspectOnly) {
    PaperChoices wide(PaperSettings::settingsWith(PaperSettings::kNativeSize, "#ffffff", "finegrain.paper.png"));
    EXPECT_EQ(wide.marked(List::sizes), 0u);
    EXPECT_EQ(wide.marked(List::grains), 1u);
    EXPECT_EQ(wide.marked(List::colors), 0u);  // "White", not "Last Color", though both match

    EXPECT_EQ(wide.choose(List::grains, 10), PaperChoice::Kind::apply);  // "Lines"
    EXPECT_EQ(wide.selected(), PaperSettings::settingsWith(PaperSettings::kNativeSize, "#ffffff", "paper.pattern.line.png"));
    EXPECT_EQ(wide.choose(List::sizes, 2), PaperChoice::Kind::apply);  // "A4 240dpi"
    EXPECT_EQ(wide.selected().coreSize(), "2800x1980x240");
    EXPECT_EQ(wide.choose(List::colors, 1), PaperChoice::Kind::importPhoto);
    EXPECT_EQ(wide.choose(List::colors, 3), PaperChoice::Kind::chooseColor);
    EXPECT_EQ(wide.selected().coreColor(), "#ffffff");
    EXPECT_EQ(wide.choose(List::sizes, 3), PaperChoice::Kind::customSize);
    wide.setCustomSize(3000.7, 2250, 300);
    EXPECT_EQ(wide.selected().coreSize(), "3000x2250x300");
    EXPECT_EQ(wide.marked(List::sizes), 3u);

    PaperChoices odd(PaperSettings::settingsWith("1000x800x72", "#123456", "nothing.png"));
    EXPECT_EQ(odd.marked(List::colors), 2u);  // "Last Color"
    EXPECT_EQ(odd.marked(List::sizes), 3u);   // the custom size starts as the last size
    EXPECT_FALSE(odd.marked(List::grains));

    // The narrow list picks whole papers.
    PaperChoices narrow(PaperSettings::settingsWith("1000x800x72", "#123456", PaperSettings::kNoGrain));
    narrow.chooseCompact(4);
    EXPECT_EQ(narrow.selected(), PaperSettings::settingsWithGrain("paper.pattern.line.png"));
    EXPECT_TRUE(narrow.isCompactMarked(4));
    EXPECT_FALSE(narrow.isCompactMarked(0));
}

TEST(PaperSizeEditor, ShowsUnitsAndRefusesSizesBeyondTheLimits) {
    using Field = PaperSizeEditor::Field;
    PaperSizeEditor editor(2400, 1800, 240);
    EXPECT_EQ(editor.text(Field::unitWidth), "10.00");
    editor.setUnit(PaperSizeEditor::Unit::cm);
    EXPECT_EQ(editor.text(Field::unitWidth), "25.40");
    EXPECT_EQ(editor.unitName(), "cm");
    editor.setUnit(PaperSizeEditor::Unit::inch);

    EXPECT_FALSE(editor.applyEdit(Field::resolution, "300"));
    EXPECT_EQ(editor.text(Field::pixelWidth), "3000");
    EXPECT_EQ(editor.text(Field::pixelHeight), "2250");
    EXPECT_FALSE(editor.applyEdit(Field::unitHeight, "5"));
    EXPECT_EQ(editor.text(Field::pixelHeight), "1500");

    struct Case {
        Field field;
        const char* text;
        const char* title;
        const char* message;
    } refused[] = {
        {Field::pixelWidth, "8001", "Maximum size", "You can't setup a pixel size above 8000"},
        {Field::pixelWidth, "12000", "Maximum size",
         "You can't setup a pixel size above 8000\n\nDocument size is limited to 16Mb, roughly 4000 x 4000 pixels."},
        {Field::pixelHeight, "6000", "Maximum size", "Document size is limited to 16Mb, roughly 4000 x 4000 pixels."},
        {Field::resolution, "0", "Invalid resolution", "The resolution is at least 1 dpi."},
        {Field::resolution, "-72", "Invalid resolution", "The resolution is at least 1 dpi."},
        {Field::pixelWidth, "0", "Invalid size", "A paper is at least one pixel wide and one pixel high."},
        {Field::pixelWidth, "wide", "Invalid value", "Enter a number."},
        {Field::unitWidth, "inf", "Invalid value", "Enter a number."},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.text);
        auto refusal = editor.applyEdit(c.field, c.text);
        ASSERT_TRUE(refusal);
        EXPECT_EQ(refusal->title, c.title);
        EXPECT_EQ(refusal->message, c.message);
        // Nothing changed.
        EXPECT_EQ(editor.width(), 3000);
        EXPECT_EQ(editor.height(), 1500);
        EXPECT_EQ(editor.dpi(), 300);
    }
    // The limits themselves are allowed.
    EXPECT_FALSE(PaperSizeEditor::sizeRefusal(4096, 4096));
    EXPECT_FALSE(PaperSizeEditor::sizeRefusal(8000, 2000));
    EXPECT_TRUE(PaperSizeEditor::sizeRefusal(4097, 4096));
    // A resolution of zero given at the start is not kept either.
    EXPECT_EQ(PaperSizeEditor(100, 100, 0).dpi(), 240);
}

}  // namespace
}  // namespace lumigra
