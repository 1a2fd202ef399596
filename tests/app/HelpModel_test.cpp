// The help model read from a small help list of the test's own, and the rules that
// decide whether a help group or bubble shows, from the stored display counters.

#include "app/coredata/CoreDataManager.h"
#include "app/coredata/DisplayInfo.h"
#include "app/help/HelpBubble.h"
#include "app/help/HelpCounters.h"
#include "app/help/HelpGroup.h"
#include "app/help/screens/HelpBubbleViewController.h"
#include "app/help/screens/HelpGroupViewController.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/PropertyListFile.h"
#include "platform/foundation/RunLoop.h"
#include "platform/view/animation/FrameClock.h"
#include "platform/view/core/Window.h"
#include "support/AppTest.h"
#include "tests/common/QtApplication.h"
#include "ui/screens/ViewControllerUtils.h"
#include "ui/views/CardView.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace lumigra;
using platform::Array;
using platform::Dictionary;
using platform::Value;

namespace {

namespace fs = std::filesystem;

Dictionary helpList() {
    Dictionary helps{
        {"a", Dictionary{{"title", "A"}, {"link", "https://example.org/a"}, {"linktitle", "More"}}},
        {"b", Dictionary{{"title", "B"}, {"dark", true}, {"link", "file:///etc/passwd"}, {"linktitle", "Bad"}}},
        {"p", Dictionary{{"title", "P"}, {"image", "on"}, {"preference", "play-audio"}, {"disabledImage", "off"}}},
    };
    Dictionary groups{
        {"once", Dictionary{{"default", Array{"a", "missing", "b"}}}},
        {"thrice", Dictionary{{"display", 3}, {"default", Array{"a"}}, {"iphone", Array{"b"}}}},
        {"never", Dictionary{{"display", 0}, {"default", Array{"a"}}}},
        {"wrapped", Dictionary{{"display", 4294967295LL}, {"default", Array{"a"}}}},
        {"empty", Dictionary{{"default", Array{}}}},
    };
    Dictionary bubbles{
        {"plain", Dictionary{{"title", "Plain"}, {"display", 2}}},
        {"other", Dictionary{{"title", "Other"}}},
        {"context", Dictionary{{"title", "Context"}, {"contextual", true}, {"group", "once"}}},
    };
    return {{"helps", helps}, {"groups", groups}, {"bubbles", bubbles}};
}

class HelpModelTest : public lumigra::testing::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        lumigra::testing::ensureQtApplication();
        platform::FrameClock::shared().useVirtualTime();
        const fs::path real = platform::Bundle::main().path();
        root = fs::path(::testing::TempDir()) / ("help-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root);
        for (const auto& entry : fs::directory_iterator(real))
            if (entry.path().extension() == ".plist" && entry.path().filename() != "Help.plist")
                fs::copy_file(entry.path(), root / entry.path().filename());
        fs::copy(real / "colors", root / "colors", fs::copy_options::recursive);
        ASSERT_TRUE(platform::writePropertyListFile((root / "Help.plist").string(), Value(helpList())));
        platform::Bundle::setMainResourceRoot(root.string());
        reload();
        installHelp();
        window = platform::Window::create({0, 0, 1024, 768});
        receiver = platform::ViewController::make<platform::ViewController>();
        window->setRootViewController(receiver);
        window->makeKeyAndVisible();
        window->layoutIfNeeded();
    }
    void TearDown() override {
        closeEverything();
        window.reset();
        reload();
        AppTest::TearDown();
        fs::remove_all(root);
    }
    static void reload() {
        Help::reloadForTesting();
        HelpGroup::reloadForTesting();
        HelpBubble::reloadForTesting();
    }
    void closeEverything() {
        if (!receiver) return;
        ViewControllerUtils::dismissHelpBubble(*receiver);
        for (int i = 0; i < 10 && receiver->presentedViewController(); ++i) {
            receiver->dismissViewControllerAnimated(false);
            platform::FrameClock::shared().advanceFrames(60);
            platform::RunLoop::main().runUntilIdle();
        }
        platform::FrameClock::shared().advance(2);
        platform::RunLoop::main().runUntilIdle();
        ASSERT_FALSE(receiver->presentedViewController());
    }
    fs::path root;
    std::shared_ptr<platform::Window> window;
    std::shared_ptr<platform::ViewController> receiver;
};

