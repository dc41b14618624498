#include "columns/arrow_reader.h"

#include <cstring>
#include <limits>
#include <string>
#include <utility>

#include "base/checked_math.h"
#include "base/failure.h"
#include "time/civil.h"
#include "time/time_of_day.h"

namespace marvek::columns {

namespace {

constexpr int64_t kMicrosPerSecond = 1'000'000;

// The microseconds a datetime can hold: 0001-01-01 00:00:00 to 9999-12-31 23:59:59.999999.
constexpr int64_t kFirstMicro = days_from_civil(1, 1, 1) * kSecondsPerDay * kMicrosPerSecond;
constexpr int64_t kLastMicro =
    (days_from_civil(9999, 12, 31) + 1) * kSecondsPerDay * kMicrosPerSecond - 1;

// The format as it may be shown in a message: printable ASCII, the rest escaped, at most 64
// characters, since the producer of the text may be any library.
std::string shown_format(std::string_view format) {
  constexpr size_t kShown = 64;
  std::string shown;
  for (const char c : format.substr(0, kShown)) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7f && c != '\\') {
      shown += c;
    } else {
      constexpr char kHex[] = "0123456789abcdef";
      shown += {'\\', 'x', kHex[byte >> 4], kHex[byte & 15]};
    }
  }
  if (format.size() > kShown) shown += "...";
  return shown;
}

[[noreturn, gnu::cold]] void refuse_format(std::string_view format, ArrowValues wanted) {
  const std::string shown = shown_format(format);
  if (wanted == ArrowValues::instants) {
    fail(FailureKind::type,
         "cannot read Arrow values of format '" + shown +
             "' as instants (timestamps of units s, ms, us and ns without a time zone are read)");
  }
  fail(FailureKind::type, "cannot read Arrow values of format '" + shown +
                              "' as durations (durations of units s, ms, us and ns are read)");
}

[[noreturn, gnu::cold]] void malformed(const char* what, const std::string& detail) {
  fail(FailureKind::value, std::string("malformed Arrow ") + what + ": " + detail);
}

int64_t units_per_second(char unit) {
  switch (unit) {
    case 's':
      return 1;
    case 'm':
      return 1'000;
    case 'u':
      return 1'000'000;
    case 'n':
      return 1'000'000'000;
    default:
      return 0;
  }
}

// The proleptic Gregorian year of any day count: dates repeat every 400 years (146097 days).
int64_t year_of_day(int64_t days) {
  return civil_from_days(floor_mod(days, 146097)).year + floor_div(days, 146097) * 400;
}

[[noreturn, gnu::cold]] void refuse_instant(int64_t value, int64_t per_second, int64_t position) {
  const int64_t day = floor_div(value, per_second * kSecondsPerDay);
  fail(FailureKind::value, "year " + std::to_string(year_of_day(day)) +
                               " is out of range (at position " + std::to_string(position) + ")");
}

// The microseconds of `value` counted in units of 1 / kPerSecond seconds, floored; false when
// they leave the int64 range.
template <int64_t kPerSecond>
bool micros_of(int64_t value, int64_t& micros) {
  if constexpr (kPerSecond > kMicrosPerSecond) {
    micros = floor_div(value, kPerSecond / kMicrosPerSecond);
    return true;
  } else {
    return checked_mul(value, kMicrosPerSecond / kPerSecond, micros);
  }
}

bool has_nulls(const ArrowArray& array) {
  return array.buffers[0] != nullptr && array.null_count != 0;
}

// A checked chunk: `length` values from bit / element `offset` on.
struct Chunk {
  const uint8_t* validity;  // nullptr: no nulls
  const char* values;       // nullptr only when length is 0
  int64_t offset;
  int64_t length;

  // A null count of 0 lets the validity buffer be ignored, whatever it holds.
  explicit Chunk(const ArrowArray& array)
      : validity(has_nulls(array) ? static_cast<const uint8_t*>(array.buffers[0]) : nullptr),
        values(static_cast<const char*>(array.buffers[1])),
        offset(array.offset),
        length(array.length) {}

