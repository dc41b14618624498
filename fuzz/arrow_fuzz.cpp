// Builds Arrow arrays and streams from arbitrary bytes (format, length, offset, null count,
// buffer count, missing buffers, children, misaligned values, failing streams) and reads them
// as instants or durations. Reading must either fail with a typed failure whose message is one
// of the reader's, or give exactly the values a plain reference conversion gives; the values
// read must then survive a trip through the exporter and back.
//
// Only what the C interface cannot say is kept honest: every buffer holds at least the offset
// plus length that its array declares, whenever those two can be believed at all.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/checked_math.h"
#include "base/failure.h"
#include "columns/arrow_export.h"
#include "columns/arrow_reader.h"

namespace {

using marvek::Failure;
using marvek::FailureKind;
using namespace marvek::columns;

void require(bool condition) {
  if (!condition) std::abort();
}

// Reads the input front to back; past its end every read gives 0.
class Bytes {
 public:
  Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint8_t next() { return used_ < size_ ? data_[used_++] : 0; }
  int64_t next_i64() {
    uint64_t value = 0;
    for (int i = 0; i < 8; ++i) value = value << 8 | next();
    return static_cast<int64_t>(value);
  }
  // Mostly small values, sometimes any 64-bit value.
  int64_t next_count() {
    const uint8_t choice = next();
    if (choice == 0xff) return next_i64();
    return static_cast<int8_t>(choice);
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t used_ = 0;
};

constexpr const char* kFormats[] = {"tss:", "tsm:",    "tsu:", "tsn:", "tDs", "tDm", "tDu",
                                    "tDn",  "tsu:UTC", "l",    "tsu",  "tdD", "+s",  ""};
constexpr int64_t kMaxValues = 4096;

void release_nothing(ArrowArray* array) {
  array->release = nullptr;
}
void release_schema(ArrowSchema* schema) {
  schema->release = nullptr;
}

// One chunk: the struct and the memory behind it.
struct Chunk {
  std::vector<int64_t> values;  // one spare value, so that the start can be shifted by a byte
  std::vector<uint8_t> validity;
  const void* buffers[3] = {};
  ArrowArray child{};
  ArrowArray* children[1] = {&child};
  ArrowArray array{};
};

// False when the chunk declares more values than can be backed here.
bool build_chunk(Bytes& bytes, Chunk& chunk) {
  ArrowArray& array = chunk.array;
  array.length = bytes.next_count();
  array.offset = bytes.next_count();
  array.null_count = bytes.next_count();
  const uint8_t flags = bytes.next();
  array.n_buffers = (flags & 1) ? bytes.next() % 4 : 2;
  int64_t end = 0;
  const bool believable = array.length >= 0 && array.offset >= 0 &&
                          marvek::checked_add(array.length, array.offset, end);
  if (believable && end > kMaxValues) return false;
  const size_t count = believable ? static_cast<size_t>(end) : 0;
  chunk.values.resize(count + 1);
  for (size_t i = 0; i < count; ++i) {
    chunk.values[i] = (bytes.next() & 1) ? bytes.next_i64() : bytes.next_count();
  }
  chunk.validity.resize(count / 8 + 1);
  for (uint8_t& byte : chunk.validity) byte = bytes.next();
  char* start = reinterpret_cast<char*>(chunk.values.data()) + ((flags & 2) ? 1 : 0);
  chunk.buffers[0] = (flags & 4) ? nullptr : chunk.validity.data();
  chunk.buffers[1] = (flags & 8) ? nullptr : start;
  array.buffers = (flags & 16) ? nullptr : chunk.buffers;
  if (flags & 32) array.n_children = 1, array.children = chunk.children;
  if (flags & 64) array.dictionary = &chunk.child;
  array.release = (flags & 128) ? nullptr : &release_nothing;
  return true;
}

struct Stream {
  ArrowSchema schema;
  std::vector<Chunk>* chunks;
  size_t next = 0;
  std::optional<size_t> fail_at;
};

int get_schema(ArrowArrayStream* stream, ArrowSchema* out) {
  *out = static_cast<Stream*>(stream->private_data)->schema;
  return 0;
}

int get_next(ArrowArrayStream* stream, ArrowArray* out) {
  Stream& test = *static_cast<Stream*>(stream->private_data);
  if (test.fail_at == test.next) return 5;
  *out = ArrowArray{};
  if (test.next < test.chunks->size()) *out = (*test.chunks)[test.next++].array;
  return 0;
}

const char* last_error(ArrowArrayStream*) {
  return "broken";
}

bool is_reader_message(const Failure& failure) {
  const std::string& m = failure.message();
  switch (failure.kind()) {
    case FailureKind::type:
      return m.starts_with("cannot read Arrow values of format '") ||
             m == "expected a datetime without tzinfo";
    case FailureKind::value:
      return m.starts_with("malformed Arrow array: ") ||
             m.starts_with("malformed Arrow schema: ") ||
             m.starts_with("malformed Arrow stream: ") ||
             m == "Arrow stream failed with error 5: broken" ||
             (m.starts_with("year ") && m.find(" is out of range (at position ") != m.npos);
    default:
      return false;
  }
}

// The microseconds of one value of a chunk that passed the reader, by 128-bit arithmetic.
int64_t reference_micros(const ArrowArray& array, std::string_view format, int64_t i) {
  const int64_t bit = array.offset + i;
  const auto* validity = static_cast<const uint8_t*>(array.buffers[0]);
  if (validity != nullptr && array.null_count != 0 && !((validity[bit >> 3] >> (bit & 7)) & 1)) {
    return kNaT;
  }
  int64_t raw;
  std::memcpy(&raw, static_cast<const char*>(array.buffers[1]) + bit * 8, 8);
  const char unit = format[2];
  const marvek::int128 value = raw;
  const marvek::int128 micros = unit == 's'   ? value * 1'000'000
                                : unit == 'm' ? value * 1'000
                                : unit == 'u' ? value
                                              : marvek::floor_div(raw, 1000);
  if (micros > INT64_MAX) return INT64_MAX;
  if (micros <= INT64_MIN) return -INT64_MAX;
  return static_cast<int64_t>(micros);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Bytes bytes(data, size);
  const uint8_t choice = bytes.next();
  std::string format;
  if (choice & 0x80) {
    for (uint8_t n = bytes.next() % 16; n > 0; --n) format += static_cast<char>(bytes.next() | 1);
  } else {
    format = kFormats[choice % std::size(kFormats)];
  }
  const uint8_t shape = bytes.next();
  const ArrowValues wanted = (shape & 1) ? ArrowValues::durations : ArrowValues::instants;
  const bool as_stream = shape & 2;
  const size_t chunk_count = as_stream ? shape >> 2 & 3 : 1;
  std::vector<Chunk> chunks(chunk_count);
  for (Chunk& chunk : chunks) {
    if (!build_chunk(bytes, chunk)) return 0;
  }
  ArrowSchema schema{};
  schema.format = format.c_str();
  schema.name = "";
  schema.release = &release_schema;
  if (shape & 16) schema.n_children = 1;

  MicrosColumn column;
  Stream test{schema, &chunks, 0, std::nullopt};
  try {
    if (as_stream) {
      if (shape & 32) test.fail_at = shape >> 6;
      ArrowArrayStream stream{&get_schema, &get_next, &last_error, nullptr, &test};
      stream.release = [](ArrowArrayStream* s) { s->release = nullptr; };
      column = read_arrow_stream(stream, wanted);
    } else {
      column = read_arrow_array(schema, ArrowOwned<ArrowArray>::take(chunks.front().array), wanted);
    }
  } catch (const Failure& failure) {
    require(is_reader_message(failure));
    return 0;
  }

  // A stream ends at its first released chunk. The chunks read were taken over (released) by
  // the reader; their memory is still ours to compare.
  std::vector<int64_t> expected;
  for (Chunk& chunk : chunks) {
    if (as_stream && chunk.array.release == nullptr) break;
    chunk.array.release = &release_nothing;
    for (int64_t i = 0; i < chunk.array.length; ++i) {
      expected.push_back(reference_micros(chunk.array, format, i));
    }
  }
  const std::vector<int64_t> values(column.data(), column.data() + column.size());
  require(values == expected);

  ArrowArray array;
  ArrowSchema exported;
  export_int64(values,
               wanted == ArrowValues::instants ? ArrowAnswer::instants : ArrowAnswer::durations,
               array, exported);
  const MicrosColumn back = read_arrow_array(exported, ArrowOwned<ArrowArray>::take(array), wanted);
  require(std::vector<int64_t>(back.data(), back.data() + back.size()) == values);
  return 0;
}
