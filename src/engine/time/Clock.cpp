/*
 * Measures seconds from the moment the clock was constructed and sleeps until a time on that same
 * scale.
 */
#include "engine/time/Clock.h"

#include <thread>

namespace engine {

RealClock::RealClock() : origin(std::chrono::steady_clock::now()) {}

double RealClock::Now() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - origin).count();
}

void RealClock::WaitUntil(double until) {
    const auto wake = origin + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                   std::chrono::duration<double>(until));
    // A time already past returns without sleeping.
    std::this_thread::sleep_until(wake);
}

}  // namespace engine