  bool valid(int64_t i) const {
    if (validity == nullptr) return true;
    const int64_t bit = offset + i;
    return ((validity[bit >> 3] >> (bit & 7)) & 1) != 0;
  }
  // Values may sit at any address, so they are copied out rather than dereferenced.
  int64_t value(int64_t i) const {
    int64_t value;
    std::memcpy(&value, values + (offset + i) * static_cast<int64_t>(sizeof value), sizeof value);
    return value;
  }
};

// Checks every field the reading relies on; nothing past the struct itself is touched.
void check_layout(const ArrowArray& array, std::string_view format) {
  if (array.release == nullptr) malformed("array", "it was already released");
  if (array.length < 0) malformed("array", "negative length " + std::to_string(array.length));
  if (array.offset < 0) malformed("array", "negative offset " + std::to_string(array.offset));
  constexpr int64_t kMaxEnd = std::numeric_limits<int64_t>::max() / sizeof(int64_t);
  if (array.length > kMaxEnd - array.offset) {
    malformed("array", "offset " + std::to_string(array.offset) + " and length " +
                           std::to_string(array.length) + " reach past any buffer");
  }
  if (array.n_buffers != 2) {
    malformed("array", std::to_string(array.n_buffers) + " buffers where format '" +
                           shown_format(format) + "' has 2");
  }
  if (array.buffers == nullptr) malformed("array", "no buffer list");
  if (array.n_children != 0) {
    malformed("array", "children where format '" + shown_format(format) + "' has none");
  }
  if (array.dictionary != nullptr) {
    malformed("array", "a dictionary where format '" + shown_format(format) + "' has none");
  }
  if (array.null_count < -1 || array.null_count > array.length) {
    malformed("array", "null count " + std::to_string(array.null_count) + " for length " +
                           std::to_string(array.length));
  }
  if (array.buffers[0] == nullptr && array.null_count > 0) {
    malformed("array", std::to_string(array.null_count) + " nulls but no validity buffer");
  }
  if (array.buffers[1] == nullptr && array.length > 0) {
    malformed("array", "no values buffer for " + std::to_string(array.length) + " values");
  }
}

// Fails for the first instant that no datetime can hold; `first` is the position of the chunk's
// first value in the column.
template <int64_t kPerSecond>
void check_instants(const Chunk& chunk, int64_t first) {
  for (int64_t i = 0; i < chunk.length; ++i) {
    if (!chunk.valid(i)) continue;
    const int64_t value = chunk.value(i);
    int64_t micros = 0;
    if (!micros_of<kPerSecond>(value, micros) || micros < kFirstMicro || micros > kLastMicro)
        [[unlikely]]
      refuse_instant(value, kPerSecond, first + i);
  }
}

// Appends the microseconds of a checked chunk, kNaT for nulls. A duration beyond 64-bit
// microseconds (or of INT64_MIN, which is kNaT) reads as the largest one, as a timedelta of that
// length does in every question.
template <int64_t kPerSecond>
void convert(const Chunk& chunk, std::vector<int64_t>& out) {
  for (int64_t i = 0; i < chunk.length; ++i) {
    int64_t micros = kNaT;
    if (chunk.valid(i)) {
      const int64_t value = chunk.value(i);
      if (!micros_of<kPerSecond>(value, micros) || micros == kNaT) [[unlikely]]
        micros = value < 0 ? -INT64_MAX : INT64_MAX;
    }
    out.push_back(micros);
  }
}

// Runs body.template operator()<kPerSecond>() for the unit of `type`.
template <class Body>
void with_unit(const ArrowTimeType& type, Body body) {
  switch (type.units_per_second) {
    case 1:
      return body.template operator()<1>();
    case 1'000:
      return body.template operator()<1'000>();
    case 1'000'000:
      return body.template operator()<1'000'000>();
    default:
      return body.template operator()<1'000'000'000>();
  }
}

}  // namespace

ArrowTimeType parse_time_format(std::string_view format, ArrowValues wanted) {
  // "ts" unit ":" zone for timestamps, "tD" unit for durations.
  if (format.size() >= 4 && format.starts_with("ts") && format[3] == ':' &&
      wanted == ArrowValues::instants) {
    if (const int64_t per_second = units_per_second(format[2])) {
      if (format.size() > 4) fail(FailureKind::type, "expected a datetime without tzinfo");
      return {wanted, per_second};
    }
  }
  if (format.size() == 3 && format.starts_with("tD") && wanted == ArrowValues::durations) {
    if (const int64_t per_second = units_per_second(format[2])) return {wanted, per_second};
  }
  refuse_format(format, wanted);
}

