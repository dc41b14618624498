// Positions of a calendar's identified entries by id: an open-addressing table of positions into
// the entries list, each beside 32 bits of its id's hash, so it holds no copy of any id and a
// probe reads an entry only when the hash bits match. It is derived from the list and not part
// of the calendar's value (equality ignores it).
//
// The editing paths of calendar/entries.h keep it in step: an append adds one position, a
// replacement changes nothing, a removal drops one position and shifts the later ones down by one
// (one pass over the table, like the list's own shift). A list changed by any other path is
// noticed by its length and the table is rebuilt before the next edit by id.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace marvek {

struct Entry;

class EntryIds {
 public:
  // Whether the table describes `entries` (compared by length).
  // Out of line: Entry is incomplete here, and clang does not size a vector of it.
  bool in_step(const std::vector<Entry>& entries) const;
  void rebuild(const std::vector<Entry>& entries);

  // The position of the entry with this id; `entries` must be the list the table describes.
  std::optional<size_t> find(const std::vector<Entry>& entries, std::string_view id) const;
  // Records the entry just appended at entries.back().
  void appended(const std::vector<Entry>& entries);
  // Forgets the entry at `position` and moves later positions down by one; `entries` is the list
  // before the removal.
  void removing(const std::vector<Entry>& entries, size_t position);
  void clear();

  friend bool operator==(const EntryIds&, const EntryIds&) { return true; }

 private:
  static constexpr uint32_t kEmpty = UINT32_MAX;
  struct Slot {
    uint32_t position = kEmpty;  // kEmpty for a free slot
    uint32_t hash = 0;           // low 32 bits of the id's hash; its low bits pick the home slot
  };
  void insert(Slot slot);
  void grow();

  std::vector<Slot> slots_;  // size a power of two, at most half full
  size_t count_ = 0;
};

}  // namespace marvek
