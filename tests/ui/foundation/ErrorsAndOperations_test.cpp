/*
 * Checks the table of predefined errors and the life of an asynchronous operation: where its
 * completion block runs, and what cancelling does before, during and after the work. Download
 * stands for work that ends on a thread of its own, or never ends when hang is set. Operations are
 * started by a queue or by hand, and their result reaches the block through the queue they were
 * created on. Tests that expect it on the main queue must therefore run the main loop while they
 * wait.
 */
#include "platform/foundation/Exception.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/RunLoop.h"
#include "ui/foundation/AsyncOperation.h"
#include "ui/foundation/Errors.h"
#include "ui/foundation/Localization.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace lumigra;
using platform::Error;
using platform::ErrorPtr;
using platform::OperationQueue;

TEST(Errors, TableOfErrorsAndCombinedErrors) {
    // The marks show which texts went through translation: "Unknown" becomes "«Unknown»", while
    // the fixed timeout text comes back bare.
    setLocalizedStringProvider([](const std::string& key) { return "«" + key + "»"; });
    EXPECT_TRUE(errors::unknownError()->is("LumigraErrorDomain", 0));
    EXPECT_EQ(errors::unknownError()->localizedDescription(), "«Unknown»");
    EXPECT_TRUE(errors::tooManyPatternsError()->is("LumigraErrorDomain", 2));
    EXPECT_TRUE(errors::cloudUnavailableError()->is("LumigraErrorDomain", 3));
    EXPECT_EQ(errors::timeoutError()->localizedDescription(), "Operation timed out");  // never translated
    EXPECT_TRUE(errors::timeoutError()->is(Error::kCocoaDomain, 3072));
    EXPECT_EQ(errors::operationCancelledError()->localizedDescription(), "«Operation cancelled»");
    // Same domain and code as the timeout error, so the two cannot be told apart by code.
    EXPECT_TRUE(errors::runningOperationError()->is(Error::kCocoaDomain, 3072));
    EXPECT_EQ(errors::localizedTitle(*errors::unknownError()), "«Error»");
    Error titled("D", 1, {{Error::kLocalizedTitleKey, "Export failed"}});
    EXPECT_EQ(errors::localizedTitle(titled), "Export failed");
    // The provider is global, so it is removed before other tests, and the unmarked text checked
    // below, can meet it.
    setLocalizedStringProvider(nullptr);

    EXPECT_EQ(errors::errorCausedByTooManyErrors({}), nullptr);
    auto one = Error::make("A", 1);
    // A single error is handed back as the same object, without a wrapper; only two or more are
    // combined.
    EXPECT_EQ(errors::errorCausedByTooManyErrors({one}), one);
    auto two = Error::make("B", 2), three = Error::make("C", 3);
    auto combined = errors::errorCausedByTooManyErrors({one, two, three});
    // This is also the domain and code of tooManyPatternsError, so the code alone does not
    // identify a combined error.
    EXPECT_TRUE(combined->is("LumigraErrorDomain", 2));
    EXPECT_EQ(combined->localizedDescription(), "Several errors occured");
    // The first error of the list becomes the underlying one, so the order passed in matters.
    EXPECT_EQ(combined->underlyingError(), one);
    EXPECT_EQ(combined->multipleUnderlyingErrors(), (std::vector<ErrorPtr>{one, two, three}));
}

namespace {
// Finishes from another thread, as a download would.
class Download : public AsyncOperation {
public:
    explicit Download(ErrorPtr outcome) : outcome_(std::move(outcome)) {}
    void perform() override {
        ++performed;
        // Returning without finishing leaves the operation executing until finishWithError or
        // cancel is called from outside.
        if (hang) return;
        // The captured self keeps the operation alive until the detached thread is done with it.
        std::thread([this, self = shared_from_this()] { finishWithError(outcome_); }).detach();
    }
    // Atomic because a queue may run perform on another thread than the one that reads the count.
    std::atomic<int> performed{0};
    // A plain bool, so it must be set before the operation is queued or started.
    bool hang = false;

private:
    ErrorPtr outcome_;
};
}  // namespace

