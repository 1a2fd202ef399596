// The colour models: mixer maths, the editor's conversions and picker geometry, the
// document's colour order and equality, list differences, the zen grid's list and the
// palette view's squares.

#include "colour/model/ColorConversions.h"
#include "colour/model/ColorItems.h"
#include "colour/model/ColorMixing.h"
#include "colour/views/ColorPaletteView.h"
#include "colour/views/ColorSaturationBrightnessPicker.h"
#include "documents/model/DocumentColor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace lumigra;
using platform::Color;

namespace {
// Comparing hex texts makes a failed list comparison readable and spares the tests from matching
// exact doubles.
std::vector<std::string> hexes(const std::vector<Color>& colors) {
    std::vector<std::string> out;
    for (const auto& c : colors) out.push_back(colorHexString(c));
    return out;
}
// Dereferences the parse result unchecked, so the text must be a valid colour; meant for literals.
Color hex(const char* text) { return *colorWithHexString(text); }
}  // namespace

TEST(ColorMixing, ValueIsClampedAndNotANumberIsZero) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        // Not a number compares false with both bounds, so an ordinary clamp could let it through;
        // the table pins it to 0. The infinities go to the nearer end.
        double in, out;
    } cases[] = {{0, 0}, {1, 1}, {0.5, 0.5}, {-0.2, 0}, {1.7, 1}, {nan, 0}, {-INFINITY, 0}, {INFINITY, 1}};
    for (const auto& c : cases) EXPECT_EQ(mixerValue(c.in), c.out) << c.in;
}

TEST(ColorMixing, EndsAreTheColoursAndTheMiddleMixesEveryChannel) {
    const Color c0 = Color::rgb(1, 0.2, 0, 1), c1 = Color::rgb(0, 0.6, 1, 0.5);
    // The ends are compared exactly, not within a tolerance: a mixer at 0 or 1 must give back the
    // stored colour without rounding drift.
    EXPECT_EQ(mixedColor(c0, c1, 0), c0);
    EXPECT_EQ(mixedColor(c0, c1, 1), c1);
    EXPECT_EQ(mixedColor(c0, c1, std::nan("")), c0);
    // Half way, each channel is the mean of the two: green (0.2 + 0.6) / 2 = 0.4 and alpha (1 +
    // 0.5) / 2 = 0.75, so alpha is mixed as well.
    const Color middle = mixedColor(c0, c1, 0.5);
    EXPECT_DOUBLE_EQ(middle.red(), 0.5);
    EXPECT_DOUBLE_EQ(middle.green(), 0.4);
    EXPECT_DOUBLE_EQ(middle.blue(), 0.5);
    EXPECT_DOUBLE_EQ(middle.alpha(), 0.75);
    // Only a value of 0 belongs to the first colour here; as little as 0.01 of the second already
    // selects "color1".
    EXPECT_EQ(mixerColorKey(0), "color0");
    EXPECT_EQ(mixerColorKey(0.01), "color1");
    // A touch at the last column or beyond is 1; at 0 or before, 0.
    EXPECT_EQ(mixerValueAtX(99, 100), 1);
    EXPECT_EQ(mixerValueAtX(140, 100), 1);
    EXPECT_EQ(mixerValueAtX(-3, 100), 0);
    // The scroll distance is divided by the last column, 99, not by the width: 9.9 / 99 = 0.1,
    // added to 0.5.
    EXPECT_DOUBLE_EQ(mixerValueScrolled(0.5, 9.9, 100), 0.6);
}

