// Feeds arbitrary bytes to the payload reader. Reading must either give a value or fail with a
// value failure whose message names the damage or the version; a value that reads must write
// back to a payload that reads again to the same bytes, and a timeline that reads must answer
// its lookups at both ends of its window.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>

#include "base/failure.h"
#include "definition/payload.h"
#include "timeline/timeline.h"

namespace {

using marvek::Failure;
using marvek::FailureKind;

void require(bool condition) {
  if (!condition) std::abort();
}

bool is_payload_message(std::string_view message) {
  return message.starts_with("Payload is damaged at byte ") ||
         (message.starts_with("Payload format version ") &&
          message.ends_with(" is not supported."));
}

void check_lookups(const marvek::Timeline& timeline) {
  const marvek::Window& window = timeline.window;
  require(marvek::slice_segments(timeline, window.start, window.end) == timeline.segments);
  if (marvek::is_empty(window)) return;
  require(marvek::locate_segment(timeline, window.start) == 0);
  require(marvek::timeline_capacities_at(timeline, {window.start}).front() ==
          timeline.segments.front().capacity);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  marvek::PayloadValue value;
  try {
    value = marvek::read_payload(bytes);
  } catch (const Failure& failure) {
    require(failure.kind() == FailureKind::value && is_payload_message(failure.message()));
    return 0;
  }
  const std::string written =
      std::visit([](const auto& item) { return marvek::write_payload(item); }, value);
  const std::string again = std::visit([](const auto& item) { return marvek::write_payload(item); },
                                       marvek::read_payload(written));
  require(again == written);
  if (const auto* timeline = std::get_if<marvek::Timeline>(&value)) check_lookups(*timeline);
  return 0;
}
