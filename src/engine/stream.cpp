#include "engine/stream.h"

#include "engine/segments.h"

namespace marvek {
namespace {

constexpr Duration kFirstPiece{kSecondsPerDay, 0};
// Pieces stop growing here, so a long search holds at most this much of its range at once.
constexpr Duration kLongestPiece{1024 * kSecondsPerDay, 0};

}  // namespace

SegmentStream::SegmentStream(const Calendar& calendar, Instant from, Instant to)
    : calendar_(calendar), compiled_to_(from), to_(to), piece_(kFirstPiece) {}

const Segment* SegmentStream::next() {
  while (position_ == segments_.size()) {
    if (!(compiled_to_ < to_)) return nullptr;
    const std::optional<Instant> stepped = checked_add(compiled_to_, piece_);
    const Instant piece_end = stepped ? min(*stepped, to_) : to_;
    segments_ = compile_segments(calendar_, compiled_to_, piece_end);
    position_ = 0;
    compiled_to_ = piece_end;
    if (piece_ < kLongestPiece) piece_ = piece_ + piece_;
  }
  return &segments_[position_++];
}

}  // namespace marvek
