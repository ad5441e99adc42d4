#pragma once
// The clock of a run: the file headers show the date and time the run started. The
// core reads no clock of its own; the edge hands one in (the system's, or a fixed
// moment for tests and --now).

namespace polnex {

// A moment on the local 24-hour clock.
struct LocalTime {
  int year = 2000, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0;
};

// The time source of a run; tests and --now fix it.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual LocalTime Now() const = 0;
};

class SystemClock final : public Clock {
 public:
  LocalTime Now() const override;
};

class FixedClock final : public Clock {
 public:
  explicit FixedClock(LocalTime t) : t_(t) {}
  LocalTime Now() const override { return t_; }

 private:
  LocalTime t_;
};

}  // namespace polnex