ArrowColumnReader::ArrowColumnReader(const ArrowSchema& schema, ArrowValues wanted)
    : type_{wanted, 0} {
  if (schema.release == nullptr) malformed("schema", "it was already released");
  if (schema.format == nullptr) malformed("schema", "no format");
  type_ = parse_time_format(schema.format, wanted);
  if (schema.n_children != 0 || schema.dictionary != nullptr) {
    malformed("schema", "children or a dictionary where format '" + shown_format(schema.format) +
                            "' has none");
  }
  format_ = schema.format;
}

void ArrowColumnReader::add(ArrowOwned<ArrowArray> chunk) {
  const ArrowArray& array = chunk.get();
  check_layout(array, format_);
  if (type_.values == ArrowValues::instants) {
    with_unit(type_,
              [&]<int64_t kPerSecond>() { check_instants<kPerSecond>(Chunk(array), total_); });
  }
  if (total_ > std::numeric_limits<int64_t>::max() / 8 - array.length) {
    malformed("stream", "its chunks together reach past any buffer");
  }
  total_ += array.length;
  chunks_.push_back(std::move(chunk));
}

MicrosColumn ArrowColumnReader::finish() && {
  MicrosColumn column;
  column.size_ = static_cast<size_t>(total_);
  column.nanoseconds_ = type_.units_per_second == 1'000'000'000;
  // Durations are always converted: a duration of INT64_MIN microseconds is no NaT.
  if (chunks_.size() == 1 && type_.values == ArrowValues::instants &&
      type_.units_per_second == kMicrosPerSecond && !has_nulls(chunks_.front().get())) {
    const ArrowArray& array = chunks_.front().get();
    const auto* values = static_cast<const int64_t*>(array.buffers[1]);
    if (reinterpret_cast<uintptr_t>(values) % alignof(int64_t) == 0) {
      column.data_ = values == nullptr ? nullptr : values + array.offset;
      column.chunk_ = std::move(chunks_.front());
      return column;
    }
  }
  column.converted_.reserve(column.size_);
  for (ArrowOwned<ArrowArray>& chunk : chunks_) {
    with_unit(type_, [&]<int64_t kPerSecond>() {
      convert<kPerSecond>(Chunk(chunk.get()), column.converted_);
    });
    chunk = ArrowOwned<ArrowArray>();
  }
  column.data_ = column.converted_.data();
  return column;
}

MicrosColumn read_arrow_array(const ArrowSchema& schema, ArrowOwned<ArrowArray> array,
                              ArrowValues wanted) {
  ArrowColumnReader reader(schema, wanted);
  reader.add(std::move(array));
  return std::move(reader).finish();
}

namespace {

[[noreturn, gnu::cold]] void stream_failed(ArrowArrayStream& stream, int code) {
  const char* text = stream.get_last_error != nullptr ? stream.get_last_error(&stream) : nullptr;
  std::string message = "Arrow stream failed with error " + std::to_string(code);
  if (text != nullptr) message += ": " + shown_format(text);
  fail(FailureKind::value, message);
}

}  // namespace

MicrosColumn read_arrow_stream(ArrowArrayStream& stream, ArrowValues wanted) {
  if (stream.release == nullptr) malformed("stream", "it was already released");
  if (stream.get_schema == nullptr || stream.get_next == nullptr) {
    malformed("stream", "no get_schema or get_next callback");
  }
  ArrowOwned<ArrowSchema> schema;
  if (const int code = stream.get_schema(&stream, schema.out())) stream_failed(stream, code);
  ArrowColumnReader reader(schema.get(), wanted);
  while (true) {
    ArrowOwned<ArrowArray> chunk;
    if (const int code = stream.get_next(&stream, chunk.out())) stream_failed(stream, code);
    if (chunk.released()) break;
    reader.add(std::move(chunk));
  }
  return std::move(reader).finish();
}

}  // namespace marvek::columns
