// The calendar state: a plain value that owns its lists. Copying a Calendar copies every list and
// entry id; its components are shared immutably with the copy (SharedCalendar below), and an edit
// of a shared component copies it first, so copies behave exactly as deep copies.
// Derived structures ride along and are not part of the value: the positions of the entries by
// id (calendar/entry_ids.h), the index that point questions and compilation read
// (calendar/index.h) and the cumulative working time that working-time questions read
// (engine/working_index.h), which copies share because what they hold never changes once built.
//
// Lists keep insertion order and duplicates; nothing is sorted, merged or clipped when added.
// How the parts combine is decided at evaluation time (engine/segments.h). A calendar with
// components is composite: its own lists stay empty and its default capacity stays 1.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "calendar/derived_slot.h"
#include "calendar/entry_ids.h"
#include "calendar/index_slot.h"
#include "time/weekly_rule.h"
#include "time/window.h"

namespace marvek {

struct CapacityWindow {
  Window window;
  int32_t capacity = 0;  // >= 0
  friend bool operator==(const CapacityWindow&, const CapacityWindow&) = default;
};

// Kinds of identified entries. Kinds above 2 can only arrive from a definition read from JSON;
// they are stored and reported unchanged and take no part in compilation.
enum EntryKind : uint8_t { kOpenEntry = 0, kClosedEntry = 1, kCapacityEntry = 2 };

struct Entry {
  std::string id;  // UTF-8, unique in its calendar, never blank
  uint8_t kind = kOpenEntry;
  Window window;
  int32_t capacity = 0;  // meaningful for kCapacityEntry; 0 for entries set as open or closed
  friend bool operator==(const Entry&, const Entry&) = default;
};

struct Calendar;
class WorkingTimeIndex;

// The structures derived from a calendar's lists, each built by the first question that needs it
// and shared by copies. Not part of the calendar's value; every edit drops them all at once.
struct DerivedIndexes {
  IndexSlot point;                        // calendar/index.h
  DerivedSlot<WorkingTimeIndex> working;  // engine/working_index.h

  void reset() noexcept {
    point.reset();
    working.reset();
  }
  friend bool operator==(const DerivedIndexes&, const DerivedIndexes&) { return true; }
};

// A calendar state held by several owners at once (a calendar object, its handles, timelines,
// batches and the composites built from it) and never changed while shared: edit() copies it
// first when anyone else holds it. Reads see it as a plain const Calendar.
class SharedCalendar {
 public:
  SharedCalendar();
  SharedCalendar(Calendar calendar);  // NOLINT: a plain calendar becomes its sole holder's state

  const Calendar& operator*() const { return *state_; }
  const Calendar* operator->() const { return state_.get(); }
  operator const Calendar&() const { return *state_; }  // NOLINT: reads take a const Calendar&

  // The state to change: a private copy first when another holder shares it.
  Calendar& edit();
  bool sole_holder() const { return state_.use_count() == 1; }

 private:
  std::shared_ptr<Calendar> state_;
};

// The components of a composite, shared with the calendars they were taken from. Reads see each
// one as a const Calendar. Tearing down a deep chain of composites runs in a loop, not by
// recursion, so no depth exhausts the stack.
class Components {
 public:
  class const_iterator {
   public:
    explicit const_iterator(std::vector<SharedCalendar>::const_iterator at) : at_(at) {}
    const Calendar& operator*() const { return **at_; }
    const Calendar* operator->() const { return &**at_; }
    const_iterator& operator++() {
      ++at_;
      return *this;
    }
    friend bool operator==(const const_iterator&, const const_iterator&) = default;

   private:
    std::vector<SharedCalendar>::const_iterator at_;
  };

  Components() = default;
  Components(std::vector<Calendar> calendars);  // NOLINT: each becomes a shared state
  Components(std::vector<SharedCalendar> shared) : items_(std::move(shared)) {}
  Components(const Components&) = default;
  Components(Components&&) noexcept = default;
  Components& operator=(const Components&) = default;
  Components& operator=(Components&&) noexcept = default;
  ~Components();

  size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  const Calendar& operator[](size_t i) const { return *items_[i]; }
  const SharedCalendar& shared(size_t i) const { return items_[i]; }
  const_iterator begin() const { return const_iterator(items_.begin()); }
  const_iterator end() const { return const_iterator(items_.end()); }

  friend bool operator==(const Components& a, const Components& b);

 private:
  std::vector<SharedCalendar> items_;
};

struct Calendar {
  int32_t default_capacity = 1;
  std::vector<WeeklyRule> open_rules;
  std::vector<WeeklyRule> break_rules;
  std::vector<Window> open_windows;
  std::vector<Window> closed_windows;
  std::vector<CapacityWindow> capacity_overrides;
  std::vector<Entry> entries;
  Components components;

  // Derived; every edit keeps entry_ids in step and drops the derived indexes (begin_edit in
  // calendar/editing.h).
  EntryIds entry_ids;
  DerivedIndexes derived;

  friend bool operator==(const Calendar&, const Calendar&) = default;
};

inline bool is_composite(const Calendar& calendar) {
  return !calendar.components.empty();
}

}  // namespace marvek
