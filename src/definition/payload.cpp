/*
 * Turns value types into a byte string and back through two mirrored sets of functions: put and
 * put_field append to a PayloadWriter, while get, get_record and get_list pull from a
 * PayloadReader. write_payload emits the version and kind bytes, then calls put for the type;
 * read_payload checks those two bytes, lets get_kind run the matching get, and refuses leftover
 * bytes. No marker in the bytes says which field comes next, so a put and its get must handle the
 * same fields in the same order. The writer does no checking of its own; the reader stops with a
 * failure at the first field it refuses.
 */
#include "definition/payload.h"

#include <string>
#include <type_traits>
#include <utility>

#include "base/checked_math.h"
#include "base/failure.h"
#include "calendar/composite.h"
#include "definition/fields.h"
#include "time/unicode.h"

namespace marvek {

namespace {

// Kinds that hold a calendar take one of these first.
enum CalendarForm : uint8_t { kPlainCalendar = 0, kCompositeCalendar = 1 };

// Append-only buffer. Its methods pair with those of the same name in PayloadReader, so a change
// to one encoding must be made in both classes.
class PayloadWriter {
 public:
  // Moves the buffer out, so call it last: the writer's bytes are not to be relied on afterwards.
  std::string take() { return std::move(bytes_); }

  void byte(uint8_t value) { bytes_.push_back(static_cast<char>(value)); }

  // Emits seven bits at a time, lowest first; a set top bit says another byte follows. 300 becomes
  // 0xAC 0x02: the low seven bits 0x2C with the top bit set, then 300 >> 7 = 2.
  void varint(uint64_t value) {
    while (value >= 0x80) {
      byte(static_cast<uint8_t>(value | 0x80));
      value >>= 7;
    }
    byte(static_cast<uint8_t>(value));
  }

  // Zigzag: small magnitudes of either sign stay short.
  void signed_varint(int64_t value) {
    // The right shift gives all ones for a negative value and zero otherwise, so 0, -1, 1, -2 map
    // to 0, 1, 2, 3. The left shift is done unsigned because a signed one could overflow.
    varint((static_cast<uint64_t>(value) << 1) ^ static_cast<uint64_t>(value >> 63));
  }

  void count(size_t n) { varint(n); }
  void flag(bool value) { byte(value ? 1 : 0); }

  // The length counts bytes, not characters. The text is not checked here, but the reader refuses
  // anything that is not valid UTF-8.
  void text(std::string_view text) {
    count(text.size());
    bytes_.append(text);
  }

  void instant(Instant t) {
    signed_varint(t.seconds);
    varint(t.nanos);
  }
  void duration(Duration d) {
    signed_varint(d.seconds);
    varint(d.nanos);
  }
  // Seconds go out without zigzag, since a time of day is never negative; the reader accepts only
  // values below kSecondsPerDay.
  void time_of_day(TimeOfDay time) {
    varint(static_cast<uint64_t>(time.seconds));
    varint(time.nanos);
  }
  void window(const Window& w) {
    instant(w.start);
    instant(w.end);
  }

 private:
  std::string bytes_;
};

// A forward-only cursor over the payload. position_ never passes the end of bytes_, which the
// subtraction in count relies on. A failed read throws, and the reader is not meant to be used
// after that.
class PayloadReader {
 public:
  explicit PayloadReader(std::string_view bytes) : bytes_(bytes) {}

  size_t position() const { return position_; }
  bool at_end() const { return position_ == bytes_.size(); }

  // The offset counts from the start of the whole payload, so the version byte is byte 0 and the
  // kind byte is byte 1. Callers usually pass the start of the field at fault, not the place where
  // reading stopped.
  [[noreturn]] void damaged(size_t at) const {
    fail(FailureKind::value, "Payload is damaged at byte " + std::to_string(at) + ".");
  }
  [[noreturn]] void damaged() const { damaged(position_); }

  uint8_t byte() {
    // Every single-byte read passes this check, so a varint cut off by the end of input fails
    // here, at the end position.
    if (at_end()) damaged();
    return static_cast<uint8_t>(bytes_[position_++]);
  }

