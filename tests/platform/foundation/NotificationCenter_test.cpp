/*
 * Checks two ways of telling others about a change: posts by name and sender through a centre, and
 * observers attached to a single value. In both, registering returns a handle that keeps the
 * observer alive, and dropping or resetting the handle ends delivery. The tests record each call
 * in a log or a counter, so order and number are checked together.
 */
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Observable.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using namespace lumigra::platform;

TEST(NotificationCenter, DeliversByNameAndSenderInRegistrationOrder) {
    NotificationCenter center;
    int senderA = 0, senderB = 0;
    std::vector<std::string> log;
    // A null sender matches any sender, so this one hears both posts of "Changed", while the next
    // hears only the one from senderA.
    auto any = center.addObserver("Changed", nullptr, [&](const Notification& n) { log.push_back("any:" + *n.info<std::string>("k")); });
    auto onlyA = center.addObserver("Changed", &senderA, [&](const Notification&) { log.push_back("A"); });
    auto everything = center.addObserver("", nullptr, [&](const Notification& n) { log.push_back("all:" + n.name); });

    center.post("Changed", &senderB, {{"k", std::string("b")}});
    center.post("Changed", &senderA, {{"k", std::string("a")}});
    center.post("Other", &senderA);
    EXPECT_EQ(log, (std::vector<std::string>{"any:b", "all:Changed", "any:a", "A", "all:Changed", "all:Other"}));
}

TEST(NotificationCenter, RemovalStopsDeliveryEvenDuringAPost) {
    NotificationCenter center;
    int calls = 0;
    // Declared before the first observer so that its callback can refer to it; the handle is
    // filled in afterwards.
    NotificationObserver second;
    auto first = center.addObserver("N", nullptr, [&](const Notification&) { ++calls; second.remove(); });
    // Each observer adds a different amount, 1, 10, 100 or 1000, so a wrong total shows which one
    // was called.
    second = center.addObserver("N", nullptr, [&](const Notification&) { calls += 100; });
    center.post("N");
    EXPECT_EQ(calls, 1);  // the second observer was removed by the first before its turn
    {
        auto scoped = center.addObserver("N", nullptr, [&](const Notification&) { calls += 10; });
    }
    center.post("N");
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(center.observerCount(), 1u);
    int sender = 0;
    auto bySender = center.addObserver("N", &sender, [&](const Notification&) { calls += 1000; });
    center.removeObserversForObject(&sender);
    center.post("N", &sender);
    EXPECT_EQ(calls, 3);
}

TEST(NotificationCenter, PostsFromManyThreadsReachTheObserver) {
    NotificationCenter center;
    // Atomic because posts from the four threads may overlap: 4 × 250 must give exactly 1000, with
    // no increment lost.
    std::atomic<int> calls{0};
    auto o = center.addObserver("N", nullptr, [&](const Notification&) { ++calls; });
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] { for (int i = 0; i < 250; ++i) center.post("N"); });
    for (auto& t : threads) t.join();
    EXPECT_EQ(calls.load(), 1000);
}

TEST(Observable, OptionsChooseWhatTheCallbackReceives) {
    Observable<int> value(1);
    std::vector<std::string> log;
    auto describe = [&](const char* tag) {
        // The tag is copied, since the parameter is gone once describe returns, while the log is
        // shared by reference.
        return [&, tag](const Change<int>& c) {
            std::string s = tag;
            if (c.isInitial) s += " initial";
            if (c.isPrior) s += " prior";
            if (c.oldValue) s += " old=" + std::to_string(*c.oldValue);
            if (c.newValue) s += " new=" + std::to_string(*c.newValue);
            log.push_back(s);
        };
    };
    // The initial call is made while observing starts, before plain is registered, and so it comes
    // first in the log. Each set then calls this observer twice, before and after the change.
    auto all = value.observe(ObserveNew | ObserveOld | ObserveInitial | ObservePrior, describe("all"));
    auto plain = value.observe(0, describe("plain"));
    value.set(2);
    value.set(2);  // an equal value still notifies
    EXPECT_EQ(log, (std::vector<std::string>{"all initial new=1", "all prior old=1", "all old=1 new=2", "plain",
                                             "all prior old=2", "all old=2 new=2", "plain"}));
    all.reset();
    plain.reset();
    log.clear();
    value.set(3);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(value.get(), 3);
    EXPECT_EQ(value.observerCount(), 0u);
}
