// A second launch hands its drawing to the running program.

#include "main/SingleInstance.h"

#include "common/QtApplication.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <unistd.h>

namespace lumigra {
namespace {

TEST(SingleInstanceTest, ASecondLaunchHandsItsPathToTheRunningOne) {
    testing::ensureQtApplication();
    const std::string name = "lumigra-test-" + std::to_string(getpid());
    SingleInstance second(name);
    // Nobody runs yet: the launch keeps going itself.
    EXPECT_FALSE(second.handOver("/tmp/a.lmz", 200));

    SingleInstance running(name);
    std::vector<std::string> received;
    ASSERT_TRUE(running.listen([&](const std::string& message) { received.push_back(message); }));
    // The hand-over blocks; the listener answers on this thread's event loop, so the
    // second launch runs from a timer while the loop turns.
    bool handed = false;
    QMetaObject::invokeMethod(qApp, [&] { handed = second.handOver("/tmp/a.lmz") && second.handOver(""); },
                              Qt::QueuedConnection);
    QElapsedTimer timer;
    timer.start();
    while (received.size() < 2 && timer.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_TRUE(handed);
    EXPECT_EQ(received, (std::vector<std::string>{"/tmp/a.lmz", ""}));
}

}  // namespace
}  // namespace lumigra
