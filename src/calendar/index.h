// The derived index of a plain calendar: the same state as its lists, arranged so that a point
// question costs a few bisections whatever the lists' lengths, and a range question can skip
// the dated items outside its range.
//
// - Weekly rules by weekday: for each weekday, the time of day cut into pieces, each marked with
//   whether an open rule and whether a break rule holds there (an over-midnight rule holds from
//   its start to midnight on its day and from midnight to its end on the next weekday).
// - Dated open time: the open windows and the entries of kind Open, normalized (empty ones
//   dropped, overlapping and touching ones merged), sorted by start. Dated closed time likewise
//   from the closed windows and the entries of kind Closed.
// - Capacity pieces: where any capacity override or entry of kind Capacity holds, sorted disjoint
//   pieces carrying the capacity that wins there: the latest plain override in stored order, and
//   above every plain override the latest capacity entry. Neighbouring pieces that touch never
//   share a capacity.
// - For point questions, the three dated lists cut together into one table over the whole time
//   line: between consecutive boundaries of any of them, whether dated open time, dated closed
//   time and a capacity piece hold there, and its capacity; the boundaries' seconds in buckets
//   (base/search.h) find the piece of an instant in a few steps however many there are.
// Entry kinds above 2 take no part. The lists stay the calendar's truth: the index is derived
// from them, never shown, and answers exactly as walking them would.
//
// Example: Monday to Friday 09:00-17:00 with 10 000 holidays answers capacity_at with one
//          lookup in Monday's 3 rule pieces and one bisection of the merged holidays.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "base/search.h"
#include "calendar/calendar.h"

namespace marvek {

struct CapacityPiece {
  Window window;  // never empty
  int32_t capacity = 0;
};

class CalendarIndex {
 public:
  // From the lists of a plain calendar (components are not looked at).
  explicit CalendarIndex(const Calendar& calendar);

  // The capacity at t: 0 unless open (open rule, open window or open entry), 0 when closed
  // (break rule, closed window or closed entry), else the winning capacity or the default.
  int32_t capacity_at(Instant t) const;

  // Normalized dated open / closed time and the capacity pieces that overlap [range.start,
  // range.end), unclipped, in order.
  std::span<const Window> open_windows_meeting(const Window& range) const;
  std::span<const Window> closed_windows_meeting(const Window& range) const;
  std::span<const CapacityPiece> capacity_pieces_meeting(const Window& range) const;

 private:
  // The bits of a rule piece.
  static constexpr uint8_t kRuleOpen = 1;
  static constexpr uint8_t kRuleBreak = 2;
  // The bits of a dated piece.
  static constexpr uint8_t kDatedOpen = 1;
  static constexpr uint8_t kDatedClosed = 2;
  static constexpr uint8_t kDatedCapacity = 4;

  struct DatedPiece {
    int32_t capacity = 0;  // the winning capacity where kDatedCapacity is set
    uint8_t flags = 0;
  };

  uint8_t rule_bits(uint8_t weekday, TimeOfDay time) const;
  const DatedPiece& dated_at(Instant t) const;
  void cut_dated();

  int32_t default_capacity_ = 1;
  // Weekday w's pieces are rule_starts_[day_first_[w] .. day_first_[w + 1]): piece i runs from
  // rule_starts_[i] (nanoseconds since midnight; the first is 0) to the next start or midnight.
  std::array<uint32_t, 8> day_first_{};
  std::vector<int64_t> rule_starts_;
  std::vector<uint8_t> rule_bits_;
  std::vector<Window> open_;
  std::vector<Window> closed_;
  std::vector<CapacityPiece> capacity_;
  // Dated piece i runs from cuts_[i - 1] to cuts_[i] (unbounded before the first cut and after
  // the last); cut_seconds_ holds the cuts' seconds with their buckets.
  std::vector<Instant> cuts_;
  BucketedValues cut_seconds_;
  std::vector<DatedPiece> dated_;
};

// The index of a plain calendar, built on the first call after an edit and kept in the
// calendar's slot (calendar/derived_slot.h) until the next edit.
const CalendarIndex& build_calendar_index(const Calendar& calendar);
inline const CalendarIndex& calendar_index(const Calendar& calendar) {
  if (const CalendarIndex* ready = calendar.derived.point.get()) return *ready;
  return build_calendar_index(calendar);
}

// Builds the missing index of a plain calendar, or of every plain calendar inside a composite, so
// that copies taken afterwards share them.
void build_indexes(const Calendar& calendar);

}  // namespace marvek
