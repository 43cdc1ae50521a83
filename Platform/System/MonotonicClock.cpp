/*
 * Answers readings from the installed source, or from the steady clock when there is none.
 */
#include "Platform/System/MonotonicClock.h"

#include <atomic>
#include <chrono>

namespace {

std::atomic<MonotonicClockSource> s_Source{nullptr};
std::atomic<uint64_t> s_SourceChanges{0};

double SteadyClockSeconds()
{
    using Clock = std::chrono::steady_clock;
    // Set once, on the first steady reading; readings from an installed source do not start it.
    static const Clock::time_point start = Clock::now();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

double MonotonicSecondsSinceStart()
{
    const MonotonicClockSource source = s_Source.load(std::memory_order_acquire);
    return source != nullptr ? source() : SteadyClockSeconds();
}

void SetMonotonicClockSource(MonotonicClockSource source)
{
    s_Source.store(source, std::memory_order_release);
    // Raised after the store, so a reader that sees the new count also sees the new source.
    s_SourceChanges.fetch_add(1, std::memory_order_acq_rel);
}

uint64_t MonotonicClockSourceChanges() { return s_SourceChanges.load(std::memory_order_acquire); }
