// The working-time index of a calendar (plain or composite): its working time (capacity >= 1,
// never weighted by capacity) cut into fixed blocks of 64 days aligned on day 0, each block built
// on the first question that touches it and kept until the next edit. A block lists its working
// windows with the working time accumulated before each one, and hour cells pointing into that
// list, so "how much work lies before t" and "where does the work reach n" are each one lookup
// inside a block, and a question spanning blocks adds up block totals instead of compiling the
// time in between.
//
// - Positions are a block number and nanoseconds into the block, so all arithmetic inside a block
//   is on plain 64-bit integers (64 days is about 5.5e15 ns).
// - Only blocks lying wholly inside the supported instants are indexed, and at most
//   kMaxIndexBytes of blocks are kept; a question that needs any other block is told so
//   (nullopt) and walks the segment stream instead.
// - A composite keeps its own index on its own state: its components are snapshots that never
//   change while it holds them, so its working time never changes either.
//
// Several threads may ask and build at once without any other lock. Blocks are immutable once
// published; each is built completely into private memory and only then stored, with a release
// store, into its directory slot, so a reader that loads the slot (acquire) sees either nothing
// or a whole block. Directory pages are published the same way and never move. Stores happen
// under the index's mutex, which also keeps the byte count and decides which of two racing
// builders wins (the other's block is dropped before anyone saw it). Nothing is freed before the
// index itself, which goes away only with the last calendar state sharing it.
//
// Example: Monday to Friday 09:00-17:00: add_work from Friday 16:00 by 2 hours finds the block of
//          Friday, 1 hour of work left in it before Monday's window, and lands at Monday 10:00.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "base/checked_math.h"
#include "calendar/calendar.h"
#include "time/instant.h"

namespace marvek {

inline constexpr int64_t kWorkingBlockDays = 64;
inline constexpr int64_t kWorkingBlockSeconds = kWorkingBlockDays * kSecondsPerDay;
inline constexpr int64_t kNanosPerBlockDay = kSecondsPerDay * kNanosPerSecond;
inline constexpr int64_t kWorkingBlockNanos = kWorkingBlockDays * kNanosPerBlockDay;
inline constexpr size_t kMaxIndexBytes = size_t{64} << 20;

// An instant as a block number and nanoseconds into that block, [0, kWorkingBlockNanos).
struct BlockPosition {
  int64_t block = 0;
  int64_t offset = 0;
  friend constexpr auto operator<=>(const BlockPosition&, const BlockPosition&) = default;
};

BlockPosition block_position(Instant t);
Instant instant_at(BlockPosition position);

// One working window of a block, in nanoseconds from the block's start, with the working time of
// the block before its start.
struct WorkingStretch {
  int64_t start = 0;
  int64_t end = 0;
  int64_t before = 0;
  int64_t after() const { return before + (end - start); }
};

// Cells of an hour, of time and of working time, each knowing the first stretch that can answer
// for it, so a search is one lookup and (rarely) a step or two; a cell crossed by many stretches
// is bisected instead.
inline constexpr int64_t kWorkingCellNanos = int64_t{3600} * kNanosPerSecond;

struct WorkingBlock {
  // time_cells[c]: the first stretch ending after c hours into the block.
  std::vector<uint32_t> time_cells;
  // work_cells[k]: the first stretch whose working time reaches k hours (stretches.size() past the
  // total).
  std::vector<uint32_t> work_cells;
  std::vector<WorkingStretch> stretches;
  int64_t total = 0;

  // The first stretch that ends after x (stretches.size() when none does).
  size_t first_ending_after(int64_t x) const {
    const auto cell = static_cast<size_t>(x / kWorkingCellNanos);
    return first_in(time_cells[cell], time_cells[cell + 1],
                    [&](const WorkingStretch& s) { return s.end <= x; });
  }
  // Working time of [block start, block start + x), given i = first_ending_after(x).
  int64_t worked_to(int64_t x, size_t i) const {
    if (i == stretches.size()) return total;
    const WorkingStretch& s = stretches[i];
    return s.before + (x > s.start ? x - s.start : 0);
  }
  int64_t worked_to(int64_t x) const { return worked_to(x, first_ending_after(x)); }
  // The offset where the block's working time reaches `work` (0 < work <= total).
  int64_t offset_of_work(int64_t work) const {
    const auto cell = static_cast<size_t>(work / kWorkingCellNanos);
    const size_t j = first_in(work_cells[cell], work_cells[cell + 1],
                              [&](const WorkingStretch& s) { return s.after() < work; });
    return stretches[j].start + (work - stretches[j].before);
  }
  // The first working instant at or after x in the block, if any.
  std::optional<int64_t> next_open_from(int64_t x) const {
    const size_t i = first_ending_after(x);
    if (i == stretches.size()) return std::nullopt;
    return x > stretches[i].start ? x : stretches[i].start;
  }

