// Every test program prints where it crashed: a segmentation fault on a loaded CI
// machine is often seen once and never again, and CTest keeps only the output.

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>

#include <execinfo.h>
#include <unistd.h>

namespace {

void write(const char* text) { [[maybe_unused]] auto written = ::write(STDERR_FILENO, text, std::strlen(text)); }

void reportCrash(int signal) {
    write("\n*** crashed with signal ");
    // Not strsignal(): it translates, and allocates while doing so, which deadlocks when
    // the crash is the heap's own (an abort from malloc holds its lock).
    const char* description = sigdescr_np(signal);
    write(description ? description : "?");
    if (const auto* test = ::testing::UnitTest::GetInstance()->current_test_info()) {
        write(" in ");
        write(test->test_suite_name());
        write(".");
        write(test->name());
    }
    write(" (");
    write(gettid() == getpid() ? "main thread" : "another thread");
    write("); its stack:\n");
    void* frames[64];
    backtrace_symbols_fd(frames, backtrace(frames, 64), STDERR_FILENO);
    // The default action follows, so CTest still sees the signal.
    std::signal(signal, SIG_DFL);
    raise(signal);
}

const bool installed = [] {
    // Loads the unwinder now: the first backtrace() would otherwise allocate inside the handler.
    void* frame[1];
    backtrace(frame, 1);
    for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) std::signal(signal, reportCrash);
    return true;
}();

}  // namespace
