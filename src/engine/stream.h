// Segments of a calendar streamed forward from an instant. The range is compiled piece by piece,
// each piece twice as long as the one before (from two days), so a search that stops early has
// compiled little more than it read, and a search that runs to the end compiles its range in a
// few pieces. Pieces are not merged where they meet: two consecutive segments may share a
// capacity there, which no reader of a stream may take for a transition.
//
// A piece of a plain calendar is compiled from its derived index (calendar/index.h): only the
// dated windows and capacity pieces that meet the piece are read, into scratch lists that are
// reused from piece to piece and, through a per-thread pool, from one search to the next. The
// segments are exactly those of compile_segments.
//
// Example: SegmentStream stream(calendar, Monday 00:00, Monday 00:00 + 30 days) compiles
//          [Mon, Wed), then [Wed, Sun), [Sun, next Thu), ... as next() runs out of segments.
#pragma once

#include <memory>
#include <vector>

#include "calendar/calendar.h"
#include "results/records.h"

namespace marvek {

// Working lists of one piece compilation, kept between pieces so that their memory is reused.
struct PieceScratch {
  std::vector<Window> open;
  std::vector<Window> closed;
  std::vector<Window> available;
};

// compile_segments of [range.start, range.end) (non-empty) into `out`, reading a plain calendar
// through its index.
void compile_piece(const Calendar& calendar, const Window& range, PieceScratch& scratch,
                   SegmentList& out);

// The working time (capacity >= 1) of [range.start, range.end) (non-empty), summed without
// building segments for a plain calendar.
Duration working_time_of(const Calendar& calendar, const Window& range, PieceScratch& scratch);

// The working lists of one stream: its scratch and the segments of its current piece.
struct StreamBuffers {
  PieceScratch scratch;
  SegmentList segments;
};

// Buffers taken from the calling thread's pool and given back, emptied but with their memory
// kept, when the lease ends; streams inside streams each get their own.
class BufferLease {
 public:
  BufferLease();
  ~BufferLease();
  BufferLease(const BufferLease&) = delete;
  BufferLease& operator=(const BufferLease&) = delete;
  StreamBuffers& operator*() const { return *buffers_; }
  StreamBuffers* operator->() const { return buffers_.get(); }

 private:
  std::unique_ptr<StreamBuffers> buffers_;
};

class SegmentStream {
 public:
  SegmentStream(const Calendar& calendar, Instant from, Instant to);

  // The next segment in time order (each one starts where the previous one ended), or nullptr
  // after the one that ends at `to`. The pointer stays valid until the next call.
  const Segment* next();

 private:
  const Calendar& calendar_;
  Instant compiled_to_;
  Instant to_;
  Duration piece_;
  BufferLease buffers_;
  size_t position_ = 0;
};

}  // namespace marvek
