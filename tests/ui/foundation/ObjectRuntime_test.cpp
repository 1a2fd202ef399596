/*
 * Tests the exception for abstract methods, replaceable hooks, objects that switch between device
 * variants, and continuations that block a caller until they are resumed. Hooks are checked for
 * the order in which replacements wrap each other, variants for switching only when the display
 * has changed. The continuation tests cover a resume on the calling thread, on another thread,
 * with an error, and not at all, where a time-out ends the wait.
 */
#include "platform/foundation/Hook.h"
#include "platform/foundation/OperationQueue.h"
#include "ui/foundation/Continuation.h"
#include "ui/foundation/ObjectUtils.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace lumigra;
using platform::ErrorException;

TEST(ObjectRuntime, AbstractMethodExceptionNamesTheDeclaringClassAndMethod) {
    auto e = methodNotImplementedException("AsyncOperation", "perform");
    EXPECT_EQ(e.name(), "Method Not Implemented");
    EXPECT_EQ(e.reason(), "AsyncOperation is an abstract class and method 'perform' should be overriden.");
    EXPECT_TRUE(e.userInfo().empty());
    EXPECT_THROW(raiseMethodNotImplemented("A", "b"), platform::Exception);
}

TEST(ObjectRuntime, ReplacingAnInheritedHookLeavesTheParentsUntouched) {
    // A subclass starts with its parent's implementation and replaces its own copy.
    platform::Hook<std::string(int)> parent{[](int v) { return "parent " + std::to_string(v); }};
    // The child captures the parent by reference and forwards to it, so replacing the child's
    // implementation cannot alter what the parent returns.
    platform::Hook<std::string(int)> child{[&](int v) { return parent(v); }};
    child.replace([](const auto& previous, int v) { return "child then " + previous(v); });
    child.replaceOnce([](const auto& previous, int v) { return "once " + previous(v); });
    // Only the first replaceOnce takes effect, so "twice" never shows up. The replacements run
    // from the newest inwards, giving "once", then "child then", then the parent's text.
    child.replaceOnce([](const auto& previous, int v) { return "twice " + previous(v); });
    EXPECT_EQ(child(1), "once child then parent 1");
    EXPECT_EQ(parent(1), "parent 1");
}

namespace {
struct CellBehaviour {
    // The factories return unique_ptrs to derived cells that are used through this base, so
    // deleting one through the base needs a virtual destructor.
    virtual ~CellBehaviour() = default;
    virtual std::string layout() const = 0;
};
struct PhoneCell : CellBehaviour { std::string layout() const override { return "phone"; } };
struct TabletCell : CellBehaviour { std::string layout() const override { return "tablet"; } };
}  // namespace

TEST(ObjectRuntime, DeviceVariantFollowsTheDisplayAndAFixedOneNeverSwitches) {
    bool vertical = true;
    // The predicate reads the local flag by reference, so changing the flag alters what the next
    // changeIfNeeded sees.
    DeviceVariant<CellBehaviour> cell(
        "FolderIPhoneCell", [] { return std::make_unique<PhoneCell>(); },
        "FolderIPadCell", [] { return std::make_unique<TabletCell>(); }, [&] { return vertical; });
    EXPECT_EQ(cell.currentClass(), "FolderIPhoneCell");
    EXPECT_EQ(cell->layout(), "phone");
    vertical = false;
    EXPECT_TRUE(cell.changeIfNeeded());
    EXPECT_EQ(cell->layout(), "tablet");
    // The display has not changed since the last switch, so nothing is replaced and the result is
    // false.
    EXPECT_FALSE(cell.changeIfNeeded());

    // A fixed variant has one class and no predicate, so its vertical class name is empty and the
    // flag has no effect on it.
    auto fixed = DeviceVariant<CellBehaviour>::fixed("FolderIPadCell", [] { return std::make_unique<TabletCell>(); });
    EXPECT_TRUE(fixed.verticalClass().empty());
    vertical = true;
    EXPECT_FALSE(fixed.changeIfNeeded());
    EXPECT_EQ(fixed->layout(), "tablet");
}

TEST(Continuation, ValuesErrorsAndTimeOuts) {
    // Resumed at once on the calling thread: no blocking.
    EXPECT_TRUE(waitWithCheckedContinuation<bool>([](auto c) { c->resumeReturning(true); }));

    auto queue = platform::OperationQueue::make();
    // The thread's lambda copies the shared pointer, which keeps the continuation alive until the
    // detached thread has finished with it.
    int value = waitWithCheckedThrowingContinuation<int>(
        [](auto c) { std::thread([c] { c->resumeReturning(7); }).detach(); }, queue.get());
    EXPECT_EQ(value, 7);

    struct Case {
        const char* name;
        // One std::function type lets the generic lambdas below share a table.
        std::function<void(std::shared_ptr<CheckedThrowingContinuation<int>>)> block;
        const char* domain;
        long code;
    };
    // A null error still raises, as code 0 in LumigraErrorDomain. When nobody resumes, the
    // time-out raises its own error.
    const Case cases[] = {
        {"error", [](auto c) { c->resumeThrowing(platform::Error::make("D", 5)); }, "D", 5},
        {"nil error", [](auto c) { c->resumeThrowing(nullptr); }, "LumigraErrorDomain", 0},
        {"nobody resumes", [](auto) {}, "NSCocoaErrorDomain", 3072},
    };
    for (const auto& c : cases) {
        auto started = std::chrono::steady_clock::now();
        try {
            // The last argument is the time-out in seconds. Reaching the next line means that
            // nothing was thrown.
            waitWithCheckedThrowingContinuation<int>(c.block, nullptr, 0.2);
            ADD_FAILURE() << c.name << " did not raise";
        } catch (const ErrorException& e) {
            EXPECT_EQ(e.error()->domain(), c.domain) << c.name;
            EXPECT_EQ(e.error()->code(), c.code) << c.name;
        }
        // The bound is 10 ms under the 200 ms time-out, and there is no upper bound, so a late
        // wake-up on a busy machine does not fail.
        if (std::string(c.name) == "nobody resumes")
            EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(190));
    }

    // A resume before the wait lets it pass at once; a second resume replaces the value.
    auto continuation = CheckedThrowingContinuation<int>::make();
    continuation->resumeReturning(1);
    continuation->resumeReturning(2);
    EXPECT_EQ(continuation->wait(), 2);
    // Waiting does not use up the value, so a second wait returns it again.
    EXPECT_EQ(continuation->wait(), 2);
}
