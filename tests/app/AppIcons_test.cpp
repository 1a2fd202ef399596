// Alternate app icons: the list read for this build, the chosen icon given to the
// window and to the installed desktop entry (checked with desktop-file-validate), the
// primary icon chosen back, and a refused change that still tells the observers.

#include "app/icons/DesktopIconService.h"
#include "app/icons/Icon.h"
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

}  // namespace
