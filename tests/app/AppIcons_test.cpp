// Alternate app icons: the list read for this build, the chosen icon given to the
// window and to the installed desktop entry (checked with desktop-file-validate), the
// primary icon chosen back, and a refused change that still tells the observers.

#include "app/icons/DesktopIconService.h"
#include "app/icons/Icon.h"
#include "app/icons/IconsViewController.h"
#include "app/preferences/screens/InfoPreferencesViewController.h"
#include "app/preferences/screens/SettingsEntry.h"
#include "platform/view/animation/FrameClock.h"
#include "platform/view/controls/Button.h"
#include "platform/view/core/Window.h"
#include "platform/view/render/ViewRenderer.h"
#include "common/ExternalTool.h"
#include "common/QtApplication.h"
#include "platform/foundation/NotificationCenter.h"
#include "support/AppTest.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QIcon>
#include <fstream>
#include <sstream>

using namespace lumigra;
namespace fs = std::filesystem;

namespace {

class AppIconsTest : public lumigra::testing::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        lumigra::testing::ensureQtApplication();
        saved_ = Icon::service();
        setenv("XDG_DATA_HOME", (folder / "user").c_str(), 1);
        setenv("XDG_DATA_DIRS", (folder / "system").c_str(), 1);
        fs::create_directories(folder / "system/applications");
        std::ofstream(folder / "system/applications/lumigra.desktop")
            << "[Desktop Entry]\nType=Application\nName=Lumigra\nIcon=lumigra\nExec=lumigra %F\n"
               "Actions=new;\n\n[Desktop Action new]\nName=New drawing\nIcon=lumigra\nExec=lumigra --new\n";
        Icon::reloadForTesting();
        for (const char* name : {Icon::kWillChangeNotification, Icon::kDidChangeNotification})
            tokens_.push_back(platform::NotificationCenter::defaultCenter().addObserver(
                name, nullptr, [this, name](const platform::Notification&) { heard.push_back(name); }));
    }
    void TearDown() override {
        tokens_.clear();
        Icon::service() = saved_;
        Icon::reloadForTesting();
        unsetenv("XDG_DATA_HOME");
        unsetenv("XDG_DATA_DIRS");
        AppTest::TearDown();
    }
    std::string userEntry() const {
        std::ifstream in(folder / "user/applications/lumigra.desktop");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::shared_ptr<Icon> named(const std::optional<std::string>& name) {
        for (auto& icon : Icon::allIcons())
            if (icon->iconName == name) return icon;
        return nullptr;
    }
    lumigra::testing::TemporaryFolder folder;
    std::vector<std::string> heard;

private:
    Icon::Service saved_;
    std::vector<platform::NotificationObserver> tokens_;
};

TEST_F(AppIconsTest, WithoutADesktopSideThereAreNoAlternates) {
    EXPECT_TRUE(Icon::allIcons().empty());
    EXPECT_FALSE(Icon::currentIcon());
    Icon::setCurrentIcon(std::make_shared<Icon>());
    EXPECT_TRUE(heard.empty());
}

TEST_F(AppIconsTest, TheChosenIconReachesTheWindowAndTheDesktopEntryAndBack) {
    DesktopIconService::install();
    ASSERT_GE(Icon::allIcons().size(), 2u);
    // This build's own entry is the primary icon, whatever its "icon" says.
    EXPECT_FALSE(Icon::allIcons().front()->iconName);
    EXPECT_EQ(Icon::currentIcon(), Icon::allIcons().front());

    auto night = named("night");
    ASSERT_TRUE(night);
    Icon::setCurrentIcon(night);
    EXPECT_EQ(heard, (std::vector<std::string>{Icon::kWillChangeNotification, Icon::kDidChangeNotification}));
    EXPECT_EQ(Icon::currentIcon(), night);
    EXPECT_NE(userEntry().find("\nIcon=lumigra-night\n"), std::string::npos);
    // The actions keep their own icon; the main group's changes.
    EXPECT_NE(userEntry().find("[Desktop Action new]\nName=New drawing\nIcon=lumigra\n"), std::string::npos);
    EXPECT_TRUE(fs::exists(folder / "user/icons/hicolor/256x256/apps/lumigra-night.png"));
    const QImage primary = appIconImage(std::nullopt, 64), recoloured = night->image(64);
    ASSERT_FALSE(primary.isNull());
    EXPECT_NE(primary.convertToFormat(QImage::Format_ARGB32), recoloured.convertToFormat(QImage::Format_ARGB32));
    EXPECT_EQ(QGuiApplication::windowIcon().availableSizes().size(), 8);
    auto validate = lumigra::testing::runCommand("command -v desktop-file-validate && desktop-file-validate " +
                                                 lumigra::testing::shellQuoted((folder / "user/applications/lumigra.desktop").string()));
    if (validate.output.find("desktop-file-validate") != std::string::npos)
        EXPECT_EQ(validate.exitCode, 0) << validate.output;

    // The same icon again still asks the desktop and still tells the observers.
    heard.clear();
    Icon::setCurrentIcon(night);
    EXPECT_EQ(heard.size(), 2u);

    Icon::setCurrentIcon(Icon::allIcons().front());
    EXPECT_EQ(Icon::currentIcon(), Icon::allIcons().front());
    EXPECT_NE(userEntry().find("\nIcon=lumigra\n"), std::string::npos);
}