TEST(ColorConversions, RGBHSBAndHexRoundTrip) {
    // bytes, hex, HSB
    const struct {
        std::array<int, 3> bytes;
        const char* hex;
        // All three run from 0 to 1, hue as a fraction of a turn. For #123456 the largest byte is
        // 86 and the smallest 18, giving saturation 68 / 86, brightness 86 / 255 and hue 60 * (4 +
        // (18 - 52) / 68) = 210 degrees. Greys have no hue of their own and must report 0.
        double hue, saturation, brightness;
    } table[] = {
        {{255, 0, 0}, "#ff0000", 0, 1, 1},
        {{0, 255, 0}, "#00ff00", 1.0 / 3, 1, 1},
        {{0, 0, 255}, "#0000ff", 2.0 / 3, 1, 1},
        {{255, 128, 0}, "#ff8000", 30.1176 / 360, 1, 1},
        {{0, 0, 0}, "#000000", 0, 0, 0},
        {{255, 255, 255}, "#ffffff", 0, 0, 1},
        {{128, 128, 128}, "#808080", 0, 0, 128 / 255.0},
        {{18, 52, 86}, "#123456", 210.0 / 360, 68.0 / 86, 86 / 255.0},
        {{250, 1, 129}, "#fa0181", 329.16 / 360, 249.0 / 250, 250 / 255.0},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.hex);
        const Color color = Color::rgb(row.bytes[0] / 255.0, row.bytes[1] / 255.0, row.bytes[2] / 255.0);
        EXPECT_EQ(hexTextOfColor(color), row.hex);
        EXPECT_EQ(rgbBytesOfColor(*colorOfHexText(row.hex)), row.bytes);
        const HSB hsb = hsbOfColor(color);
        // Hue gets the wider tolerance because some table hues are rounded decimals, such as
        // 30.1176 and 329.16 degrees; the other two columns are exact fractions.
        EXPECT_NEAR(hsb.hue, row.hue, 1e-3);
        EXPECT_NEAR(hsb.saturation, row.saturation, 1e-9);
        EXPECT_NEAR(hsb.brightness, row.brightness, 1e-9);
        // RGB -> HSB -> RGB -> hex gives the same bytes and text.
        EXPECT_EQ(rgbBytesOfColor(colorOfHSB(hsb)), row.bytes);
        EXPECT_EQ(hexTextOfColor(colorOfHSB(hsb)), row.hex);
    }
    // 1.0, 0.5, 0.0: 127.5 rounds up.
    EXPECT_EQ(hexTextOfColor(Color::rgb(1, 0.5, 0)), "#ff8000");
}

TEST(ColorConversions, TheFieldsAcceptWhatTheToolkitParsesAndClampNumbers) {
    EXPECT_EQ(hexTextOfColor(*colorOfHexText("#00ff00")), "#00ff00");
    EXPECT_EQ(hexTextOfColor(*colorOfHexText("00ff00")), "#00ff00");
    // Three digits are not expanded as CSS shorthand would be, so this is 0x000fff rather than
    // white.
    EXPECT_EQ(hexTextOfColor(*colorOfHexText("#FFF")), "#000fff");  // one number, low 24 bits
    // The whole text has to parse: "#12 34" starts with valid digits but fails at the space, and
    // only one leading # is accepted.
    for (const char* bad : {"", "#", "green", "#12 34", "##123456"}) EXPECT_FALSE(colorOfHexText(bad)) << bad;
    const struct {
        const char* text;
        // Number fields are more lenient than the hex field: leading spaces are skipped, trailing
        // text is ignored and text without digits counts as 0. The result is then held to 0...255;
        // the last case is too big for a 32-bit int and must still give 255, not a wrapped value.
        int value;
    } numbers[] = {{"300", 255}, {"abc", 0}, {"", 0}, {"-5", 0}, {"128px", 128}, {" 42", 42}, {"99999999999", 255}};
    for (const auto& n : numbers) EXPECT_EQ(channelOfText(n.text), n.value) << n.text;
    // Channel 0 is red, set to 255. Green stays 0.5, which is 127.5 and rounds up to 80 in hex.
    // Editing a channel also makes the colour opaque, so the alpha of 0.3 becomes 1.
    const Color red = colorWithChannel(Color::rgb(0, 0.5, 1, 0.3), 0, 255);
    EXPECT_EQ(hexTextOfColor(red), "#ff80ff");
    EXPECT_EQ(red.alpha(), 1);
}

TEST(ColorConversions, PickerGeometry) {
    // The centre shows the hue; 90 points right is +0.1; a turn spans 900 points.
    EXPECT_DOUBLE_EQ(hueAtColumn(0.25, 200, 400), 0.25);
    // The centre of a 400-point strip is column 200, so column 290 adds 90 / 900 = 0.1.
    EXPECT_NEAR(hueAtColumn(0.25, 290, 400), 0.35, 1e-12);
    // Going left past zero wraps round: 0.05 - 0.1 = -0.05, which is hue 0.95.
    EXPECT_NEAR(hueAtColumn(0.05, 110, 400), 0.95, 1e-12);
    EXPECT_DOUBLE_EQ(wrappedHue(-0.25), 0.75);
    EXPECT_DOUBLE_EQ(wrappedHue(3.5), 0.5);
    EXPECT_EQ(wrappedHue(std::nan("")), 0);
    EXPECT_EQ(easeInOut(0), 0);
    // Two mirrored parabolas: 2 * 0.25 * 0.25 = 0.125 in the first half, and 1 - 2 * 0.25 * 0.25 =
    // 0.875 in the second.
    EXPECT_DOUBLE_EQ(easeInOut(0.25), 0.125);
    EXPECT_DOUBLE_EQ(easeInOut(0.75), 0.875);
    EXPECT_EQ(easeInOut(1), 1);
    // The arguments are x, y, width and height. Saturation grows to the right and brightness falls
    // downwards, so the top right corner is the full colour.
    auto topRight = saturationBrightnessAt(300, 0, 300, 200);
    EXPECT_EQ(topRight.saturation, 1);
    EXPECT_EQ(topRight.brightness, 1);
    // A drag may leave the field: x = -20 and y = 260 in a 300 by 200 field are held to the left
    // and bottom edges.
    auto outside = saturationBrightnessAt(-20, 260, 300, 200);
    EXPECT_EQ(outside.saturation, 0);
    EXPECT_EQ(outside.brightness, 0);
}

