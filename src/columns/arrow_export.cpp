/*
 * Turns a vector of int64 values or a run of bools into an Arrow array and its schema. Each export
 * fills one heap block with the buffers, describes the format, then ties the block to the array,
 * whose release callback deletes it. Nulls are found by looking for kNaT, and a validity bitmap is
 * built only when there is one.
 */
#include "columns/arrow_export.h"

#include <memory>
#include <utility>

#include "columns/columns.h"

namespace marvek::columns {

namespace {

// What an exported array owns; its buffers point into the vectors.
struct Exported {
  std::vector<int64_t> values;
  std::vector<uint8_t> bits;  // validity of int64 values, or the values of a bool array
  const void* buffers[2] = {};
};

// Consumers may refuse a null values buffer even for an empty array.
constexpr int64_t kNoValues = 0;

void release_array(ArrowArray* array) {
  delete static_cast<Exported*>(array->private_data);
  array->release = nullptr;
}

void release_schema(ArrowSchema* schema) {
  schema->release = nullptr;
}

void describe(const char* format, ArrowSchema& schema) {
  schema = {};
  schema.format = format;
  schema.name = "";
  schema.flags = ARROW_FLAG_NULLABLE;
  schema.release = &release_schema;
}

void hand_over(std::unique_ptr<Exported> exported, size_t length, int64_t null_count,
               ArrowArray& array) {
  array = {};
  array.length = static_cast<int64_t>(length);
  array.null_count = null_count;
  array.n_buffers = 2;
  // This pointer leads into the heap block itself, so it stays good after the unique_ptr gives the
  // block up below.
  array.buffers = exported->buffers;
  array.release = &release_array;
  array.private_data = exported.release();
}

}  // namespace

void export_int64(std::vector<int64_t> values, ArrowAnswer kind, ArrowArray& array,
                  ArrowSchema& schema, bool nanoseconds) {
  auto exported = std::make_unique<Exported>();
  const size_t length = values.size();
  int64_t nulls = 0;
  if (kind != ArrowAnswer::ints) {
    for (const int64_t value : values) nulls += value == kNaT;
  }
  if (nulls > 0) {
    exported->bits.assign((length + 7) / 8, 0);
    for (size_t i = 0; i < length; ++i) {
      // A set bit means valid, lowest bit first: value 10 is bit 2 of byte 1.
      exported->bits[i >> 3] |= static_cast<uint8_t>((values[i] != kNaT) << (i & 7));
    }
    exported->buffers[0] = exported->bits.data();
  }
  // Moved only now, because the loops above still read the values.
  exported->values = std::move(values);
  exported->buffers[1] = length > 0 ? exported->values.data() : &kNoValues;
  const char* format = "l";
  if (kind == ArrowAnswer::instants) format = nanoseconds ? "tsn:" : "tsu:";
  if (kind == ArrowAnswer::durations) format = nanoseconds ? "tDn" : "tDu";
  // Nothing from here on allocates, so a failed allocation above leaves both outputs untouched.
  describe(format, schema);
  hand_over(std::move(exported), length, nulls, array);
}

void export_bools(const bool* values, size_t count, ArrowArray& array, ArrowSchema& schema) {
  auto exported = std::make_unique<Exported>();
  // The extra byte keeps the buffer non-null when count is 0.
  exported->bits.assign(count / 8 + 1, 0);
  for (size_t i = 0; i < count; ++i) {
    exported->bits[i >> 3] |= static_cast<uint8_t>(values[i] << (i & 7));
  }
  exported->buffers[1] = exported->bits.data();
  describe("b", schema);
  hand_over(std::move(exported), count, 0, array);
}

}  // namespace marvek::columns
