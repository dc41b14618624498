#include "engine/stream.h"

#include <algorithm>

#include "calendar/index.h"
#include "engine/segments.h"

namespace marvek {
namespace {

constexpr Duration kFirstPiece{2 * kSecondsPerDay, 0};
// Pieces stop growing here, so a long search holds at most this much of its range at once.
constexpr Duration kLongestPiece{1024 * kSecondsPerDay, 0};

void append_clipped(const Window& window, const Window& range, std::vector<Window>& out) {
  if (const auto clipped = intersect(window, range)) out.push_back(*clipped);
}

// The occurrences of the rules from the day before the range's first date through its last,
// clipped to the range; each rule steps a week at a time from its first weekday.
void append_occurrences(const std::vector<WeeklyRule>& rules, const Window& range,
                        std::vector<Window>& out) {
  if (rules.empty()) return;
  const Date start_date = instant_date(range.start);
  const Date first = has_previous_day(start_date) ? Date{start_date.days - 1} : start_date;
  const Date last = instant_date(range.end);
  const int64_t first_weekday = day_of_week(first);
  for (const WeeklyRule& rule : rules) {
    const int64_t offset = floor_mod(int64_t{rule.day} - first_weekday, 7);
    for (Date date{first.days + offset}; date <= last; date.days += 7) {
      const Window occurrence = rule_window(rule, date);
      const Instant start = max(occurrence.start, range.start);
      const Instant end = min(occurrence.end, range.end);
      if (start < end) out.push_back({start, end});
    }
  }
}

// append_piece of segments.h, inline on this hot path: extends the last segment when it ends where
// the piece starts with the same capacity, else appends the piece.
inline void add_piece(SegmentList& out, Instant start, Instant end, int32_t capacity) {
  if (!out.empty() && out.back().capacity == capacity && out.back().window.end == start) {
    out.back().window.end = end;
  } else {
    out.push_back({{start, end}, capacity});
  }
}

// Available time from the rules and the dated windows meeting the range, into scratch.available.
void gather_available(const Calendar& calendar, const CalendarIndex& index, const Window& range,
                      PieceScratch& scratch) {
  scratch.open.clear();
  append_occurrences(calendar.open_rules, range, scratch.open);
  for (const Window& window : index.open_windows_meeting(range)) {
    append_clipped(window, range, scratch.open);
  }
  scratch.open = normalize_windows(std::move(scratch.open));
  scratch.closed.clear();
  append_occurrences(calendar.break_rules, range, scratch.closed);
  for (const Window& window : index.closed_windows_meeting(range)) {
    append_clipped(window, range, scratch.closed);
  }
  scratch.closed = normalize_windows(std::move(scratch.closed));
  subtract_windows(scratch.open, scratch.closed, scratch.available);
}

// Calls visit(start, end, capacity) for the consecutive pieces of available time of constant
// capacity: the winning capacity piece where one holds, else the default.
template <class Visit>
void for_each_available_piece(const Calendar& calendar, const CalendarIndex& index,
                              const Window& range, const std::vector<Window>& available,
                              Visit visit) {
  const std::span<const CapacityPiece> pieces = index.capacity_pieces_meeting(range);
  size_t p = 0;
  for (const Window& window : available) {
    Instant x = window.start;
    while (x < window.end) {
      while (p < pieces.size() && pieces[p].window.end <= x) ++p;
      Instant y = window.end;
      int32_t capacity = calendar.default_capacity;
      if (p < pieces.size() && pieces[p].window.start <= x) {
        capacity = pieces[p].capacity;
        y = min(y, pieces[p].window.end);
      } else if (p < pieces.size()) {
        y = min(y, pieces[p].window.start);
      }
      visit(x, y, capacity);
      x = y;
    }
  }
}

// Inside available time the winning capacity piece decides, else the default; outside it the
// capacity is 0.
void compile_plain_piece(const Calendar& calendar, const Window& range, PieceScratch& scratch,
                         SegmentList& out) {
  const CalendarIndex& index = calendar_index(calendar);
  gather_available(calendar, index, range, scratch);
  Instant cursor = range.start;
  for_each_available_piece(calendar, index, range, scratch.available,
                           [&](Instant start, Instant end, int32_t capacity) {
                             if (cursor < start) add_piece(out, cursor, start, 0);
                             add_piece(out, start, end, capacity);
                             cursor = end;
                           });
  if (cursor < range.end) add_piece(out, cursor, range.end, 0);
}

}  // namespace

void compile_piece(const Calendar& calendar, const Window& range, PieceScratch& scratch,
                   SegmentList& out) {
  if (is_composite(calendar)) {
    out = compile_segments(calendar, range.start, range.end);
    return;
  }
  out.clear();
  compile_plain_piece(calendar, range, scratch, out);
}

namespace {

// A few leases are out at once at most (a stream per side of an instant); the pool keeps no more
// buffers than were ever out together.
std::vector<std::unique_ptr<StreamBuffers>>& buffer_pool() {
  thread_local std::vector<std::unique_ptr<StreamBuffers>> pool;
  return pool;
}

}  // namespace

BufferLease::BufferLease() {
  auto& pool = buffer_pool();
  if (pool.empty()) {
    buffers_ = std::make_unique<StreamBuffers>();
  } else {
    buffers_ = std::move(pool.back());
    pool.pop_back();
  }
}

BufferLease::~BufferLease() {
  buffers_->segments.clear();
  buffer_pool().push_back(std::move(buffers_));
}

Duration working_time_of(const Calendar& calendar, const Window& range, PieceScratch& scratch) {
  if (is_composite(calendar)) {
    return working_duration(compile_segments(calendar, range.start, range.end));
  }
  const CalendarIndex& index = calendar_index(calendar);
  gather_available(calendar, index, range, scratch);
  // Sums whole seconds and nanoseconds apart; pieces lie inside the range, so neither overflows
  // where the range's own length fits.
  int64_t seconds = 0;
  int64_t nanos = 0;
  for_each_available_piece(calendar, index, range, scratch.available,
                           [&](Instant start, Instant end, int32_t capacity) {
                             if (capacity <= 0) return;
                             seconds += end.seconds - start.seconds;
                             nanos += int64_t{end.nanos} - int64_t{start.nanos};
                           });
  return *make_duration(seconds, nanos);
}

SegmentStream::SegmentStream(const Calendar& calendar, Instant from, Instant to)
    : calendar_(calendar), compiled_to_(from), to_(to), piece_(kFirstPiece) {}

const Segment* SegmentStream::next() {
  SegmentList& segments = buffers_->segments;
  while (position_ == segments.size()) {
    if (!(compiled_to_ < to_)) return nullptr;
    const std::optional<Instant> stepped = checked_add(compiled_to_, piece_);
    const Instant piece_end = stepped ? min(*stepped, to_) : to_;
    compile_piece(calendar_, {compiled_to_, piece_end}, buffers_->scratch, segments);
    position_ = 0;
    compiled_to_ = piece_end;
    if (piece_ < kLongestPiece) piece_ = piece_ + piece_;
  }
  return &segments[position_++];
}

}  // namespace marvek
