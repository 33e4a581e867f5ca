// Clock: where the frame loop reads the time. RealClock follows the machine's steady clock and
// sleeps; VirtualClock moves only when the loop moves it, so headless runs repeat exactly.
#pragma once

#include <chrono>

namespace engine {

class Clock {
  public:
    virtual ~Clock() = default;
    /// Seconds since the clock began.
    virtual double Now() const = 0;
    /// Returns once Now() has reached `until`: a real clock sleeps, a virtual clock jumps there.
    virtual void WaitUntil(double until) = 0;
    /// A virtual clock makes every frame last exactly the target frame time, whatever the work took.
    virtual bool IsVirtual() const = 0;
};

/// The machine's monotonic clock (never the calendar clock).
class RealClock final : public Clock {
  public:
    RealClock();
    double Now() const override;
    void WaitUntil(double until) override;
    bool IsVirtual() const override { return false; }

  private:
    std::chrono::steady_clock::time_point origin;
};

/// Time that passes only when told: the frame loop moves it by one frame time per frame.
class VirtualClock final : public Clock {
  public:
    explicit VirtualClock(double start = 0.0) : now(start) {}
    double Now() const override { return now; }
    void WaitUntil(double until) override {
        if (until > now) now = until;
    }
    bool IsVirtual() const override { return true; }
    void Advance(double seconds) {
        if (seconds > 0.0) now += seconds;
    }

  private:
    double now;
};

}  // namespace engine
