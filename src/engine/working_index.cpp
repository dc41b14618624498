/*
 * Turns each question about working time into a walk over consecutive blocks, starting in the
 * block that holds the start position. A block that is not there yet is compiled from the
 * calendar's segments into stretches and lookup cells, then published under the mutex for later
 * questions to read without it. When a needed block cannot be had, the whole question ends with an
 * outer nullopt, so a partial sum never gets out as an answer.
 */
#include "engine/working_index.h"

#include "engine/segments.h"
#include "engine/working_time.h"

namespace marvek {

namespace {

// Working time inside a block is at most kWorkingBlockNanos, so it converts both ways exactly.
constexpr Duration duration_of(int64_t nanos) {
  // Needs nanos >= 0: a negative remainder would wrap in the unsigned cast.
  return {nanos / kNanosPerSecond, static_cast<uint32_t>(nanos % kNanosPerSecond)};
}
constexpr int64_t nanos_of(Duration inside_block) {
  return inside_block.seconds * kNanosPerSecond + inside_block.nanos;
}

// A position at a block's very end is the next block's start.
BlockPosition normalized(int64_t block, int64_t offset) {
  // Work that ends exactly with the block gives this offset. Left as it is, a later lookup at that
  // position would read one entry past the end of time_cells.
  if (offset == kWorkingBlockNanos) return {block + 1, 0};
  return {block, offset};
}

// For each cell boundary k * cell (k = 0 .. cells), the first stretch for which `passed(stretch,
// boundary)` is false; `passed` holds for a prefix of the stretches at every boundary.
template <class Passed>
std::vector<uint32_t> cell_starts(const std::vector<WorkingStretch>& stretches, size_t cells,
                                  Passed passed) {
  // One entry more than there are cells, because a lookup in cell c takes first[c] and first[c +
  // 1] as the bounds of its search.
  std::vector<uint32_t> first(cells + 1);
  size_t i = 0;
  // Boundaries only grow, so i never moves back and the pass is linear in cells plus stretches.
  for (size_t k = 0; k <= cells; ++k) {
    const auto boundary = static_cast<int64_t>(k) * kWorkingCellNanos;
    while (i < stretches.size() && passed(stretches[i], boundary)) ++i;
    first[k] = static_cast<uint32_t>(i);
  }
  return first;
}

WorkingBlock build_block(const Calendar& calendar, int64_t number) {
  const Instant start{number * kWorkingBlockSeconds, 0};
  const Instant end{start.seconds + kWorkingBlockSeconds, 0};
  WorkingBlock block;
  int64_t worked = 0;
  for (const Window& window : working_windows(compile_segments(calendar, start, end), 1)) {
    // Seconds are made relative to the block before scaling, which keeps the product within 64
    // days of nanoseconds.
    const int64_t from =
        (window.start.seconds - start.seconds) * kNanosPerSecond + window.start.nanos;
    const int64_t to = (window.end.seconds - start.seconds) * kNanosPerSecond + window.end.nanos;
    // With 09:00-17:00 on the first two days, the stretches carry 0 and 8 hours as their work
    // before.
    block.stretches.push_back({from, to, worked});
    worked += to - from;
  }
  block.stretches.shrink_to_fit();
  block.total = worked;
  // For a single stretch 09:00-17:00 on the first day, cells 0 to 16 hold 0 and cell 17 onwards
  // holds 1, since a stretch ending at the boundary has passed.
  block.time_cells = cell_starts(block.stretches, kWorkingBlockNanos / kWorkingCellNanos,
                                 [](const WorkingStretch& s, int64_t at) { return s.end <= at; });
  // The extra cell lets offset_of_work(total) read its upper bound. The strict comparison keeps
  // work reached exactly at a stretch's end in that stretch: 8 hours of 09:00-17:00 land at 17:00,
  // not at the next opening.
  block.work_cells =
      cell_starts(block.stretches, static_cast<size_t>(worked / kWorkingCellNanos) + 1,
                  [](const WorkingStretch& s, int64_t at) { return s.after() < at; });
  return block;
}

size_t bytes_of(const WorkingBlock& block) {
  return sizeof(WorkingBlock) + block.stretches.capacity() * sizeof(WorkingStretch) +
         (block.time_cells.size() + block.work_cells.size()) * sizeof(uint32_t);
}

}  // namespace

// Floor division keeps the offset non-negative before day 0: one second before it is block -1,
// offset 64 days less one second.
BlockPosition block_position(Instant t) {
  const int64_t block = floor_div(t.seconds, kWorkingBlockSeconds);
  return {block, (t.seconds - block * kWorkingBlockSeconds) * kNanosPerSecond + t.nanos};
}

Instant instant_at(BlockPosition position) {
  return {position.block * kWorkingBlockSeconds + position.offset / kNanosPerSecond,
          static_cast<uint32_t>(position.offset % kNanosPerSecond)};
}

// The page count is rounded up so that a partly used last page has an entry. Entries start null,
// and pages are allocated only when a block needs one.
WorkingTimeIndex::WorkingTimeIndex(size_t max_bytes)
    : max_bytes_(max_bytes),
      pages_(std::make_unique<std::atomic<Page*>[]>((kBlockCount + kPageSlots - 1) / kPageSlots)) {}

WorkingTimeIndex::~WorkingTimeIndex() = default;

const WorkingBlock* WorkingTimeIndex::build(const Calendar& calendar, int64_t number) const {
  // A number below kFirstBlock wraps to a huge value, so one comparison rejects both sides.
  const auto relative = static_cast<uint64_t>(number - kFirstBlock);
  if (relative >= kBlockCount) return nullptr;
  {
    // Checked before the costly compilation, then unlocked so that other threads can read the
    // count or publish meanwhile.
    const std::lock_guard<std::mutex> lock(lock_);
    if (bytes_ >= max_bytes_) return nullptr;
  }
  auto built = std::make_unique<const WorkingBlock>(build_block(calendar, number));
  const std::lock_guard<std::mutex> lock(lock_);
  std::atomic<Page*>& page_slot = pages_[relative / kPageSlots];
  // Relaxed is enough here, as page and slot stores happen only under this mutex.
  Page* page = page_slot.load(std::memory_order_relaxed);
  if (page == nullptr) {
    owned_pages_.push_back(std::make_unique<Page>());
    page = owned_pages_.back().get();
    bytes_ += sizeof(Page);
    page_slot.store(page, std::memory_order_release);
  }
  std::atomic<const WorkingBlock*>& slot = page->slots[relative % kPageSlots];
  // Another thread published this block first; returning its copy gives all callers the same
  // pointer.
  if (const WorkingBlock* first = slot.load(std::memory_order_relaxed)) return first;
  // Checked again because other builders may have used up the room while this block was compiled.
  if (bytes_ >= max_bytes_) return nullptr;
  bytes_ += bytes_of(*built);
  owned_blocks_.push_back(std::move(built));
  slot.store(owned_blocks_.back().get(), std::memory_order_release);
  return owned_blocks_.back().get();
}

size_t WorkingTimeIndex::bytes() const {
  const std::lock_guard<std::mutex> lock(lock_);
  return bytes_;
}

// Expects a positive duration, since offset_of_work needs work above 0.
std::optional<std::optional<BlockPosition>> WorkingTimeIndex::add_work(const Calendar& calendar,
                                                                       BlockPosition start,
                                                                       Duration duration,
                                                                       BlockPosition end) const {
  // A known answer of "none", unlike the bare nullopt below, which means the index cannot tell.
  if (!(start < end)) return std::optional<BlockPosition>();
  const WorkingBlock* first = block(calendar, start.block);
  if (first == nullptr) return std::nullopt;
  const int64_t worked = first->worked_to(start.offset);
  std::optional<BlockPosition> found;
  if (duration <= duration_of(first->total - worked)) {
    found = normalized(start.block, first->offset_of_work(worked + nanos_of(duration)));
  } else {
    // Strictly positive here, and it stays so in the loop. With 3 hours left in the first block
    // and 5 asked for, 2 hours remain to be found in later blocks.
    Duration remaining = duration - duration_of(first->total - worked);
    for (int64_t number = start.block + 1; BlockPosition{number, 0} < end; ++number) {
      const WorkingBlock* next = block(calendar, number);
      if (next == nullptr) return std::nullopt;
      const Duration total = duration_of(next->total);
      if (remaining <= total) {
        found = normalized(number, next->offset_of_work(nanos_of(remaining)));
        break;
      }
      remaining = remaining - total;
    }
  }
  // Block totals ignore `end`, so the landing point may lie beyond it. Landing exactly on `end`
  // counts as found.
  if (found && end < *found) found.reset();
  return found;
}

std::optional<std::optional<BlockPosition>> WorkingTimeIndex::next_open(const Calendar& calendar,
                                                                        BlockPosition start,
                                                                        BlockPosition end) const {
  std::optional<BlockPosition> found;
  // Only the first block is searched from an inner offset; later ones start at 0.
  for (BlockPosition at = start; at < end; at = {at.block + 1, 0}) {
    const WorkingBlock* current = block(calendar, at.block);
    if (current == nullptr) return std::nullopt;
    if (const std::optional<int64_t> open = current->next_open_from(at.offset)) {
      found = BlockPosition{at.block, *open};
      break;
    }
  }
  // Here `end` itself is excluded, unlike in add_work: time opening at `end` is outside the range.
  if (found && !(*found < end)) found.reset();
  return found;
}

std::optional<Duration> WorkingTimeIndex::worked_between(const Calendar& calendar,
                                                         BlockPosition start,
                                                         BlockPosition end) const {
  const WorkingBlock* first = block(calendar, start.block);
  if (first == nullptr) return std::nullopt;
  if (start.block == end.block) {
    return duration_of(first->worked_to(end.offset) - first->worked_to(start.offset));
  }
  // Whole seconds and nanoseconds summed apart, so no count of blocks overflows either.
  int64_t seconds = 0;
  int64_t nanos = 0;
  const auto add = [&](int64_t worked) {
    seconds += worked / kNanosPerSecond;
    nanos += worked % kNanosPerSecond;
  };
  add(first->total - first->worked_to(start.offset));
  for (int64_t number = start.block + 1; number < end.block; ++number) {
    const WorkingBlock* middle = block(calendar, number);
    if (middle == nullptr) return std::nullopt;
    add(middle->total);
  }
  // An end on a block boundary needs nothing from the block it starts, which might not be
  // indexable and would fail the question needlessly.
  if (end.offset > 0) {
    const WorkingBlock* last = block(calendar, end.block);
    if (last == nullptr) return std::nullopt;
    add(last->worked_to(end.offset));
  }
  return make_duration(seconds, nanos);
}

const WorkingTimeIndex& working_index(const Calendar& calendar) {
  if (const WorkingTimeIndex* ready = calendar.derived.working.get()) return *ready;
  return calendar.derived.working.publish(std::make_shared<const WorkingTimeIndex>());
}

}  // namespace marvek