  // At most ten bytes; the tenth may only carry the top bit of a 64-bit value.
  uint64_t varint() {
    const size_t start = position_;
    uint64_t value = 0;
    for (int shift = 0; shift < 64; shift += 7) {
      const uint8_t next = byte();
      // Shift 63 is the tenth byte. Anything above 1 there would either push bits out of the 64
      // or, with its top bit set, ask for an eleventh byte.
      if (shift == 63 && next > 1) damaged(start);
      value |= static_cast<uint64_t>(next & 0x7F) << shift;
      if ((next & 0x80) == 0) return value;
    }
    damaged(start);
  }

  int64_t signed_varint() {
    const uint64_t value = varint();
    // Undoes the zigzag: the second operand is 0 for an even value and all ones for an odd one.
    // For 3 this is 1 ^ all ones, which is -2.
    return static_cast<int64_t>((value >> 1) ^ (~(value & 1) + 1));
  }

  int32_t i32() {
    const size_t start = position_;
    const int64_t value = signed_varint();
    // Must come before the cast, which would otherwise wrap an oversized value into a plausible
    // one.
    if (value < INT32_MIN || value > INT32_MAX) damaged(start);
    return static_cast<int32_t>(value);
  }

  bool flag() {
    const uint8_t value = byte();
    // Only 0 and 1 are accepted. byte has already moved on, hence the step back to name the flag
    // itself.
    if (value > 1) damaged(position_ - 1);
    return value == 1;
  }

  // A list length; every item takes at least one byte, so a count beyond the bytes left is damage
  // (and never reserves memory the input cannot fill).
  size_t count() {
    const size_t start = position_;
    const uint64_t n = varint();
    // Bytes left are measured after the count itself: a count of 5 with 4 bytes left is damage.
    // text relies on this bound too, as its items are single bytes.
    if (n > bytes_.size() - position_) damaged(start);
    return static_cast<size_t>(n);
  }

  std::string text() {
    const size_t start = position_;
    const size_t size = count();
    const std::string_view text = bytes_.substr(position_, size);
    // The loop has no step of its own because decode_utf8 advances i past each code point. Empty
    // text skips the loop and is accepted.
    for (size_t i = 0; i < text.size();) {
      if (decode_utf8(text, i) == kInvalidCodePoint) damaged(start);
    }
    position_ += size;
    // Returns a copy, so the result does not depend on the input buffer staying alive.
    return std::string(text);
  }

  Instant instant() {
    const size_t start = position_;
    // Braced initialization evaluates left to right, so the seconds are read before the
    // nanoseconds. Parentheses would not guarantee that order; the other braced reads in this
    // class depend on the same rule.
    const Instant t{signed_varint(), nanos()};
    if (!in_range(t)) damaged(start);
    return t;
  }

  Duration duration() {
    const size_t start = position_;
    const Duration d{signed_varint(), nanos()};
    if (!in_range(d)) damaged(start);
    return d;
  }

  TimeOfDay time_of_day() {
    const size_t start = position_;
    const uint64_t seconds = varint();
    if (seconds >= static_cast<uint64_t>(kSecondsPerDay)) damaged(start);
    return {static_cast<int32_t>(seconds), nanos()};
  }

  Window window() {
    const size_t start = position_;
    const Window w{instant(), instant()};
    // An empty window, whose end equals its start, passes; only a reversed one is damage.
    if (w.end < w.start) damaged(start);
    return w;
  }

  // Runs `read` and reports a value failure of the core (a refused edit or value) as damage at
  // `start`: any such failure means the bytes are not what a writer wrote.
  template <class Read>
  auto damage_if_refused(size_t start, Read read) -> decltype(read()) {
    try {
      return read();
    } catch (const Failure& failure) {
      // An internal failure is not about the input, so it goes up unchanged instead of being
      // blamed on the bytes.
      if (failure.kind() == FailureKind::internal) throw;
      damaged(start);
    }
  }

 private:
  // Shared by instant, duration and time_of_day, so a fraction of a full second or more is refused
  // in all three.
  uint32_t nanos() {
    const size_t start = position_;
    const uint64_t value = varint();
    if (value >= kNanosPerSecond) damaged(start);
    return static_cast<uint32_t>(value);
  }