TEST(DocumentColours, OrderIsColoursByHueThenGreysAndEqualityIsThe8BitColour) {
    auto sorted = sortedUniqueColors({hex("#000000"), hex("#0000ff"), hex("#ffffff"), hex("#ff0000"), hex("#00ff00"),
                                      hex("#808080"), hex("#800000"), hex("#ff0000")});
    // Both reds have hue 0, so the brighter one comes first; the greys follow all hues, from light
    // to dark. The second #ff0000 is dropped, leaving seven of the eight inputs.
    EXPECT_EQ(hexes(sorted), (std::vector<std::string>{"#ff0000", "#800000", "#00ff00", "#0000ff", "#ffffff", "#808080",
                                                       "#000000"}));
    // Colours that differ below 8 bits are one colour, in the order and in lists.
    const Color a = Color::rgb(0.2, 0.4, 0.6), b = Color::rgb(0.2 + 0.001, 0.4 + 0.001, 0.6 - 0.001);
    // On the 8-bit scale 0.2 is 51 and 0.201 is 51.255, which both round to 51; the other two
    // channels stay on their bytes in the same way.
    EXPECT_EQ(compareColors(a, b), 0);
    EXPECT_EQ(sortedUniqueColors({a, b}).size(), 1u);
    // The order is strict and agrees with equality over a spread of colours.
    std::vector<Color> spread;
    // The odd multipliers give 64 distinct values per channel, so no two of these colours are
    // equal.
    for (int i = 0; i < 64; ++i) spread.push_back(Color::rgb((i * 37 % 256) / 255.0, (i * 91 % 256) / 255.0, (i * 53 % 256) / 255.0));
    // Swapping the arguments must negate the result. The pairs of a colour with itself also prove
    // equality, as only 0 is its own negative.
    for (const auto& x : spread)
        for (const auto& y : spread) EXPECT_EQ(compareColors(x, y), -compareColors(y, x));
}

TEST(ColorItems, ListsDiffWithTheDocumentsEqualitySoNearEqualColoursStayPut) {
    const Color a = Color::rgb(0.2, 0.4, 0.6), nearA = Color::rgb(0.2 + 0.001, 0.4 + 0.001, 0.6 - 0.001);
    const Color blue = hex("#0000ff"), green = hex("#00ff00");
    auto before = colorItems({a, blue});
    auto after = colorItems({nearA, blue, green});
    // Comparing exact channel values would report the first colour as deleted and inserted again;
    // with the document's equality only green, at index 2, is new.
    auto difference = itemDifference(before, after);
    EXPECT_EQ(difference.inserted, (std::vector<std::size_t>{2}));
    EXPECT_TRUE(difference.deleted.empty());
    EXPECT_TRUE(itemDifference(colorItems({a}), colorItems({nearA})).empty());
    // Every add cell is one add cell, the eraser one eraser.
    EXPECT_TRUE(sameItem(AddColorItem{a}, AddColorItem{blue}));
    EXPECT_TRUE(sameItem(EraserItem{}, EraserItem{}));
    // The kind of cell counts before its colour: the same colour as a swatch and as an add cell
    // makes two different items.
    EXPECT_FALSE(sameItem(ColorItem{a}, AddColorItem{a}));
    EXPECT_EQ(itemSize(ColorItem{a}), (platform::Size{50, 40}));
    EXPECT_EQ(itemSize(AddColorItem{a}), (platform::Size{36, 36}));
    EXPECT_EQ(itemSize(EraserItem{}), (platform::Size{50, 50}));
}

