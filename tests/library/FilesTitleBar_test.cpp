// The files bar's layout in a wide window: the folder's title keeps room for itself when
// the buttons' texts are long (French), and the English bar keeps its comfortable spacing.

#include "common/QtApplication.h"
#include "library/screens/files/FilesTitleBar.h"

#include <QFontMetricsF>
#include <gtest/gtest.h>

namespace lumigra::library {
namespace {

using platform::Rect;

struct BarTexts {
    const char* name;
    const char* back;
    std::vector<const char*> buttons;  // help, sort, import, share, move, delete
};

std::shared_ptr<FilesTitleBar> barWith(const BarTexts& texts) {
    auto bar = platform::View::make<FilesTitleBar>();
    bar->setFrame(Rect(0, 0, 723, FilesTitleBar::kHeight));
    FilesTitleBar::Shown shown;
    shown.help = shown.sort = shown.import = shown.share = shown.move = shown.remove = true;
    bar->show(shown);
    bar->backButton->setTitle(texts.back, platform::ControlStateNormal);
    const std::shared_ptr<platform::Button> buttons[] = {bar->helpButton, bar->sortButton, bar->importButton,
                                                         bar->shareButton, bar->moveButton, bar->deleteButton};
    for (std::size_t i = 0; i < texts.buttons.size(); ++i)
        buttons[i]->setTitle(texts.buttons[i], platform::ControlStateNormal);
    bar->titleLabel->setText("Sketches");
    bar->layoutIfNeeded();
    return bar;
}

TEST(FilesTitleBarLayout, TheTitleFitsBesideLongButtonTextsAndNothingOverlaps) {
    lumigra::testing::ensureQtApplication();
    const BarTexts cases[] = {
        {"English", "\u2039 Library", {"?", "Sort", "Import\u2026", "Share", "Move", "Delete"}},
        {"French", "\u2039 Biblioth\u00e8que", {"?", "Trier", "Importer\u2026", "Partager", "D\u00e9placer", "Supprimer"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto bar = barWith(c);
        const auto& title = *bar->titleLabel;
        const QFont font = title.fontFittingWidth(title.frame().size.width);
        EXPECT_LE(QFontMetricsF(font).horizontalAdvance("Sketches"), title.frame().size.width + 0.5)
            << "the title is cut short in " << title.frame().size.width;
        // Left to right: the way back, the title, then the buttons, none over the next.
        const std::shared_ptr<platform::View> order[] = {bar->backButton,   bar->titleLabel, bar->helpButton,
                                                         bar->sortButton,   bar->importButton, bar->shareButton,
                                                         bar->moveButton,   bar->deleteButton};
        for (std::size_t i = 1; i < std::size(order); ++i)
            EXPECT_LE(order[i - 1]->frame().maxX(), order[i]->frame().minX() + 0.5) << "view " << i;
        EXPECT_LE(bar->deleteButton->frame().maxX(), 723);
    }
    // English keeps the comfortable widths: the help button is at least 36 wide.
    EXPECT_GE(barWith(cases[0])->helpButton->frame().size.width, 36);
}

}  // namespace
}  // namespace lumigra::library
