#pragma once

// The frames of a scrolling benchmark: each frame's time on the clock and on the main
// thread's processor, summed up as the counters every scroll benchmark reports (the mean,
// the longest frame, how many went over the 8 ms budget). A frame long on the clock but
// short on the processor waited: for a processor (a busy machine, or our own threads
// taking the processors) or blocked (on another thread, a lock, the disk); the kernel's
// scheduler statistics tell the two apart.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sys/resource.h>

namespace lumigra::bench {

class FrameTimes {
public:
    // A frame over the budget counts as late: 8 ms for scrolling at 120 Hz, 16.7 ms for
    // an animation held at 60 frames per second.
    explicit FrameTimes(double budgetMs = 8) : budgetMs_(budgetMs) {}

    void begin() {
        start_ = Clock::now();
        cpuStart_ = threadMs();
        queuedStart_ = queuedMs();
        faultsStart_ = pageFaults();
    }
    // Ends the frame; `parts` says where it went when it ran over (LUMIGRA_BENCH_VERBOSE).
    void end(const char* parts = "") {
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start_).count();
        const double cpu = threadMs() - cpuStart_;
        const double queued = queuedMs() - queuedStart_;
        const double blocked = std::max(0.0, ms - cpu - queued);
        const long faults = pageFaults() - faultsStart_;
        totalFaults_ += faults;
        longestFaults_ = std::max(longestFaults_, faults);
        totalQueued_ += queued;
        totalBlocked_ += blocked;
        longestQueued_ = std::max(longestQueued_, queued);
        longestBlocked_ = std::max(longestBlocked_, blocked);
        total_ += ms;
        totalCpu_ += cpu;
        longest_ = std::max(longest_, ms);
        longestCpu_ = std::max(longestCpu_, cpu);
        if (ms > budgetMs_) {
            ++over_;
            if (std::getenv("LUMIGRA_BENCH_VERBOSE"))
                std::fprintf(stderr, "frame %ld: %.1f ms, %.1f ms on the processor, %.1f waiting for one, %.1f blocked, %ld page faults %s\n",
                             frames_, ms, cpu, queued, blocked, faults, parts);
        }
        ++frames_;
    }
    void report(benchmark::State& state) const {
        const double n = frames_ ? double(frames_) : 1;
        state.counters["frame_ms"] = total_ / n;
        state.counters["frame_cpu_ms"] = totalCpu_ / n;
        state.counters["longest_frame_ms"] = longest_;
        state.counters["longest_frame_cpu_ms"] = longestCpu_;
        char over[40];
        std::snprintf(over, sizeof over, "frames_over_%gms", budgetMs_);
        state.counters[over] = double(over_);
        state.counters["frame_queued_ms"] = totalQueued_ / n;
        state.counters["frame_blocked_ms"] = totalBlocked_ / n;
        state.counters["longest_queued_ms"] = longestQueued_;
        state.counters["longest_blocked_ms"] = longestBlocked_;
        state.counters["frame_page_faults"] = double(totalFaults_) / n;
        state.counters["most_page_faults"] = double(longestFaults_);
    }

    // The main thread's own processor time in milliseconds.
    static double threadMs() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) * 1000 + double(t.tv_nsec) / 1e6;
    }

    // How long the main thread has waited, ready to run, for a processor (0 where the
    // kernel keeps no scheduler statistics).
    static double queuedMs() {
        std::FILE* file = std::fopen("/proc/thread-self/schedstat", "r");
        if (!file) return 0;
        unsigned long long running = 0, waiting = 0;
        const int read = std::fscanf(file, "%llu %llu", &running, &waiting);
        std::fclose(file);
        return read == 2 ? double(waiting) / 1e6 : 0;
    }

    // The main thread's page faults so far: a frame that touches memory for the first time
    // (a buffer allocated afresh) pays the kernel for every 4 KB page of it.
    static long pageFaults() {
        rusage usage{};
        getrusage(RUSAGE_THREAD, &usage);
        return usage.ru_minflt + usage.ru_majflt;
    }

private:
    using Clock = std::chrono::steady_clock;
    double budgetMs_;
    Clock::time_point start_;
    double cpuStart_ = 0, total_ = 0, totalCpu_ = 0, longest_ = 0, longestCpu_ = 0;
    double queuedStart_ = 0, totalQueued_ = 0, totalBlocked_ = 0, longestQueued_ = 0, longestBlocked_ = 0;
    long frames_ = 0, over_ = 0, faultsStart_ = 0, totalFaults_ = 0, longestFaults_ = 0;
};

}  // namespace lumigra::bench