TEST(ColorItems, ZenGridListsBlackWhiteEraserThenColoursWithTheAddCellWhereTheColourWillStand) {
    // No colours: black, white, eraser and the add cell: four cells, the add cell last.
    auto empty = zenColorSet({}, hex("#ff0000"), true);
    ASSERT_EQ(empty.size(), 4u);
    EXPECT_TRUE(isAddColorItem(empty.back()));
    // The last argument decides whether there is an add cell; without it only the three fixed
    // cells remain.
    EXPECT_EQ(zenColorSet({}, hex("#ff0000"), false).size(), 3u);

    // Black and white in the document show once, first.
    const std::vector<Color> document = sortedUniqueColors({hex("#000000"), hex("#ffffff"), hex("#ff0000"), hex("#0000ff")});
    auto list = zenColorSet(document, hex("#00ff00"), true);
    // Three fixed cells, red, blue and the add cell. The document's own black and white are not
    // listed a second time.
    ASSERT_EQ(list.size(), 6u);
    EXPECT_EQ(colorHexString(*itemColor(list[0])), "#000000");
    EXPECT_EQ(colorHexString(*itemColor(list[1])), "#ffffff");
    EXPECT_TRUE(isEraserItem(list[2]));
    EXPECT_EQ(colorHexString(*itemColor(list[3])), "#ff0000");
    EXPECT_TRUE(isAddColorItem(list[4]));  // green sorts between red and blue
    EXPECT_EQ(colorHexString(*itemColor(list[5])), "#0000ff");

    // A colour that sorts after every document colour: the add cell is the last cell.
    auto last = zenColorSet(document, hex("#ff00ff"), true);
    // Magenta has hue 5/6, beyond blue's 2/3. A default add cell is enough for the search, because
    // add cells match whatever colour they carry.
    EXPECT_EQ(indexOfItem(last, AddColorItem{}), last.size() - 1);

    // Once added, the colour stands where its add cell stood.
    auto added = zenColorSet(sortedUniqueColors({document[0], document[1], document[2], document[3], hex("#00ff00")}),
                             hex("#00ff00"), false);
    // Black, white, eraser and red take 0 to 3, so green lands at 4, where the add cell stood in
    // the list above.
    EXPECT_EQ(indexOfItem(added, ColorItem{hex("#00ff00")}), 4u);
}

TEST(ColorPaletteView, SquaresShowColoursInOrderOrSpreadOverLargePalettes) {
    // A negative index marks an empty square, and any other is the position of the colour to show.
    auto count = [](const std::vector<long>& squares, bool filled) {
        return std::count_if(squares.begin(), squares.end(), [&](long i) { return (i >= 0) == filled; });
    };
    // An empty palette still shows 18 empty squares, and ten colours are padded with eight to
    // reach the same number.
    EXPECT_EQ(count(ColorPaletteView::squareIndexes(0), false), 18);
    auto ten = ColorPaletteView::squareIndexes(10);
    EXPECT_EQ(count(ten, true), 10);
    EXPECT_EQ(count(ten, false), 8);
    EXPECT_EQ(count(ColorPaletteView::squareIndexes(27), true), 27);
    auto many = ColorPaletteView::squareIndexes(54);
    ASSERT_EQ(many.size(), 27u);
    // Beyond 27 colours the squares sample the palette evenly: 54 colours over 27 squares take
    // every second one.
    for (std::size_t i = 0; i < many.size(); ++i) EXPECT_EQ(many[i], long(2 * i));
    // A width of 288 holds nine 32-point squares, so 18 colours fill two rows and the 19th starts
    // a third.
    EXPECT_EQ(ColorPaletteView::contentSizeForColorCount(18), (platform::Size{288, 64}));
    EXPECT_EQ(ColorPaletteView::contentSizeForColorCount(19), (platform::Size{288, 96}));
}

TEST(ColorSaturationBrightnessPicker, FieldGoesFromWhiteToTheFullColourAcrossAndToBlackDown) {
    // The odd sizes give exact middles: column 4 of 0 to 8 is saturation 0.5 and row 2 of 0 to 4
    // is brightness 0.5.
    const QImage field = ColorSaturationBrightnessPicker::fieldImage(2.0 / 3, 9, 5);
    EXPECT_EQ(QColor(field.pixel(0, 0)).name().toStdString(), "#ffffff");
    EXPECT_EQ(QColor(field.pixel(8, 0)).name().toStdString(), "#0000ff");
    EXPECT_EQ(QColor(field.pixel(4, 4)).name().toStdString(), "#000000");
    // Half way down the full colour's column: brightness 0.5.
    EXPECT_EQ(QColor(field.pixel(8, 2)).name().toStdString(), "#000080");
    // Every pixel is the HSB colour of its saturation and brightness.
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 9; ++x) {
            // Dividing by the last index, 8 or 4, rather than by the size lets the outermost
            // pixels reach exactly 0 and 1.
            const std::string expected = colorHexString(Color::hsb(2.0 / 3, x / 8.0, 1 - y / 4.0));
            EXPECT_EQ(QColor(field.pixel(x, y)).name().toStdString(), expected) << x << "," << y;
        }
}