TEST(AsyncOperation, DeliversItsErrorOnTheQueueThatCreatedIt) {
    // Created on the main thread: delivered on the main queue.
    std::optional<ErrorPtr> delivered;
    bool onMain = false;
    auto failure = Error::make("Net", 9);
    auto op = AsyncOperation::operationWithCompletionBlock<Download>(
        [&](ErrorPtr e) { delivered = e; onMain = OperationQueue::current() == OperationQueue::main().get(); }, failure);
    EXPECT_EQ(op->delegateQueue(), OperationQueue::main());
    auto queue = OperationQueue::make("downloads");
    queue->addOperation(op);
    // The optional tells "not delivered yet" from a delivered null error, which means success.
    ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return delivered.has_value(); }, 5));
    EXPECT_EQ(*delivered, failure);
    EXPECT_TRUE(onMain);
    EXPECT_FALSE(op->isExecuting());

    // Created inside an operation of a background queue: delivered on that queue.
    auto background = OperationQueue::make("background");
    std::atomic<OperationQueue*> deliveredOn{nullptr};
    std::shared_ptr<Download> inner;
    background->addOperation([&] {
        // Created in a block on the background queue but run on the downloads queue, so the check
        // below can tell the creating queue from the executing one.
        inner = AsyncOperation::operationWithCompletionBlock<Download>(
            [&](ErrorPtr) { deliveredOn = OperationQueue::current(); }, nullptr);
        queue->addOperation(inner);
    });
    // Polls for up to 500 × 5 ms, about 2.5 seconds. The main loop is not needed, as this delivery
    // does not go through the main queue.
    for (int i = 0; i < 500 && !deliveredOn; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(deliveredOn.load(), background.get());
}

TEST(AsyncOperation, CancellationBeforeStartAndAWorkThatNeverEnds) {
    std::atomic<int> calls{0};
    ErrorPtr received;
    auto op = AsyncOperation::operationWithCompletionBlock<Download>([&](ErrorPtr e) { ++calls; received = e; }, nullptr);
    op->cancel();
    EXPECT_TRUE(op->isFinished());
    op->cancel();  // no second delivery
    auto queue = OperationQueue::make();
    // The operation is already finished when it is queued; the queue must let it pass without
    // calling perform, so performed stays 0.
    queue->addOperation(op);
    queue->waitUntilAllOperationsAreFinished();
    platform::RunLoop::main().runUntil([&] { return calls > 0; }, 5);
    // Runs whatever is still waiting after the first delivery, so that a second one would be
    // counted.
    platform::RunLoop::main().runUntilIdle();
    EXPECT_EQ(calls.load(), 1);
    EXPECT_EQ(op->performed.load(), 0);
    EXPECT_TRUE(received->is(Error::kCocoaDomain, 3072));

    // A subclass that never finishes keeps its queue slot.
    auto serial = OperationQueue::make();
    serial->setMaxConcurrentOperationCount(1);
    auto stuck = std::make_shared<Download>(nullptr);
    stuck->hang = true;
    std::atomic<bool> next{false};
    serial->addOperation(stuck);
    serial->addOperation([&] { next = true; });
    // Gives the second operation time to start if the limit of one did not hold it back.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(stuck->isExecuting());
    EXPECT_FALSE(next.load());
    stuck->cancel();  // cancelling an executing operation finishes it at once
    serial->waitUntilAllOperationsAreFinished();
    EXPECT_TRUE(next.load());

    struct Bare : AsyncOperation {};
    // Bare does not override perform, and the base version throws.
    EXPECT_THROW(Bare().perform(), platform::Exception);
}

TEST(AsyncOperation, WorkEndingAfterACancelNeitherReportsSuccessNorFinishesAgain) {
    std::atomic<int> calls{0};
    ErrorPtr received;
    auto op = AsyncOperation::operationWithCompletionBlock<Download>([&](ErrorPtr e) { ++calls; received = e; }, nullptr);
    op->hang = true;  // the work reports later, by hand
    // Started by hand on this thread: perform returns at once because of hang, and the operation
    // stays executing.
    op->start();
    int finishedNotes = 0;
    // Each matching note adds 1. The cancel and the two late ends would make three if all of them
    // finished the operation.
    op->addStateObserver([&](const std::string& key) { finishedNotes += key == "isFinished"; });
    op->cancel();
    op->finishWithError(nullptr);                 // the work's late success
    op->finishWithError(Error::make("Net", 1));  // and a stray second end
    platform::RunLoop::main().runUntil([&] { return calls > 0; }, 5);
    platform::RunLoop::main().runUntilIdle();
    EXPECT_EQ(calls.load(), 1);
    EXPECT_EQ(finishedNotes, 1);
    ASSERT_TRUE(received);
    EXPECT_TRUE(received->is(Error::kCocoaDomain, 3072));
    // The operation keeps the cancellation as its error; neither the late success nor the "Net"
    // error replaces it.
    EXPECT_TRUE(op->error()->is(Error::kCocoaDomain, 3072));
}
