// The transition questions around each instant of a column.
#include "columns/rows.h"
#include "engine/around.h"

namespace marvek::columns {

void transition_times(const Calendar& calendar, size_t rows, Transition which, Arg instants,
                      std::optional<Arg> search_radius, int64_t* out) {
  using Question = std::optional<Instant> (*)(const Calendar&, Instant, std::optional<Duration>);
  // Picked once before the loop, since the question is the same for every row.
  const Question question = which == Transition::next       ? next_transition
                            : which == Transition::previous ? previous_transition
                                                            : nearest_transition;
  for_each_row(rows, [&](size_t row) {
    // A NaT radius differs from an absent radius argument: the first makes the row NaT, the second
    // hands the question an empty radius.
    if (instants[row] == kNaT || (search_radius && (*search_radius)[row] == kNaT)) {
      out[row] = kNaT;
      return;
    }
    std::optional<Duration> radius;
    if (search_radius) radius = duration_from_micros((*search_radius)[row]);
    const std::optional<Instant> found =
        question(calendar, instant_from_micros(instants[row]), radius);
    // A row with no transition gets the same kNaT as a row with a missing input, so the output
    // alone cannot tell them apart.
    out[row] = found ? micros_from_instant(*found) : kNaT;
  });
}

}  // namespace marvek::columns
