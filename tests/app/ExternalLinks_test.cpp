// Links handed to the desktop's opener: the address is the opener's one argument, and an
// opener that is missing or fails is told to the user with the address, never taken
// for success.

#include "app/info/ExternalLinks.h"
#include "platform/pasteboard/Pasteboard.h"
#include "platform/view/alerts/AlertController.h"
#include "platform/view/controllers/ViewController.h"
#include "platform/view/core/Window.h"
#include "support/AppTest.h"
#include "tests/common/ExternalTool.h"
#include "tests/common/MainLoop.h"
#include "tests/common/QtApplication.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace lumigra {
namespace {

namespace fs = std::filesystem;

class ExternalLinksTest : public testing::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        testing::ensureQtApplication();
        savedProgram_ = ExternalLinks::openerProgram();
        savedReporter_ = ExternalLinks::failureReporter();
        ExternalLinks::failureReporter() = [this](const std::string& url, const std::string& reason) {
            reports.push_back({url, reason});
        };
    }
    void TearDown() override {
        if (window) window->setRootViewController(nullptr);
        window.reset();
        ExternalLinks::openerProgram() = savedProgram_;
        ExternalLinks::failureReporter() = savedReporter_;
        AppTest::TearDown();
    }
    // A fake opener that writes how many arguments it got and the first, then exits with
    // the status given.
    fs::path fakeOpener(int status) {
        const fs::path script = folder.path() / ("opener-" + std::to_string(status));
        {
            std::ofstream out(script);
            out << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > " << testing::shellQuoted(received().string() + ".part")
                << "\nmv " << testing::shellQuoted(received().string() + ".part") << " " << testing::shellQuoted(received().string())
                << "\nexit " << status << "\n";
        }
        fs::permissions(script, fs::perms::owner_all);
        return script;
    }
    fs::path received() const { return folder.path() / "received"; }
    // What the opener got, once it has run.
    std::vector<std::string> waitForArguments() {
        for (int i = 0; i < 1000 && !fs::exists(received()); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(received());
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    // Lets a report that is on its way arrive.
    void pumpFor(double seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        testing::pumpMainLoopUntil([&] { return std::chrono::steady_clock::now() > end; });
    }

    struct Report {
        std::string url, reason;
    };
    std::vector<Report> reports;
    std::shared_ptr<platform::Window> window;
    std::string savedProgram_;
    std::function<void(const std::string&, const std::string&)> savedReporter_;
};

constexpr const char* kAddress = "https://lumigra.app/survey?from=sidebar&x='a';b";

// The address reaches the opener whole, as one argument; a failing opener is reported
// with the address and its status once it has exited, a succeeding one is not.
TEST_F(ExternalLinksTest, AnOpenerThatFailsIsReportedWithTheAddress) {
    const struct {
        int status;
        bool reported;
    } cases[] = {{1, true}, {3, true}, {0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        reports.clear();
        fs::remove(received());
        ExternalLinks::openerProgram() = fakeOpener(c.status).string();
        EXPECT_TRUE(ExternalLinks::open(std::string(kAddress))) << "the opener started";
        EXPECT_TRUE(reports.empty()) << "nothing is known before it exits";
        EXPECT_EQ(waitForArguments(), (std::vector<std::string>{"1", kAddress}));
        if (c.reported) {
            ASSERT_TRUE(testing::pumpMainLoopUntil([&] { return !reports.empty(); }));
            EXPECT_EQ(reports.front().url, kAddress);
            EXPECT_NE(reports.front().reason.find("status " + std::to_string(c.status)), std::string::npos) << reports.front().reason;
        } else {
            pumpFor(0.3);
        }
        EXPECT_EQ(reports.size(), c.reported ? 1u : 0u);
    }
}

// With no opener on the machine, nothing is handed over and the user is told at once.
TEST_F(ExternalLinksTest, AMissingOpenerIsReportedAtOnce) {
    ExternalLinks::openerProgram() = (folder.path() / "no-such-opener").string();
    EXPECT_FALSE(ExternalLinks::open(std::string(kAddress)));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports.front().url, kAddress);
    EXPECT_EQ(reports.front().reason, "no program to open links is installed");
    ExternalLinks::openerProgram() = "lumigra-opener-that-is-not-in-the-path";
    EXPECT_FALSE(ExternalLinks::open(std::string(kAddress)));
    EXPECT_EQ(reports.size(), 2u);
}

// The report is an alert over the screen in front, naming the address, whose Copy Address
// puts the address on the pasteboard.
TEST_F(ExternalLinksTest, TheReportIsAnAlertThatCopiesTheAddress) {
    ExternalLinks::failureReporter() = savedReporter_;
    window = platform::Window::create({0, 0, 800, 600});
    auto root = platform::ViewController::make<platform::ViewController>();
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    ExternalLinks::openerProgram() = fakeOpener(1).string();
    ASSERT_TRUE(ExternalLinks::open(std::string(kAddress)));
    ASSERT_TRUE(testing::pumpMainLoopUntil([&] { return root->presentedViewController() != nullptr; }));
    auto alert = std::dynamic_pointer_cast<platform::AlertController>(root->presentedViewController());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->alertTitle.value_or(""), "The link could not be opened");
    EXPECT_NE(alert->message.value_or("").find(kAddress), std::string::npos) << alert->message.value_or("");
    ASSERT_EQ(alert->actions().size(), 2u);
    EXPECT_EQ(alert->actions()[0]->title, "Copy Address");
    alert->actions()[0]->handler(*alert->actions()[0]);
    EXPECT_EQ(platform::Pasteboard::generalPasteboard().string().toStdString(), kAddress);
}

}  // namespace
}  // namespace lumigra
