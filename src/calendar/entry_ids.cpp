#include "calendar/entry_ids.h"

#include <functional>

#include "calendar/calendar.h"

namespace marvek {

namespace {

uint32_t hash_of(std::string_view id) {
  return static_cast<uint32_t>(std::hash<std::string_view>{}(id));
}

}  // namespace

bool EntryIds::in_step(const std::vector<Entry>& entries) const {
  return count_ == entries.size();
}

void EntryIds::rebuild(const std::vector<Entry>& entries) {
  clear();
  for (size_t position = 0; position < entries.size(); ++position) {
    ++count_;
    grow();
    insert({static_cast<uint32_t>(position), hash_of(entries[position].id)});
  }
}

std::optional<size_t> EntryIds::find(const std::vector<Entry>& entries, std::string_view id) const {
  if (slots_.empty()) return std::nullopt;
  const uint32_t hash = hash_of(id);
  const size_t mask = slots_.size() - 1;
  for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
    const Slot& probe = slots_[slot];
    if (probe.position == kEmpty) return std::nullopt;
    if (probe.hash == hash && entries[probe.position].id == id) return probe.position;
  }
}

void EntryIds::appended(const std::vector<Entry>& entries) {
  ++count_;
  grow();
  insert({static_cast<uint32_t>(entries.size() - 1), hash_of(entries.back().id)});
}

// Linear probing allows deletion without tombstones: the slots after the freed one in its
// cluster move back when their home slot does not lie between the freed slot and them.
void EntryIds::removing(const std::vector<Entry>& entries, size_t position) {
  const size_t mask = slots_.size() - 1;
  size_t slot = hash_of(entries[position].id) & mask;
  while (slots_[slot].position != position) slot = (slot + 1) & mask;
  size_t free = slot;
  for (size_t next = (free + 1) & mask; slots_[next].position != kEmpty; next = (next + 1) & mask) {
    const size_t home = slots_[next].hash & mask;
    // Stays unless its home lies cyclically in (free, next].
    const bool stays = free <= next ? (free < home && home <= next) : (free < home || home <= next);
    if (!stays) {
      slots_[free] = slots_[next];
      free = next;
    }
  }
  slots_[free] = Slot{};
  --count_;
  for (Slot& probe : slots_) {
    if (probe.position != kEmpty && probe.position > position) --probe.position;
  }
}

void EntryIds::clear() {
  slots_.clear();
  count_ = 0;
}

void EntryIds::insert(Slot entry) {
  const size_t mask = slots_.size() - 1;
  size_t slot = entry.hash & mask;
  while (slots_[slot].position != kEmpty) slot = (slot + 1) & mask;
  slots_[slot] = entry;
}

// Keeps the table at most half full; on growth every slot is placed again by its hash bits.
void EntryIds::grow() {
  if (2 * count_ <= slots_.size()) return;
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(old.empty() ? 16 : 2 * old.size(), Slot{});
  for (const Slot& entry : old) {
    if (entry.position != kEmpty) insert(entry);
  }
}

}  // namespace marvek