TEST_F(HelpModelTest, ListsAreReadWithTheirDefaults) {
    const auto& groups = HelpGroup::iPadHelpGroups();
    ASSERT_EQ(groups.count("once"), 1u);
    auto once = groups.at("once");
    EXPECT_EQ(once->displayCount(), 1);
    ASSERT_EQ(once->helps().size(), 2u);  // the missing card is skipped, order kept
    EXPECT_EQ(once->helps()[1]->identifier(), "b");
    EXPECT_EQ(groups.at("wrapped")->displayCount(), -1);  // 32 bits, widened with the sign
    EXPECT_EQ(HelpGroup::iPhoneHelpGroups().at("thrice")->helps().front()->identifier(), "b");
    EXPECT_EQ(HelpGroup::iPhoneHelpGroups().at("once")->helps().size(), 2u);  // "default" stands in
    // Cards are shared by the groups that list them.
    EXPECT_EQ(groups.at("thrice")->helps()[0], once->helps()[0]);
    // Only web addresses are kept for links.
    EXPECT_EQ(once->helps()[0]->link()->URL, "https://example.org/a");
    EXPECT_FALSE(once->helps()[1]->link()->URL);
    EXPECT_TRUE(once->helps()[1]->isDark());

    auto plain = HelpBubble::bubbleWithIdentifier("plain");
    auto other = HelpBubble::bubbleWithIdentifier("other");
    EXPECT_EQ(plain->displayCount(), 2);
    EXPECT_EQ(other->displayCount(), HelpBubble::defaultDisplayCount());
    EXPECT_TRUE(other->isIPhone());
    EXPECT_FALSE(other->groupIdentifier());
    EXPECT_EQ(HelpBubble::bubbleWithIdentifier("context")->groupIdentifier(), "once");

    // A card with a preference shows its disabled picture's name while it is off.
    auto p = Help::allHelps().at("p");
    p->preference()->setValue(Value(true));
    EXPECT_EQ(p->assetName(), "on");
    p->preference()->setValue(Value(false));
    EXPECT_TRUE(p->isDisabled());
    EXPECT_EQ(p->assetName(), "off");
}

TEST_F(HelpModelTest, AMissingOrDamagedListGivesNoHelp) {
    std::ofstream(root / "Help.plist") << "<plist><dict><key>helps</key>";
    reload();
    EXPECT_TRUE(Help::allHelps().empty());
    EXPECT_TRUE(HelpGroup::currentHelpGroups().empty());
    EXPECT_FALSE(ViewControllerUtils::presentHelpGroupIfNeededWithIdentifier(*receiver, "once"));
}

// Help groups: whether the cards show, from the stored count and the way they are asked for.
TEST_F(HelpModelTest, HelpGroupsShowWhileTheirCounterIsBelowTheLimit) {
    struct Case {
        const char* group;
        std::int64_t stored;  // -1: no record yet
        bool onRequest;
        bool shown;
    };
    const Case cases[] = {
        {"once", -1, false, true},
        {"once", 1, false, false},
        {"once", 1, true, true},
        {"thrice", 2, false, true},
        {"thrice", 3, false, false},
        {"never", -1, false, false},
        {"never", 0, true, true},
        {"wrapped", -1, false, false},  // a limit of −1 never shows on its own
        {"unknown", -1, false, false},
        {"unknown", -1, true, false},  // no group, nothing to show
        {"empty", -1, true, false},    // a group without cards is not shown (nor counted)
        {"once", DisplayInfo::kDisabledCount, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.group) + " stored " + std::to_string(c.stored) + (c.onRequest ? " asked" : " auto"));
        auto info = HelpGroupInfo::infoWithIdentifier(c.group);
        info->setDisplayCount(c.stored < 0 ? 0 : c.stored);
        const auto before = info->displayCount();
        bool shown = false;
        if (c.onRequest) {
            ViewControllerUtils::presentHelpGroupWithIdentifier(*receiver, c.group);
            shown = receiver->presentedViewController() != nullptr;
        } else {
            shown = ViewControllerUtils::presentHelpGroupIfNeededWithIdentifier(*receiver, c.group);
            EXPECT_EQ(shown, receiver->presentedViewController() != nullptr);
        }
        EXPECT_EQ(shown, c.shown);
        const bool counts = c.shown && before != DisplayInfo::kDisabledCount;
        EXPECT_EQ(HelpGroupInfo::infoWithIdentifier(c.group)->displayCount(), counts ? before + 1 : before);
        if (shown) EXPECT_TRUE(std::dynamic_pointer_cast<HelpGroupViewController>(receiver->presentedViewController()));
        closeEverything();
    }
}

