/*
 * Makes Qt fonts from sizes and weights in drawing units, lays a line of text out into glyph ids
 * with baseline-relative positions, and registers and lists font families. Sizes are converted on
 * the way into Qt by qtPointSize and back by pointSize. layoutLine does the layout work;
 * measureLine keeps just its metrics, while a caller that draws needs its runs as well.
 */
#include "platform/graphics/Font.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QTextLayout>

#include <cmath>

namespace lumigra::platform {

namespace {

// Our sizes are in drawing units (one point = one unit of a context), while Qt turns point
// sizes into pixels at 96 dots per inch, the resolution of its images.
constexpr double kQtPointsPerUnit = 72.0 / 96.0;

// Size 16 becomes 12 Qt points, which is 16 pixels at 96 dots per inch. Zero, negative or NaN
// sizes fall back to 12 units.
double qtPointSize(double size) { return (size > 0 ? size : 12) * kQtPointsPerUnit; }

// Platform weights (-1 to 1) to Qt's 100-900 scale.
QFont::Weight qtWeight(double weight) {
    struct Step { double at; QFont::Weight qt; } steps[] = {
        {FontWeight::ultraLight, QFont::ExtraLight}, {FontWeight::thin, QFont::Thin}, {FontWeight::light, QFont::Light},
        {FontWeight::regular, QFont::Normal}, {FontWeight::medium, QFont::Medium}, {FontWeight::semibold, QFont::DemiBold},
        {FontWeight::bold, QFont::Bold}, {FontWeight::heavy, QFont::ExtraBold}, {FontWeight::black, QFont::Black},
    };
    QFont::Weight best = QFont::Normal;
    double distance = 1e9;
    // Takes the nearest step: 0.2 is 0.03 from medium and 0.2 from regular, so it becomes Medium.
    // The earlier step wins a tie, and a NaN weight beats no distance and stays Normal.
    for (const auto& s : steps)
        if (std::abs(s.at - weight) < distance) distance = std::abs(s.at - weight), best = s.qt;
    return best;
}

}  // namespace

Font Font::systemFont(double pointSize, double weight) {
    QFont f = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    f.setPointSizeF(qtPointSize(pointSize));
    f.setWeight(qtWeight(weight));
    return Font(f);
}

std::optional<Font> Font::named(std::string_view family, double pointSize) {
    QString name = QString::fromUtf8(family.data(), static_cast<qsizetype>(family.size()));
    // QFont accepts an unknown family and quietly substitutes another, so the name is checked
    // first, ignoring case.
    if (!QFontDatabase::families().contains(name, Qt::CaseInsensitive)) return std::nullopt;
    QFont f(name);
    f.setPointSizeF(qtPointSize(pointSize));
    return Font(f);
}

double Font::pointSize() const { return qfont_.pointSizeF() / kQtPointsPerUnit; }

// Reports the family Qt actually matched, which can differ from the one requested.
std::string Font::family() const { return QFontInfo(qfont_).family().toStdString(); }

Font Font::withSize(double pointSize) const {
    QFont f = qfont_;
    f.setPointSizeF(qtPointSize(pointSize));
    return Font(f);
}

double Font::ascender() const { return QFontMetricsF(qfont_).ascent(); }
// Qt gives the descent as a positive distance, hence the sign change; TextLine::descent keeps Qt's
// positive sign.
double Font::descender() const { return -QFontMetricsF(qfont_).descent(); }
double Font::lineHeight() const { return QFontMetricsF(qfont_).lineSpacing(); }

TextLine layoutLine(std::string_view text, const TextAttributes& attributes) {
    TextLine line;
    QFont font = attributes.font.qfont();
    // Set on a copy of the font, so the caller's attributes keep their own spacing.
    if (attributes.kern != 0) font.setLetterSpacing(QFont::AbsoluteSpacing, attributes.kern);
    QTextLayout layout(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine qline = layout.createLine();
    // The layout has to be closed on this path too; the caller gets a line with zero metrics and
    // no runs.
    if (!qline.isValid()) {
        layout.endLayout();
        return line;
    }
    qline.setPosition({0, 0});
    // The line was given no width, so ending the layout is what completes it; metrics and glyphs
    // are read only afterwards.
    layout.endLayout();
    line.width = qline.naturalTextWidth();
    line.ascent = qline.ascent();
    line.descent = qline.descent();
    // Text can need several fonts, for instance when a fallback supplies missing characters. Glyph
    // ids mean something only within their own font, so each run carries its raw font.
    for (const QGlyphRun& run : qline.glyphRuns()) {
        GlyphRun out;
        out.rawFont = run.rawFont();
        const auto indexes = run.glyphIndexes();
        // Qt measures these from the line's top: with an ascent of 14, a glyph sitting on the
        // baseline has y = 14 and is stored as 0.
        const auto positions = run.positions();
        for (qsizetype i = 0; i < indexes.size(); ++i) {
            out.glyphs.push_back(indexes[i]);
            // Relative to the baseline rather than the line's top.
            out.positions.push_back({positions[i].x(), positions[i].y() - line.ascent});
        }
        line.runs.push_back(std::move(out));
    }
    return line;
}

Size measureLine(std::string_view text, const TextAttributes& attributes) {
    TextLine line = layoutLine(text, attributes);
    // Leading is left out, so this height can be smaller than Font::lineHeight, which includes it.
    return {line.width, line.ascent + line.descent};
}

BezierPath glyphOutline(const QRawFont& font, uint32_t glyph) {
    return BezierPath::fromQPainterPath(font.pathForGlyph(glyph));
}

bool registerFontData(const std::vector<uint8_t>& data, std::string* error) {
    QByteArray bytes(reinterpret_cast<const char*>(data.data()), static_cast<qsizetype>(data.size()));
    // Qt returns a negative id on failure. The id is not kept, so the font stays registered and
    // cannot be removed singly later. The error text is written only on failure.
    if (QFontDatabase::addApplicationFontFromData(bytes) >= 0) return true;
    if (error) *error = "the data holds no font that can be registered";
    return false;
}

std::vector<std::string> fontFamilies() {
    std::vector<std::string> names;
    for (const QString& family : QFontDatabase::families()) names.push_back(family.toStdString());
    return names;
}

std::vector<std::string> fontNames(std::string_view family) {
    QString name = QString::fromUtf8(family.data(), static_cast<qsizetype>(family.size()));
    std::vector<std::string> names;
    // Joins family and style, such as "Family Bold"; a family Qt doesn't know yields an empty
    // list.
    for (const QString& style : QFontDatabase::styles(name)) names.push_back((name + " " + style).toStdString());
    return names;
}

}  // namespace lumigra::platform
