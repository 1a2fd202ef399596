// A folder shared as a PDF, read back with poppler's pdfinfo and pdftoppm.

#include "documents/codec/RasterImage.h"
#include "library/screens/folders/FolderPDF.h"
#include "support/LibraryFixture.h"
#include "support/PreviewDrawing.h"

#include <gtest/gtest.h>

#include <QImage>
#include <cstdio>
#include <regex>

namespace lumigra::library {
namespace {

namespace fs = std::filesystem;

// Returns what the command writes to its standard output, joined from pieces of up to 511
// characters. A command that cannot be started gives an empty string, and the exit status is not
// looked at. Callers who want error messages too add "2>&1" to the command.
std::string run(const std::string& command) {
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
        ::pclose(pipe);
    }
    return out;
}

class FolderPDFTest : public testing::LibraryTest {
protected:
    // A width and height of 0 stand for a drawing whose preview cannot be used.
    fs::path drawing(const fs::path& folder, const std::string& name, int width, int height, std::uint8_t red) {
        return testing::makePreviewDrawing(folder / name, width, height, red);
    }
};

TEST_F(FolderPDFTest, OnePagePerDrawingInNameOrderEachTheSizeOfItsPreview) {
    const auto folder = makeFolder("Desk|Ten");
    // Every drawing has its own size, so a page's size tells which drawing it shows. Drawing 2 is
    // 120 × 82 and drawing 10 is 200 × 90; sorted as text, drawing 10 would come second and page 2
    // would measure 200 × 90.
    for (int n = 1; n <= 10; ++n)
        drawing(folder, "Drawing " + std::to_string(n) + ".lmt", 100 + 10 * n, 80 + n, std::uint8_t(20 * n));
    drawing(folder, "Drawing 11.lmt", 0, 0, 0);   // no usable preview: no page, no division by zero
    makeFile(folder / ".Drawing 12.lmt.icloud");  // not downloaded: no page
    makeFile(folder / "notes.txt");               // not a drawing

    const auto out = documents.parent_path() / "pdf-out";
    fs::create_directories(out);
    const auto pdf = FolderPDF::write(folder, out);
    ASSERT_TRUE(pdf);
    // The file takes the folder's title, without the "Desk|" in front.
    EXPECT_EQ(pdf->filename(), "Ten.pdf");

    // Asking for pages 1 to 10 makes pdfinfo print a size line for each page, which the loop below
    // picks out by number.
    const auto info = run("pdfinfo -f 1 -l 10 '" + pdf->string() + "' 2>&1");
    EXPECT_TRUE(std::regex_search(info, std::regex("Pages: +10\n"))) << info;
    // Page n is drawing n: numbers by value, so "Drawing 2" comes before "Drawing 10".
    for (int n = 1; n <= 10; ++n) {
        const std::regex line("Page +" + std::to_string(n) + " size: +([0-9.]+) x ([0-9.]+) pts");
        std::smatch match;
        ASSERT_TRUE(std::regex_search(info, match, line)) << info;
        // One pixel of the preview becomes one point of the page.
        EXPECT_DOUBLE_EQ(std::stod(match[1]), 100 + 10 * n);
        EXPECT_DOUBLE_EQ(std::stod(match[2]), 80 + n);
    }

    // Page 1 looks like its drawing's preview.
    run("pdftoppm -r 72 -f 1 -l 1 -png '" + pdf->string() + "' '" + (out / "page").string() + "'");
    // pdftoppm pads the page number to the width of the page count, so ten pages give
    // "page-01.png"; the unpadded name is tried as well.
    QImage page(QString::fromStdString((out / "page-01.png").string()));
    if (page.isNull()) page.load(QString::fromStdString((out / "page-1.png").string()));
    ASSERT_FALSE(page.isNull());
    // At 72 dots per inch a point is a pixel, so the picture has the page's own size.
    EXPECT_EQ(page.width(), 110);
    EXPECT_EQ(page.height(), 81);
    const QColor middle = page.pixelColor(55, 40);
    EXPECT_NEAR(middle.red(), 20, 6);
    EXPECT_NEAR(middle.green(), 40, 6);
    EXPECT_NEAR(middle.blue(), 200, 6);
}

// A folder whose one drawing has no usable preview gives no data and counts that drawing as
// skipped, and write then leaves no file.
TEST_F(FolderPDFTest, AFolderWithoutDrawingsGivesNoFile) {
    const auto folder = makeFolder("Desk|Empty");
    drawing(folder, "Blank.lmt", 0, 0, 0);
    const auto out = documents.parent_path() / "pdf-out";
    fs::create_directories(out);
    const auto result = FolderPDF::render(folder);
    EXPECT_TRUE(result.data.empty());
    EXPECT_EQ(result.skipped.size(), 1u);
    EXPECT_FALSE(FolderPDF::write(folder, out));
    EXPECT_FALSE(fs::exists(out / "Empty.pdf"));
}

}  // namespace
}  // namespace lumigra::library
