#include "calendar/entry_ids.h"

#include <functional>

#include "calendar/calendar.h"

namespace marvek {

namespace {

size_t hash_of(std::string_view id) {
  return std::hash<std::string_view>{}(id);
}

}  // namespace

void EntryIds::rebuild(const std::vector<Entry>& entries) {
  clear();
  for (size_t position = 0; position < entries.size(); ++position) {
    ++count_;
    grow(entries);
    insert(entries, static_cast<uint32_t>(position));
  }
}

std::optional<size_t> EntryIds::find(const std::vector<Entry>& entries, std::string_view id) const {
  if (slots_.empty()) return std::nullopt;
  const size_t mask = slots_.size() - 1;
  for (size_t slot = hash_of(id) & mask;; slot = (slot + 1) & mask) {
    const uint32_t position = slots_[slot];
    if (position == kEmpty) return std::nullopt;
    if (entries[position].id == id) return position;
  }
}

void EntryIds::appended(const std::vector<Entry>& entries) {
  ++count_;
  grow(entries);
  insert(entries, static_cast<uint32_t>(entries.size() - 1));
}

// Linear probing allows deletion without tombstones: the entries after the freed slot in its
// cluster move back when their home slot does not lie between the freed slot and them.
void EntryIds::removing(const std::vector<Entry>& entries, size_t position) {
  const size_t mask = slots_.size() - 1;
  size_t slot = hash_of(entries[position].id) & mask;
  while (slots_[slot] != position) slot = (slot + 1) & mask;
  size_t free = slot;
  for (size_t next = (free + 1) & mask; slots_[next] != kEmpty; next = (next + 1) & mask) {
    const size_t home = hash_of(entries[slots_[next]].id) & mask;
    // Moves back unless its home lies cyclically in (free, next].
    const bool stays = free <= next ? (free < home && home <= next) : (free < home || home <= next);
    if (!stays) {
      slots_[free] = slots_[next];
      free = next;
    }
  }
  slots_[free] = kEmpty;
  --count_;
  for (uint32_t& value : slots_) {
    if (value != kEmpty && value > position) --value;
  }
}

void EntryIds::clear() {
  slots_.clear();
  count_ = 0;
}

void EntryIds::insert(const std::vector<Entry>& entries, uint32_t position) {
  const size_t mask = slots_.size() - 1;
  size_t slot = hash_of(entries[position].id) & mask;
  while (slots_[slot] != kEmpty) slot = (slot + 1) & mask;
  slots_[slot] = position;
}

// Keeps the table at most half full; on growth every recorded position is placed again.
void EntryIds::grow(const std::vector<Entry>& entries) {
  if (2 * count_ <= slots_.size()) return;
  std::vector<uint32_t> old = std::move(slots_);
  slots_.assign(old.empty() ? 16 : 2 * old.size(), kEmpty);
  for (const uint32_t position : old) {
    if (position != kEmpty) insert(entries, position);
  }
}

}  // namespace marvek