TEST_F(AppIconsTest, ARefusedChangeKeepsTheIconAndStillTellsTheObservers) {
    DesktopIconService::install();
    // A file where the icon theme's folder should be: nothing can be written there.
    fs::create_directories(folder / "user");
    std::ofstream(folder / "user/icons") << "in the way";
    Icon::setCurrentIcon(named("paper"));
    EXPECT_EQ(heard.size(), 2u);
    EXPECT_EQ(Icon::currentIcon(), Icon::allIcons().front());
}

TEST_F(AppIconsTest, TheChooserShowsWholeRowsForTheScreen) {
    struct Case {
        double screenHeight, gridTop, height;
    };
    // 1024 high with the grid 60 down: 724 points left, five rows of 120.
    const Case cases[] = {{1024, 60, 780}, {768, 56, 496}, {300, 56, 216}};
    for (const auto& c : cases) {
        const auto size = IconsViewController::preferredSizeForScreenHeight(c.screenHeight, c.gridTop);
        EXPECT_DOUBLE_EQ(size.width, 300) << c.screenHeight;
        EXPECT_DOUBLE_EQ(size.height, c.height) << c.screenHeight;
    }
    // Four icons fill two rows: no empty rows under them on a tall screen.
    EXPECT_DOUBLE_EQ(IconsViewController::preferredSizeForScreenHeight(1024, 60, 4).height, 60 + 40 + 240 + 20);
}

TEST_F(AppIconsTest, TheChooserFramesTheCurrentIconAndChoosingChangesIt) {
    platform::FrameClock::shared().useVirtualTime();
    // Centred, as the app shows it.
    static const bool registered = (registerSettingsPresentation(), true);
    (void)registered;
    DesktopIconService::install();
    auto window = platform::Window::create({0, 0, 1024, 768});
    auto general = InfoPreferencesViewController::preferencesViewController();
    window->setRootViewController(general);
    window->makeKeyAndVisible();
    window->layoutIfNeeded();
    // The general settings offer the icon and name the current one.
    auto row = general->rowForPreferenceWithIdentifier("app-icon");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->valueLabel()->text(), "Original");

    general->presentIconChooser();
    // Presented by the settings, so keys reach the chooser first.
    auto chooser = std::dynamic_pointer_cast<IconsViewController>(general->presentedViewController());
    ASSERT_TRUE(chooser);
    platform::FrameClock::shared().advance(1.0);
    window->layoutIfNeeded();
    ASSERT_EQ(chooser->items().size(), Icon::allIcons().size());
    EXPECT_EQ(chooser->selectedIndex(), 0u);
    EXPECT_DOUBLE_EQ(chooser->items()[0]->layer()->borderWidth(), IconsViewController::kSelectedBorderWidth);

    const auto night = std::size_t(std::find(Icon::allIcons().begin(), Icon::allIcons().end(), named("night")) -
                                   Icon::allIcons().begin());
    chooser->selectItemAtIndex(night);
    EXPECT_EQ(Icon::currentIcon(), named("night"));
    EXPECT_EQ(chooser->selectedIndex(), night);
    EXPECT_DOUBLE_EQ(chooser->items()[0]->layer()->borderWidth(), 0);
    EXPECT_NE(userEntry().find("\nIcon=lumigra-night\n"), std::string::npos);
    // The settings row follows at once.
    EXPECT_EQ(general->rowForPreferenceWithIdentifier("app-icon")->valueLabel()->text(), "Night");
    const auto out = std::string(::testing::TempDir()) + "/icon-chooser.png";
    EXPECT_TRUE(platform::ViewRenderer::renderToImage(*window).save(QString::fromStdString(out)));

    // A refused change puts the frame back on the icon that stayed.
    fs::remove_all(folder / "user/icons");
    std::ofstream(folder / "user/icons") << "in the way";
    const auto paper = std::size_t(std::find(Icon::allIcons().begin(), Icon::allIcons().end(), named("paper")) -
                                   Icon::allIcons().begin());
    chooser->selectItemAtIndex(paper);
    EXPECT_EQ(Icon::currentIcon(), named("night"));
    EXPECT_EQ(chooser->selectedIndex(), night);
    general->dismissViewControllerAnimated(false);
    window->setRootViewController(nullptr);
}

}  // namespace
