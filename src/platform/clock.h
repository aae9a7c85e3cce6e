#pragma once
// The date and time of the run: local time, or the moment of SOURCE_DATE_EPOCH in UTC.

namespace vinta {

struct DateTime {
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual DateTime Now() = 0;
};

/// A clock that stands still at one moment: the runs of a project all show the project's.
class StoppedClock : public Clock {
 public:
  explicit StoppedClock(DateTime moment) : moment_(moment) {}
  DateTime Now() override { return moment_; }

 private:
  DateTime moment_;
};

class SystemClock : public Clock {
 public:
  DateTime Now() override;
};

}  // namespace vinta
