// Working-time questions over columns: next open time, adding working time, working time
// between two instants. Each row is answered inside the block of the calendar's working-time
// index (engine/working_index.h) that holds its start when that block is built and the answer lies
// there (or, for working time between, in the next block); any other row, and every row that
// fails, asks the scalar engine, which builds missing blocks and gives the same answer or failure.
#include "engine/working_time.h"
#include "base/checked_math.h"
#include "columns/rows.h"
#include "engine/working_index.h"

namespace marvek::columns {

namespace {

constexpr int64_t kNanosPerMicro = 1000;
constexpr int64_t kBlockMicros = kWorkingBlockSeconds * 1'000'000;
constexpr int64_t kDefaultRangeMicros = kDefaultSearchRange.seconds * 1'000'000;

// A microsecond instant as its block and nanoseconds into the block.
struct MicroPosition {
  int64_t block;
  int64_t offset;
};

MicroPosition micro_position(int64_t micros) {
  const int64_t block = floor_div(micros, kBlockMicros);
  return {block, (micros - block * kBlockMicros) * kNanosPerMicro};
}

// The instant `offset` nanoseconds into `block`, floored to microseconds, if it is at or before
// `limit` (microseconds).
std::optional<int64_t> floored_within(int64_t block, int64_t offset, int64_t limit) {
  const int64_t micros = block * kBlockMicros + offset / kNanosPerMicro;
  if (micros > limit || (micros == limit && offset % kNanosPerMicro != 0)) return std::nullopt;
  return micros;
}

std::optional<Instant> until_of_row(const std::optional<Arg>& until, size_t row) {
  if (!until) return std::nullopt;
  return instant_from_micros((*until)[row]);
}

bool any_nat(const std::optional<Arg>& until, size_t row) {
  return until && (*until)[row] == kNaT;
}

// The end of a row's search range in microseconds: searchUntil, else start + 1830 days.
int64_t range_end_micros(const std::optional<Arg>& until, size_t row, int64_t start) {
  return until ? (*until)[row] : start + kDefaultRangeMicros;
}

std::optional<int64_t> next_open_in_block(const WorkingTimeIndex& index, int64_t start,
                                          int64_t end) {
  const MicroPosition at = micro_position(start);
  const WorkingBlock* block = index.published(at.block);
  if (block == nullptr || end <= start) return std::nullopt;
  const std::optional<int64_t> open = block->next_open_from(at.offset);
  if (!open) return std::nullopt;
  const std::optional<int64_t> found = floored_within(at.block, *open, end);
  if (!found || *found == end) return std::nullopt;  // at the range end: the engine says none
  return found;
}

std::optional<int64_t> added_in_block(const WorkingTimeIndex& index, int64_t start,
                                      int64_t duration, int64_t end) {
  if (duration <= 0 || duration > kBlockMicros || end <= start) return std::nullopt;
  const MicroPosition at = micro_position(start);
  const WorkingBlock* block = index.published(at.block);
  if (block == nullptr) return std::nullopt;
  const int64_t target = block->worked_to(at.offset) + duration * kNanosPerMicro;
  if (target > block->total) return std::nullopt;
  return floored_within(at.block, block->offset_of_work(target), end);
}

// Working nanoseconds of [start, end) when both lie in one block or in two neighbouring ones.
std::optional<int64_t> worked_in_blocks(const WorkingTimeIndex& index, int64_t start, int64_t end) {
  if (end < start) return std::nullopt;
  const MicroPosition from = micro_position(start);
  const MicroPosition to = micro_position(end);
  const WorkingBlock* first = index.published(from.block);
  if (first == nullptr) return std::nullopt;
  const int64_t before = first->worked_to(from.offset);
  if (to.block == from.block) return first->worked_to(to.offset) - before;
  if (to.block != from.block + 1) return std::nullopt;
  const WorkingBlock* second = index.published(to.block);
  if (second == nullptr) return std::nullopt;
  return first->total - before + second->worked_to(to.offset);
}

}  // namespace

void next_open_times(const Calendar& calendar, size_t rows, Arg starts,
                     std::optional<Arg> search_until, int64_t* out) {
  const WorkingTimeIndex& index = working_index(calendar);
  for_each_row(rows, [&](size_t row) {
    const int64_t start = starts[row];
    if (start == kNaT || any_nat(search_until, row)) {
      out[row] = kNaT;
      return;
    }
    if (const auto found =
            next_open_in_block(index, start, range_end_micros(search_until, row, start))) {
      out[row] = *found;
      return;
    }
    const std::optional<Instant> found =
        next_open_time(calendar, instant_from_micros(start), until_of_row(search_until, row));
    out[row] = found ? micros_from_instant(*found) : kNaT;
  });
}

void add_work_durations(const Calendar& calendar, size_t rows, Arg starts, Arg durations,
                        std::optional<Arg> search_until, int64_t* out) {
  const WorkingTimeIndex& index = working_index(calendar);
  for_each_row(rows, [&](size_t row) {
    const int64_t start = starts[row];
    const int64_t duration = durations[row];
    if (start == kNaT || duration == kNaT || any_nat(search_until, row)) {
      out[row] = kNaT;
      return;
    }
    if (const auto found =
            added_in_block(index, start, duration, range_end_micros(search_until, row, start))) {
      out[row] = *found;
      return;
    }
    out[row] = micros_from_instant(add_work_duration(calendar, instant_from_micros(start),
                                                     duration_from_micros(duration),
                                                     until_of_row(search_until, row)));
  });
}

void working_durations(const Calendar& calendar, size_t rows, Arg starts, Arg ends, int64_t* out) {
  const WorkingTimeIndex& index = working_index(calendar);
  for_each_row(rows, [&](size_t row) {
    const int64_t start = starts[row];
    const int64_t end = ends[row];
    if (start == kNaT || end == kNaT) {
      out[row] = kNaT;
      return;
    }
    if (const auto worked = worked_in_blocks(index, start, end)) {
      out[row] = *worked / kNanosPerMicro;
      return;
    }
    out[row] = micros_from_duration(
        working_duration_between(calendar, instant_from_micros(start), instant_from_micros(end)));
  });
}

void working_ticks(const Calendar& calendar, size_t rows, Arg starts, Arg ends, int64_t* out) {
  const WorkingTimeIndex& index = working_index(calendar);
  for_each_row(rows, [&](size_t row) {
    const int64_t start = starts[row];
    const int64_t end = ends[row];
    if (start == kNaT || end == kNaT) throw NatFailure(row);
    if (const auto worked = worked_in_blocks(index, start, end)) {
      out[row] = *worked / kNanosPerMicro * 10;
      return;
    }
    out[row] = to_ticks(
        working_duration_between(calendar, instant_from_micros(start), instant_from_micros(end)));
  });
}

}  // namespace marvek::columns