  // A view, not a copy: the caller's buffer must outlive the reader.
  std::string_view bytes_;
  // Offset of the next unread byte.
  size_t position_ = 0;
};

// Writing, one overload per field type.

void put(PayloadWriter& out, const Window& w) {
  out.window(w);
}

void put(PayloadWriter& out, const WeeklyRule& rule) {
  out.byte(rule.day);
  out.time_of_day(rule.start);
  out.time_of_day(rule.end);
}

void put(PayloadWriter& out, const CapacityWindow& window) {
  out.window(window.window);
  out.signed_varint(window.capacity);
}

void put(PayloadWriter& out, const Entry& entry) {
  out.text(entry.id);
  out.byte(entry.kind);
  out.window(entry.window);
  out.signed_varint(entry.capacity);
}

// Declared ahead of put_field, which hands list members to it; its definition comes after the
// record writer that it may call for each item.
template <class T>
void put(PayloadWriter& out, const std::vector<T>& items);

// The definition records, field by field as definition/fields.h describes them.
void put_field(PayloadWriter& out, uint8_t value) {
  out.byte(value);
}
void put_field(PayloadWriter& out, int32_t value) {
  out.signed_varint(value);
}
void put_field(PayloadWriter& out, TimeOfDay value) {
  out.time_of_day(value);
}
void put_field(PayloadWriter& out, Instant value) {
  out.instant(value);
}
void put_field(PayloadWriter& out, const std::string& value) {
  out.text(value);
}
template <class T>
void put_field(PayloadWriter& out, const std::vector<T>& items) {
  put(out, items);
}

// Writes any record that has a field description. The type of each member picks the put_field
// overload, and the order of the description is the order of the bytes, so reordering fields there
// changes the format. get_record makes the same walk.
template <DescribedRecord Record>
void put(PayloadWriter& out, const Record& record) {
  for_each_field<Record>([&](const auto& field) { put_field(out, record.*field.member); });
}

template <class T>
void put(PayloadWriter& out, const std::vector<T>& items) {
  out.count(items.size());
  for (const T& item : items) put(out, item);
}

// Pre-order without recursion, so no nesting depth exhausts the stack: a composite writes its
// count, then its components in order.
void put(PayloadWriter& out, const Calendar& calendar) {
  // Holds pointers into the caller's calendar, so that calendar must stay unchanged until the loop
  // ends.
  std::vector<const Calendar*> pending{&calendar};
  while (!pending.empty()) {
    const Calendar* next = pending.back();
    pending.pop_back();
    if (!is_composite(*next)) {
      out.byte(kPlainCalendar);
      put(out, to_definition(*next));
      continue;
    }
    out.byte(kCompositeCalendar);
    out.count(next->components.size());
    // Pushed last to first, because the stack hands back the latest entry first. For a composite
    // of A and B, B is pushed, then A, so A and everything nested in it is written before B.
    for (size_t i = next->components.size(); i > 0; --i)
      pending.push_back(&next->components[i - 1]);
  }
}

void put(PayloadWriter& out, const PointQuery& query) {
  put(out, query.calendar);
  out.instant(query.instant);
}

void put(PayloadWriter& out, const RangeQuery& query) {
  put(out, query.calendar);
  out.instant(query.start);
  out.instant(query.end);
}

// Segments as the step from the previous boundary (the window start for the first) to their end,
// so a list is gap-free by construction and its boundaries cost a few bytes each.
void put_segments(PayloadWriter& out, const SegmentList& segments, Instant from) {
  out.count(segments.size());
  for (const Segment& segment : segments) {
    // Only the distance is stored, never the segment's own start. From a window start of 0 s,
    // segments ending at 3600 s and 7200 s write the steps 3600 and 3600. This holds only if each
    // segment starts where the one before it ended.
    out.duration(segment.window.end - from);
    out.signed_varint(segment.capacity);
    from = segment.window.end;
  }
}

// The window goes first because the reader needs its start to turn the segment steps back into
// instants.
void put(PayloadWriter& out, const Timeline& timeline) {
  out.window(timeline.window);
  put(out, timeline.calendar);
  put_segments(out, timeline.segments, timeline.window.start);
}

// A segment on its own has no previous boundary to count from, so both ends are written, unlike in
// put_segments.
void put(PayloadWriter& out, const Segment& segment) {
  out.window(segment.window);
  out.signed_varint(segment.capacity);
}

void put(PayloadWriter& out, const WindowMatch& match) {
  out.byte(match.kind);
  out.window(match.window);
  out.flag(match.capacity.has_value());
  if (match.capacity) out.signed_varint(*match.capacity);
}

// A missing value costs one zero byte. The reader has no counterpart function: its get bodies test
// in.flag() and read the value only when it is set.
template <class T, class Put>
void put_optional(PayloadWriter& out, const std::optional<T>& value, Put put_value) {
  out.flag(value.has_value());
  if (value) put_value(*value);
}

void put(PayloadWriter& out, const InstantAnalysis& analysis) {
  out.instant(analysis.instant);
  out.signed_varint(analysis.capacity);
  put_optional(out, analysis.current_window, [&](const Window& w) { out.window(w); });
  put_optional(out, analysis.previous_transition, [&](Instant t) { out.instant(t); });
  put_optional(out, analysis.next_transition, [&](Instant t) { out.instant(t); });
  put(out, analysis.matches);
}

void put(PayloadWriter& out, const RangeAnalysis& analysis) {
  out.window(analysis.window);
  put(out, analysis.segments);
}

// The duration could be worked out from the window, but it is written as well, and the reader
// requires the two to agree.
void put(PayloadWriter& out, const TraceStep& step) {
  out.window(step.window);
  out.duration(step.duration);
}

void put(PayloadWriter& out, const Trace& trace) {
  out.instant(trace.start);
  out.duration(trace.requested);
  out.instant(trace.result);
  put(out, trace.steps);
}

// Reading, one function per field type.

template <class T>
T get(PayloadReader& in);

// Declared ahead because get_list calls it for records, while a record's own list fields lead back
// to get_list.
template <DescribedRecord Record>
Record get_record(PayloadReader& in);

template <class T>
std::vector<T> get_list(PayloadReader& in) {
  const size_t n = in.count();
  std::vector<T> items;
  // count has limited n to the bytes left, so the size of the reservation is tied to the size of
  // the input.
  items.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    // Described records share the generic field walk; every other item type needs its own
    // specialization of get, which has no general body.
    if constexpr (DescribedRecord<T>) {
      items.push_back(get_record<T>(in));
    } else {
      items.push_back(get<T>(in));
    }
  }
  return items;
}

template <>
Window get<Window>(PayloadReader& in) {
  return in.window();
}

template <>
WeeklyRule get<WeeklyRule>(PayloadReader& in) {
  const size_t start = in.position();
  const uint8_t day = in.byte();
  const TimeOfDay from = in.time_of_day();
  const TimeOfDay to = in.time_of_day();
  // The day is not checked here: make_weekly_rule decides, and a refusal is reported at the first
  // byte of the rule.
  return in.damage_if_refused(start, [&] { return make_weekly_rule(day, from, to); });
}

template <>
CapacityWindow get<CapacityWindow>(PayloadReader& in) {
  const Window window = in.window();
  // Taken after the window, so a negative capacity is reported at its own bytes.
  const size_t start = in.position();
  const int32_t capacity = in.i32();
  if (capacity < 0) in.damaged(start);
  return {window, capacity};
}

template <>
Entry get<Entry>(PayloadReader& in) {
  const size_t start = in.position();
  Entry entry;
  entry.id = in.text();
  // Checked before the other fields are read, so a blank id is reported ahead of any later damage
  // in the same entry.
  if (is_blank(entry.id)) in.damaged(start);
  entry.kind = in.byte();
  entry.window = in.window();
  entry.capacity = in.i32();
  return entry;
}

void get_field(PayloadReader& in, uint8_t& value) {
  value = in.byte();
}
void get_field(PayloadReader& in, int32_t& value) {
  value = in.i32();
}
void get_field(PayloadReader& in, TimeOfDay& value) {
  value = in.time_of_day();
}
void get_field(PayloadReader& in, Instant& value) {
  value = in.instant();
}
void get_field(PayloadReader& in, std::string& value) {
  value = in.text();
}
// A list member is replaced as a whole, so whatever the record held by default is dropped.
template <class T>
void get_field(PayloadReader& in, std::vector<T>& items) {
  items = get_list<T>(in);
}

// The mirror of the record writer: the same field walk, with get_field chosen by each member's
// type. A new member type therefore needs both a put_field and a get_field overload.
template <DescribedRecord Record>
Record get_record(PayloadReader& in) {
  Record record;
  for_each_field<Record>([&](const auto& field) { get_field(in, record.*field.member); });
  return record;
}

template <>
Definition get<Definition>(PayloadReader& in) {
  return get_record<Definition>(in);
}

// A plain calendar is replayed through the editing paths, which check every item and keep any
// derived state in step; a composite takes its components (at least two) in order. The nesting
// is kept on an explicit stack, so no depth exhausts the call stack; each level costs at least
// two bytes of input.
template <>
Calendar get<Calendar>(PayloadReader& in) {
  // A composite whose components are still being read.
  struct FillingComposite {
    // At least 2, and always more than components.size() while the entry stays on the stack.
    size_t expected;
    std::vector<Calendar> components;
  };
  std::vector<FillingComposite> filling;
  // Each turn reads one form byte. A composite header only opens an entry and loops again for its
  // first component; a plain calendar is complete at once and goes on to the inner loop.
  for (;;) {
    const size_t start = in.position();
    const uint8_t form = in.byte();
    Calendar done;
    if (form == kPlainCalendar) {
      const Definition definition = get<Definition>(in);
      // The definition is read outside the wrapper, so damage inside it keeps its exact position.
      // Only a refusal by to_calendar is reported at the start of this calendar.
      done = in.damage_if_refused(start, [&] { return to_calendar(definition); });
    } else if (form == kCompositeCalendar) {
      const size_t n = in.count();
      if (n < 2) in.damaged(start);
      filling.push_back({n, {}});
      continue;
    } else {
      in.damaged(start);
    }
    // Hands the finished calendar to the innermost open composite. If that fills it, the composite
    // becomes the finished calendar and moves one level up. For ((C, D), B): C waits, D closes the
    // inner pair, which then waits in the outer one, and B closes the outer pair, leaving the
    // stack empty and the result ready.
    for (;;) {
      if (filling.empty()) return done;
      FillingComposite& top = filling.back();
      top.components.push_back(std::move(done));
      if (top.components.size() < top.expected) break;
      // top refers to an entry of filling, so its components must be moved out before pop_back
      // destroys it.
      done = intersect(std::move(top.components));
      filling.pop_back();
    }
  }
}

template <>
PointQuery get<PointQuery>(PayloadReader& in) {
  Calendar calendar = get<Calendar>(in);
  return {std::move(calendar), in.instant()};
}

template <>
RangeQuery get<RangeQuery>(PayloadReader& in) {
  // The calendar is read while the query is being built; the two instants follow as separate
  // statements, in the order they were written.
  RangeQuery query{get<Calendar>(in), {}, {}};
  query.start = in.instant();
  query.end = in.instant();
  return query;
}

// Segments as compile_segments leaves them: each non-empty, starting where the previous one
// ended, capacity >= 0 and different from its neighbour's, the last ending at the window end.
SegmentList get_segments(PayloadReader& in, const Window& window) {
  const size_t n = in.count();
  SegmentList segments;
  segments.reserve(n);
  Instant from = window.start;
  for (size_t i = 0; i < n; ++i) {
    const size_t start = in.position();
    const Duration step = in.duration();
    const int32_t capacity = in.i32();
    const std::optional<Instant> end = checked_add(from, step);
    // The test of end comes before *end is used, since checked_add gives nothing when the sum
    // leaves the instant range. In a window of 0 to 7200 s, two steps of 3600 s with capacities 1
    // and 2 pass; with 1 and 1 the second is damage.
    if (!is_positive(step) || !end || window.end < *end || capacity < 0 ||
        (!segments.empty() && segments.back().capacity == capacity)) {
      in.damaged(start);
    }
    segments.push_back({{from, *end}, capacity});
    from = *end;
  }
  // The loop refuses segments that run past the window, and this refuses a list that stops short.
  // An empty list therefore passes only for an empty window.
  if (from != window.end) in.damaged();
  return segments;
}

template <>
Timeline get<Timeline>(PayloadReader& in) {
  const Window window = in.window();
  Calendar calendar = get<Calendar>(in);
  SegmentList segments = get_segments(in, window);
  // The window is copied, not moved, and the segments were checked against that same window just
  // before.
  return make_timeline(std::move(calendar), window, std::move(segments));
}

template <>
Segment get<Segment>(PayloadReader& in) {
  const Window window = in.window();
  return {window, in.i32()};
}

template <>
WindowMatch get<WindowMatch>(PayloadReader& in) {
  const size_t start = in.position();
  WindowMatch match;
  match.kind = in.byte();
  // Match kinds are accepted from 0 up to kCapacityOverrideMatch, so a kind added above it needs
  // this bound raised.
  if (match.kind > kCapacityOverrideMatch) in.damaged(start);
  match.window = in.window();
  if (in.flag()) match.capacity = in.i32();
  return match;
}

template <>
InstantAnalysis get<InstantAnalysis>(PayloadReader& in) {
  InstantAnalysis analysis;
  analysis.instant = in.instant();
  analysis.capacity = in.i32();
  if (in.flag()) analysis.current_window = in.window();
  if (in.flag()) analysis.previous_transition = in.instant();
  if (in.flag()) analysis.next_transition = in.instant();
  analysis.matches = get_list<WindowMatch>(in);
  return analysis;
}

// The segments of a range analysis lie in order inside its window, so their lengths add up to at
// most the window's length and never overflow.
template <>
RangeAnalysis get<RangeAnalysis>(PayloadReader& in) {
  RangeAnalysis analysis;
  analysis.window = in.window();
  // Taken after the window, so a misplaced segment is reported at the start of the list and not at
  // the segment itself.
  const size_t start = in.position();
  analysis.segments = get_list<Segment>(in);
  Instant from = analysis.window.start;
  for (const Segment& segment : analysis.segments) {
    // Gaps are allowed, overlaps are not. In a window of 0 to 10, segments 0 to 4 and 6 to 10
    // pass, but 0 to 6 and 4 to 10 fail because 4 lies before 6.
    if (segment.window.start < from || analysis.window.end < segment.window.end) {
      in.damaged(start);
    }
    from = segment.window.end;
  }
  return analysis;
}

// A step consumes its whole window.
template <>
TraceStep get<TraceStep>(PayloadReader& in) {
  const size_t start = in.position();
  const Window window = in.window();
  const Duration duration = in.duration();
  // Trace reading adds up these durations, and this equality is what ties that sum to the span of
  // the windows.
  if (duration != length(window)) in.damaged(start);
  return {window, duration};
}

// The steps lie in order between the start and the result and add up to the request, as every
// trace the engine makes does; the sums stay in range.
template <>
Trace get<Trace>(PayloadReader& in) {
  Trace trace;
  trace.start = in.instant();
  trace.requested = in.duration();
  trace.result = in.instant();
  const size_t start = in.position();
  trace.steps = get_list<TraceStep>(in);
  Instant from = trace.start;
  Duration total;
  for (const TraceStep& step : trace.steps) {
    // Must run before the addition below: once the steps are known to be in order and inside the
    // trace, their total cannot exceed the time from start to result. Gaps between steps are
    // allowed.
    if (step.window.start < from || trace.result < step.window.end) in.damaged(start);
    from = step.window.end;
    total = total + step.duration;
  }
  // The first test matters for a trace without steps, where the loop has compared nothing.
  if (trace.result < trace.start || total != trace.requested) in.damaged(start);
  return trace;
}

// Lets get_kind treat a list of timelines like any other alternative.
template <>
std::vector<Timeline> get<std::vector<Timeline>>(PayloadReader& in) {
  return get_list<Timeline>(in);
}

// The kind byte of each value type. Stored payloads carry these numbers, so none may ever change:
// a new kind takes the next free number, which kinds_are_numbered_in_turn checks.
constexpr uint8_t kNoKind = 0xFF;
// A type without a specialization below gets kNoKind, which both static_asserts in this code
// reject.
template <class T>
constexpr uint8_t kKind = kNoKind;
template <>
constexpr uint8_t kKind<Window> = 0;
template <>
constexpr uint8_t kKind<WeeklyRule> = 1;
template <>
constexpr uint8_t kKind<CapacityWindow> = 2;
template <>
constexpr uint8_t kKind<Entry> = 3;
template <>
constexpr uint8_t kKind<Calendar> = 4;
template <>
constexpr uint8_t kKind<Definition> = 5;
template <>
constexpr uint8_t kKind<PointQuery> = 6;
template <>
constexpr uint8_t kKind<RangeQuery> = 7;
template <>
constexpr uint8_t kKind<Timeline> = 8;
template <>
constexpr uint8_t kKind<std::vector<Timeline>> = 9;
template <>
constexpr uint8_t kKind<InstantAnalysis> = 10;
template <>
constexpr uint8_t kKind<RangeAnalysis> = 11;
template <>
constexpr uint8_t kKind<Segment> = 12;
template <>
constexpr uint8_t kKind<WindowMatch> = 13;
template <>
constexpr uint8_t kKind<Trace> = 14;
template <>
constexpr uint8_t kKind<TraceStep> = 15;

// Every alternative has a kind, and the kinds are 0, 1, ... with none skipped or taken twice.
template <class... Alternatives>
constexpr bool kinds_are_numbered_in_turn(std::variant<Alternatives...>*) {
  constexpr uint8_t kinds[] = {kKind<Alternatives>...};
  for (size_t number = 0; number < sizeof...(Alternatives); ++number) {
    // With as many numbers as alternatives, exactly one holder for each number rules out gaps and
    // repeats alike. The order of the alternatives in the variant does not matter.
    size_t holders = 0;
    for (const uint8_t kind : kinds) holders += kind == number ? 1 : 0;
    if (holders != 1) return false;
  }
  return true;
}
// The null pointer only carries the variant's type into the deduction; it is never dereferenced.
static_assert(kinds_are_numbered_in_turn(static_cast<PayloadValue*>(nullptr)),
              "a new payload kind takes the next free number; stored kinds never change");

template <size_t... Alternatives>
PayloadValue get_kind(PayloadReader& in, uint8_t kind, std::index_sequence<Alternatives...>) {
  PayloadValue value;
  // Tries the alternatives in turn. && runs get only for the type whose kind matches, the trailing
  // true marks it as found, and || then skips the rest. Kind 4, for example, reads a Calendar and
  // nothing else.
  const bool known = ((kind == kKind<std::variant_alternative_t<Alternatives, PayloadValue>> &&
                       (value.emplace<Alternatives>(
                            get<std::variant_alternative_t<Alternatives, PayloadValue>>(in)),
                        true)) ||
                      ...);
  // The kind byte sits right after the version byte, at offset 1. With kinds 0 to 15 in use, a 16
  // ends up here.
  if (!known) in.damaged(1);
  return value;
}

}  // namespace