// Help bubbles: one per run, contextual ones apart, a tap ends one for good.
TEST_F(HelpModelTest, BubblesShowOncePerRunAndATapEndsThemForGood) {
    auto present = [&](const char* id) {
        return ViewControllerUtils::presentHelpBubbleIfNeededWithIdentifier(*receiver, id, nullptr);
    };
    EXPECT_TRUE(present("plain"));
    EXPECT_FALSE(present("other"));  // one bubble on screen at a time
    closeEverything();
    EXPECT_FALSE(present("other"));  // a bubble showed in this run: the others wait
    EXPECT_TRUE(present("context"));  // one answering the user's action does not
    closeEverything();
    HelpBubble::resetPreventsDisplay();  // the user went to the library and back
    EXPECT_FALSE(present("plain"));  // itself: once per run
    EXPECT_TRUE(present("other"));
    auto bubble = std::dynamic_pointer_cast<HelpBubbleViewController>(
        ViewControllerUtils::bubbleChildPresenter(*receiver)->childViewController());
    ASSERT_TRUE(bubble);
    // A card: its text in the rounded content, which clips it, over a shadow of its own.
    auto card = std::dynamic_pointer_cast<CardView>(bubble->view());
    ASSERT_TRUE(card);
    ASSERT_TRUE(card->contentView());
    ASSERT_TRUE(card->shadowView());
    EXPECT_EQ(card->subviews().front(), card->shadowView());
    EXPECT_TRUE(card->contentView()->clipsToBounds());
    EXPECT_FALSE(card->clipsToBounds());
    EXPECT_DOUBLE_EQ(card->cornerRadius(), 10);
    EXPECT_GT(card->shadowView()->layer()->shadowOpacity(), 0);
    EXPECT_FALSE(card->contentView()->subviews().empty());
    bubble->tap();
    platform::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(ViewControllerUtils::presentedHelpBubbleIdentifier(*receiver));
    EXPECT_TRUE(HelpBubbleInfo::infoWithIdentifier("other")->isDisabled());

    // A new run: the stored counters decide (plain: 1 of 2; other: switched off).
    CoreDataManager::sharedManager().saveContextWithError();
    reload();
    EXPECT_FALSE(present("other"));
    EXPECT_TRUE(present("plain"));
    EXPECT_EQ(HelpBubbleInfo::infoWithIdentifier("plain")->displayCount(), 2);
    closeEverything();
    reload();
    EXPECT_FALSE(present("plain"));  // its limit of two is reached
}

TEST_F(HelpModelTest, TheCardsScreenPagesAndOpensWhereTheUserLeftIt) {
    ViewControllerUtils::presentHelpGroupWithIdentifier(*receiver, "once");
    auto cards = std::dynamic_pointer_cast<HelpGroupViewController>(receiver->presentedViewController());
    ASSERT_TRUE(cards);
    EXPECT_EQ(cards->currentPage(), 0);
    cards->showPage(1);
    cards->showPage(2);  // past the last card: stays
    EXPECT_EQ(cards->currentPage(), 1);
    EXPECT_EQ(HelpGroupInfo::infoWithIdentifier("once")->helpIdentifier(), "b");
    closeEverything();
    ViewControllerUtils::presentHelpGroupWithIdentifier(*receiver, "once");
    cards = std::dynamic_pointer_cast<HelpGroupViewController>(receiver->presentedViewController());
    ASSERT_TRUE(cards);
    EXPECT_EQ(cards->currentPage(), 1);
}

// The cards come in from the right edge and leave by the left one, as a page turned;
// their online help button opens the help pages for this kind of device.
TEST_F(HelpModelTest, TheCardsSlideInFromTheRightOutToTheLeftAndOpenTheOnlineHelp) {
    std::vector<std::string> opened;
    auto previousOpener = HelpGroupViewController::urlOpener();
    HelpGroupViewController::urlOpener() = [&](const std::string& url) { opened.push_back(url); };
    auto& clock = platform::FrameClock::shared();
    ViewControllerUtils::presentHelpGroupWithIdentifier(*receiver, "once");
    auto cards = std::dynamic_pointer_cast<HelpGroupViewController>(receiver->presentedViewController());
    ASSERT_TRUE(cards);
    auto x = [&] { return cards->view()->layer()->presentation<platform::Point>("position").x; };
    clock.advanceFrames(1);
    const double centre = 512;  // the screen covers the 1024-point window
    EXPECT_GT(x(), centre + 800);  // starts a window's width to the right
    clock.advance(0.25);
    EXPECT_GT(x(), centre);
    EXPECT_LT(x(), centre + 1024);
    clock.advance(0.5);
    EXPECT_NEAR(x(), centre, 1e-6);

    ASSERT_TRUE(cards->onlineHelpButton());
    cards->onlineHelpButton()->sendActionsForControlEvents(platform::ControlEventTouchUpInside);
    EXPECT_EQ(opened, std::vector<std::string>{HelpGroupViewController::onlineHelpAddress()});
    EXPECT_EQ(HelpGroupViewController::onlineHelpAddress(), "https://lumigra.org/help");  // the tablet's page here

    receiver->dismissViewControllerAnimated(true);
    clock.advance(0.25);
    EXPECT_LT(x(), centre);
    EXPECT_GT(x(), centre - 1024);
    clock.advance(0.5);
    platform::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(receiver->presentedViewController());
    HelpGroupViewController::urlOpener() = previousOpener;
}

}  // namespace