 private:
  // The first stretch of [first, last] not passing `before` (which holds for a prefix).
  template <class Before>
  size_t first_in(size_t first, size_t last, Before before) const {
    if (last - first > 8) {
      return static_cast<size_t>(
          std::partition_point(stretches.begin() + static_cast<std::ptrdiff_t>(first),
                               stretches.begin() + static_cast<std::ptrdiff_t>(last), before) -
          stretches.begin());
    }
    while (first < last && before(stretches[first])) ++first;
    return first;
  }
};

class WorkingTimeIndex {
 public:
  explicit WorkingTimeIndex(size_t max_bytes = kMaxIndexBytes);
  ~WorkingTimeIndex();
  WorkingTimeIndex(const WorkingTimeIndex&) = delete;
  WorkingTimeIndex& operator=(const WorkingTimeIndex&) = delete;

  // The block, built from `calendar` (a state of the calendar this index belongs to) when it is
  // missing; nullptr when it lies outside the supported instants or the cap is reached.
  const WorkingBlock* block(const Calendar& calendar, int64_t number) const {
    if (const WorkingBlock* ready = published(number)) return ready;
    return build(calendar, number);
  }
  // The block if it is built, without building it: the column kernels' fast path.
  const WorkingBlock* published(int64_t number) const {
    const auto relative = static_cast<uint64_t>(number - kFirstBlock);
    if (relative >= kBlockCount) return nullptr;
    const Page* page = pages_[relative / kPageSlots].load(std::memory_order_acquire);
    if (page == nullptr) return nullptr;
    return page->slots[relative % kPageSlots].load(std::memory_order_acquire);
  }

  // The answers of working_time.h over [start, end), or nullopt when a block they need is not
  // indexed. The outer optional is whether the index knows; the inner one the answer.
  std::optional<std::optional<BlockPosition>> add_work(const Calendar& calendar,
                                                       BlockPosition start, Duration duration,
                                                       BlockPosition end) const;
  std::optional<std::optional<BlockPosition>> next_open(const Calendar& calendar,
                                                        BlockPosition start,
                                                        BlockPosition end) const;
  // Working time of [start, end), start <= end.
  std::optional<Duration> worked_between(const Calendar& calendar, BlockPosition start,
                                         BlockPosition end) const;

  size_t bytes() const;

 private:
  static constexpr size_t kPageSlots = 2048;
  // Blocks wholly inside the supported instants: the first starts at or after kMinInstant, the
  // last ends (at a midnight) at or before kMaxInstant.
  static constexpr int64_t kFirstBlock = -floor_div(-kMinInstant.seconds, kWorkingBlockSeconds);
  static constexpr uint64_t kBlockCount =
      static_cast<uint64_t>(floor_div(kMaxInstant.seconds, kWorkingBlockSeconds) - kFirstBlock);

  struct Page {
    std::array<std::atomic<const WorkingBlock*>, kPageSlots> slots{};
  };

  const WorkingBlock* build(const Calendar& calendar, int64_t number) const;

  size_t max_bytes_;
  std::unique_ptr<std::atomic<Page*>[]> pages_;
  mutable std::mutex lock_;
  mutable std::vector<std::unique_ptr<Page>> owned_pages_;
  mutable std::vector<std::unique_ptr<const WorkingBlock>> owned_blocks_;
  mutable size_t bytes_ = 0;
};

// The calendar's index, created empty on the first call after an edit and shared by copies.
const WorkingTimeIndex& working_index(const Calendar& calendar);

}  // namespace marvek