template <class T>
std::string write_payload(const T& value) {
  PayloadWriter out;
  out.byte(kPayloadVersion);
  // Turns a call with an unnumbered type into a compile error instead of a payload marked kNoKind.
  static_assert(kKind<T> != kNoKind, "every value written has a kind byte");
  out.byte(kKind<T>);
  put(out, value);
  return out.take();
}

// The template body is visible only in this source file, so callers elsewhere link against these
// instantiations. A new alternative needs its own line here.
template std::string write_payload(const Window&);
template std::string write_payload(const WeeklyRule&);
template std::string write_payload(const CapacityWindow&);
template std::string write_payload(const Entry&);
template std::string write_payload(const Calendar&);
template std::string write_payload(const Definition&);
template std::string write_payload(const PointQuery&);
template std::string write_payload(const RangeQuery&);
template std::string write_payload(const Timeline&);
template std::string write_payload(const std::vector<Timeline>&);
template std::string write_payload(const InstantAnalysis&);
template std::string write_payload(const RangeAnalysis&);
template std::string write_payload(const Segment&);
template std::string write_payload(const WindowMatch&);
template std::string write_payload(const Trace&);
template std::string write_payload(const TraceStep&);

// Empty input already fails on the first read, as damage at byte 0.
PayloadValue read_payload(std::string_view bytes) {
  PayloadReader in(bytes);
  const uint8_t version = in.byte();
  // Checked before anything else is interpreted, because the layout of the remaining bytes depends
  // on the version.
  if (version != kPayloadVersion) {
    fail(FailureKind::value,
         "Payload format version " + std::to_string(version) + " is not supported.");
  }
  const uint8_t kind = in.byte();
  PayloadValue value =
      get_kind(in, kind, std::make_index_sequence<std::variant_size_v<PayloadValue>>{});
  // A complete value followed by extra bytes is refused, reported at the first extra byte.
  if (!in.at_end()) in.damaged();
  return value;
}

}  // namespace marvek
