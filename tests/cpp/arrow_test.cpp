/*
 * Checks the reading of Arrow arrays and streams into columns of microseconds, and the export of
 * answers back to Arrow. TestArray and TestStream play the producer: they lend memory owned by the
 * test through the C structs, whose release callbacks show when the reader lets go. Values go
 * through unit conversion, nulls, offsets and range limits, and malformed input must fail with an
 * exact message. The export tests read answers back or look straight into the exported buffers.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/failure.h"
#include "columns/arrow_export.h"
#include "columns/arrow_reader.h"

namespace marvek::columns {
namespace {

// 2024-03-04 00:00 in seconds since 1970.
constexpr int64_t kMonday = 1'709'510'400;
constexpr int64_t kMicros = 1'000'000;

// Shared by the tests of this program, so a test compares it with a value taken beforehand, not
// with a fixed number.
int released_arrays = 0;
void count_release(ArrowArray* array) {
  ++released_arrays;
  // Arrow marks a struct as released by a null callback. Nothing is freed here, because the
  // buffers belong to the TestArray.
  array->release = nullptr;
}
void release_schema(ArrowSchema* schema) {
  schema->release = nullptr;
}

// An array over memory the test owns; `nulls` lists the positions (before the offset is
// applied) whose validity bit is clear. It points into itself, so it never moves.
struct TestArray {
  std::vector<int64_t> values;
  std::vector<uint8_t> validity;
  // Arrow's layout for fixed-width values: the validity bitmap first, null when there is none,
  // then the values.
  const void* buffers[2] = {};
  ArrowArray array{};

  explicit TestArray(std::vector<int64_t> given, std::vector<size_t> nulls = {}, int64_t offset = 0)
      : values(std::move(given)) {
    buffers[1] = values.data();
    if (!nulls.empty()) {
      // Starts with every bit set, meaning valid. Ten values get 10 / 8 + 1 = 2 bytes.
      validity.assign(values.size() / 8 + 1, 0xff);
      // Arrow numbers bits from the lowest: position 9 is bit 1 of byte 1.
      for (const size_t i : nulls) validity[i / 8] &= static_cast<uint8_t>(~(1u << (i % 8)));
      buffers[0] = validity.data();
    }
    // Arrow's length counts from the offset on, so ten values with offset 1 have length 9.
    array.length = static_cast<int64_t>(values.size()) - offset;
    array.offset = offset;
    // -1 means that the nulls were not counted, so the reader cannot learn their number from this
    // field.
    array.null_count = -1;
    array.n_buffers = 2;
    array.buffers = buffers;
    array.release = &count_release;
  }
  // A copy's buffer pointers would still lead into the source's vectors. Deleting the copy also
  // leaves the type without a move.
  TestArray(const TestArray&) = delete;
  // Only the C struct is handed over; the vectors stay here, so this object must outlive a column
  // that reads them in place.
  ArrowOwned<ArrowArray> take() { return ArrowOwned<ArrowArray>::take(array); }
};

// The format is borrowed, so it must outlive the schema. The zeroed fields mean no children and no
// dictionary.
ArrowSchema schema_of(const char* format) {
  ArrowSchema schema{};
  schema.format = format;
  schema.name = "";
  schema.release = &release_schema;
  return schema;
}

std::vector<int64_t> read(const char* format, TestArray& array,
                          ArrowValues wanted = ArrowValues::instants) {
  const MicrosColumn column = read_arrow_array(schema_of(format), array.take(), wanted);
  // The values are copied out because the column, and with it the lent array, ends with this
  // function.
  return {column.data(), column.data() + column.size()};
}

// Passes only for a Failure with this kind and exactly this message; an exception of another type
// leaves the function and fails the test by itself.
void expect_failure(const std::function<void()>& call, FailureKind kind,
                    const std::string& message) {
  try {
    call();
    ADD_FAILURE() << "expected: " << message;
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.kind(), kind);
    EXPECT_EQ(failure.message(), message);
  }
}

TEST(ArrowReader, ReadsEveryUnitAsFlooredMicroseconds) {
  struct Case {
    const char* format;
    ArrowValues values;
    int64_t raw;
    int64_t micros;
  };
  // The negative cases tell flooring from truncation: -1 ns becomes -1 µs, not 0, and -1500 ns
  // becomes -2 µs, not -1.
  const Case cases[] = {
      {"tss:", ArrowValues::instants, kMonday, kMonday * kMicros},
      {"tsm:", ArrowValues::instants, kMonday * 1000 + 5, kMonday * kMicros + 5000},
      {"tsu:", ArrowValues::instants, -1, -1},
      {"tsn:", ArrowValues::instants, -1, -1},
      {"tsn:", ArrowValues::instants, 1999, 1},
      {"tDs", ArrowValues::durations, -3, -3 * kMicros},
      {"tDm", ArrowValues::durations, 7, 7000},
      {"tDu", ArrowValues::durations, 9, 9},
      {"tDn", ArrowValues::durations, -1500, -2},
  };
  for (const Case& c : cases) {
    TestArray array({c.raw});
    EXPECT_EQ(read(c.format, array, c.values), std::vector<int64_t>{c.micros}) << c.format;
  }
}

TEST(ArrowReader, NullsBecomeNaTAndTheOffsetIsHonoured) {
  // Nulls at positions 2 and 9 of the buffer land at 1 and 8 of the answer, because the offset
  // skips the first value.
  TestArray array({0, 1'000, 2'000, 3'000, 4'000, 5'000, 6'000, 7'000, 8'000, 9'000}, {2, 9}, 1);
  EXPECT_EQ(read("tsn:", array), (std::vector<int64_t>{1, kNaT, 3, 4, 5, 6, 7, 8, kNaT}));
}

TEST(ArrowReader, MicrosecondsWithoutNullsAreReadInPlaceAndReleasedWithTheColumn) {
  TestArray array({kMonday * kMicros, kMonday * kMicros + 1}, {}, 1);
  const int before = released_arrays;
  {
    const MicrosColumn column =
        read_arrow_array(schema_of("tsu:"), array.take(), ArrowValues::instants);
    EXPECT_TRUE(column.in_place());
    // The column points into the test's own vector, one value in because of the offset.
    EXPECT_EQ(column.data(), array.values.data() + 1);
    EXPECT_EQ(column.size(), 1u);
    // As long as the column reads the lent memory, the array must not be released; the end of the
    // block then releases it exactly once.
    EXPECT_EQ(released_arrays, before);
  }
  EXPECT_EQ(released_arrays, before + 1);
}

TEST(ArrowReader, NullsOrOtherUnitsAreConvertedAndTheChunkReleasedAtOnce) {
  const int before = released_arrays;
  // This array is already in microseconds, but its null has to become kNaT, so it cannot be used
  // as it stands.
  TestArray with_null({1, 2}, {0});
  TestArray in_seconds({1, 2});
  EXPECT_FALSE(
      read_arrow_array(schema_of("tsu:"), with_null.take(), ArrowValues::instants).in_place());
  EXPECT_FALSE(
      read_arrow_array(schema_of("tss:"), in_seconds.take(), ArrowValues::instants).in_place());
  EXPECT_EQ(released_arrays, before + 2);
}

TEST(ArrowReader, FormatsThatAreNotReadFailWithTheFormat) {
  const std::string instants =
      "' as instants (timestamps of units s, ms, us and ns without a time zone are read)";
  const std::string durations = "' as durations (durations of units s, ms, us and ns are read)";
  // Near misses: a unit without its colon, an unknown unit, a date, instants asked of a duration
  // and the reverse, and a trailing letter.
  const std::pair<const char*, ArrowValues> refused[] = {
      {"l", ArrowValues::instants},     {"tsu", ArrowValues::instants},
      {"tsx:", ArrowValues::instants},  {"tdD", ArrowValues::instants},
      {"tDu", ArrowValues::instants},   {"tsu:", ArrowValues::durations},
      {"tDuu", ArrowValues::durations}, {"\x01\\'", ArrowValues::durations},
  };
  for (const auto& [format, wanted] : refused) {
    // The message shows the control byte and the backslash as hex escapes, while the quote stays
    // as it is.
    std::string shown = format == std::string("\x01\\'") ? "\\x01\\x5c'" : format;
    expect_failure([&] { parse_time_format(format, wanted); }, FailureKind::type,
                   "cannot read Arrow values of format '" + shown +
                       (wanted == ArrowValues::instants ? instants : durations));
  }
  // Arrow writes a time zone after the colon; such a format gets a message of its own.
  expect_failure([] { parse_time_format("tsn:Europe/Paris", ArrowValues::instants); },
                 FailureKind::type, "expected a datetime without tzinfo");
}

TEST(ArrowReader, InstantsOutsideWhatADatetimeHoldsFailAndLongDurationsSaturate) {
  // 10000-01-01 and one microsecond before 0001-01-01.
  TestArray late({0, 253'402'300'800});
  expect_failure([&] { read("tss:", late); }, FailureKind::value,
                 "year 10000 is out of range (at position 1)");
  TestArray early({-62'135'596'800'000'001});
  expect_failure([&] { read("tsu:", early); }, FailureKind::value,
                 "year 0 is out of range (at position 0)");
  // Times 1,000,000 these seconds overflow 64 bits, so durations stop at the limits, where
  // instants would fail.
  TestArray huge({INT64_MAX / 1000, -INT64_MAX / 1000});
  EXPECT_EQ(read("tDs", huge, ArrowValues::durations),
            (std::vector<int64_t>{INT64_MAX, -INT64_MAX}));
  // The value under a null is not judged: as an instant it would be far out of range, yet the
  // answer is kNaT.
  TestArray null_far_out({INT64_MAX}, {0});
  EXPECT_EQ(read("tss:", null_far_out), std::vector<int64_t>{kNaT});
}

// Each case damages one thing in an otherwise valid array of two values, so the message can be
// tied to that field. Offset INT64_MAX with length 2 matters because their sum does not fit in 64
// bits.
TEST(ArrowReader, MalformedArraysFailBeforeAnyRead) {
  struct Case {
    std::function<void(ArrowArray&)> damage;
    std::string message;
  };
  // Declared before the cases because two of them keep references to it or to the list below.
  ArrowArray child{};
  ArrowArray* children[] = {&child};
  const Case cases[] = {
      {[](ArrowArray& a) { a.release = nullptr; }, "it was already released"},
      {[](ArrowArray& a) { a.length = -1; }, "negative length -1"},
      {[](ArrowArray& a) { a.offset = -2; }, "negative offset -2"},
      {[](ArrowArray& a) { a.offset = INT64_MAX; },
       "offset 9223372036854775807 and length 2 reach past any buffer"},
      {[](ArrowArray& a) { a.n_buffers = 1; }, "1 buffers where format 'tsu:' has 2"},
      {[](ArrowArray& a) { a.buffers = nullptr; }, "no buffer list"},
      {[&](ArrowArray& a) { a.n_children = 1, a.children = children; },
       "children where format 'tsu:' has none"},
      {[&](ArrowArray& a) { a.dictionary = &child; }, "a dictionary where format 'tsu:' has none"},
      {[](ArrowArray& a) { a.null_count = 3; }, "null count 3 for length 2"},
      {[](ArrowArray& a) { a.null_count = 1; }, "1 nulls but no validity buffer"},
      {[](ArrowArray& a) { a.buffers[1] = nullptr; }, "no values buffer for 2 values"},
  };
  for (const Case& c : cases) {
    // Built afresh for each case, since the damage stays in the array.
    TestArray array({1, 2});
    c.damage(array.array);
    expect_failure([&] { read("tsu:", array); }, FailureKind::value,
                   "malformed Arrow array: " + c.message);
  }
  TestArray array({1});
  // The array is valid here, so only the schema can cause the failure.
  ArrowSchema released = schema_of("tsu:");
  released.release = nullptr;
  expect_failure([&] { read_arrow_array(released, array.take(), ArrowValues::instants); },
                 FailureKind::value, "malformed Arrow schema: it was already released");
}

// A stream over test arrays, failing with EIO at chunk `fail_at` when given.
struct TestStream {
  // Borrowed from the test. A deque, because adding at its end leaves the earlier elements in
  // place and a TestArray cannot move.
  std::deque<TestArray>* chunks;
  size_t next = 0;
  std::optional<size_t> fail_at;

  // The callbacks are plain function pointers and capture nothing, so they find their state
  // through private_data.
  static TestStream& of(ArrowArrayStream* stream) {
    return *static_cast<TestStream*>(stream->private_data);
  }
  // The stream points back at this object, which must stay in place while the stream is used.
  ArrowArrayStream stream() {
    ArrowArrayStream s{};
    s.get_schema = [](ArrowArrayStream*, ArrowSchema* out) {
      *out = schema_of("tsm:");
      return 0;
    };
    s.get_next = [](ArrowArrayStream* self, ArrowArray* out) {
      TestStream& test = of(self);
      // An empty fail_at equals no position, so such a stream does not fail.
      if (test.fail_at == test.next) return EIO;
      *out = ArrowArray{};
      // After the last chunk the zeroed array stays as it is: success with a null release is how
      // Arrow ends a stream.
      if (test.next < test.chunks->size()) *out = (*test.chunks)[test.next++].take().release();
      return 0;
    };
    s.get_last_error = [](ArrowArrayStream*) { return "disk gone"; };
    s.release = [](ArrowArrayStream* self) { self->release = nullptr; };
    s.private_data = this;
    return s;
  }
};

TEST(ArrowReader, StreamChunksFollowOneAnother) {
  std::deque<TestArray> chunks;
  chunks.emplace_back(std::vector<int64_t>{1, 2});
  chunks.emplace_back(std::vector<int64_t>{});
  // The null is at position 0 of its own chunk but third in the whole column; the empty chunk
  // before it adds nothing and does not end the stream.
  chunks.emplace_back(std::vector<int64_t>{3, 4}, std::vector<size_t>{0});
  TestStream test{&chunks, 0, std::nullopt};
  ArrowArrayStream stream = test.stream();
  const MicrosColumn column = read_arrow_stream(stream, ArrowValues::instants);
  EXPECT_EQ(std::vector<int64_t>(column.data(), column.data() + column.size()),
            (std::vector<int64_t>{1000, 2000, kNaT, 4000}));
}

TEST(ArrowReader, AFailingStreamGivesItsOwnError) {
  std::deque<TestArray> chunks;
  chunks.emplace_back(std::vector<int64_t>{1});
  // The first chunk arrives whole and the next request fails, so the error must replace the values
  // already read.
  TestStream test{&chunks, 0, 1};
  ArrowArrayStream stream = test.stream();
  expect_failure([&] { read_arrow_stream(stream, ArrowValues::instants); }, FailureKind::value,
                 "Arrow stream failed with error " + std::to_string(EIO) + ": disk gone");
}

TEST(ArrowExport, AnswersReadBackAsTheyWereWithNullsForNaT) {
  const std::vector<int64_t> values = {kMonday * kMicros, kNaT, -1, 0, 1, 2, 3, 4, kNaT};
  for (const auto& [kind, format] :
       {std::pair{ArrowAnswer::instants, "tsu:"}, std::pair{ArrowAnswer::durations, "tDu"}}) {
    ArrowArray array;
    ArrowSchema schema;
    export_int64(values, kind, array, schema);
    EXPECT_STREQ(schema.format, format);
    // The export states the exact number of nulls, one for each kNaT in an answer of instants or
    // durations.
    EXPECT_EQ(array.null_count, 2);
    const MicrosColumn back = read_arrow_array(
        schema, ArrowOwned<ArrowArray>::take(array),
        kind == ArrowAnswer::instants ? ArrowValues::instants : ArrowValues::durations);
    EXPECT_EQ(std::vector<int64_t>(back.data(), back.data() + back.size()), values);
    // The reader takes over the array but leaves the schema to its caller, who releases it here.
    schema.release(&schema);
    EXPECT_EQ(schema.release, nullptr);
  }
}

TEST(ArrowExport, IntsKeepTheirBufferAndBoolsArePackedIntoBits) {
  // For plain ints kNaT is a number like any other: no null is counted and no validity buffer is
  // made.
  std::vector<int64_t> ints = {kNaT, 7};
  // Taken before the move, to show that the export hands on the vector's own buffer and does not
  // copy it.
  const int64_t* buffer = ints.data();
  ArrowOwned<ArrowArray> array;
  ArrowSchema schema;
  export_int64(std::move(ints), ArrowAnswer::ints, *array.out(), schema);
  EXPECT_STREQ(schema.format, "l");
  EXPECT_EQ(array.get().null_count, 0);
  EXPECT_EQ(array.get().buffers[0], nullptr);
  EXPECT_EQ(array.get().buffers[1], buffer);

  const bool flags[] = {true, false, false, true, true, true, true, true, false, true};
  export_bools(flags, std::size(flags), *array.out(), schema);
  EXPECT_STREQ(schema.format, "b");
  const auto* bits = static_cast<const uint8_t*>(array.get().buffers[1]);
  // The first flag is the lowest bit: flags 0 and 3 to 7 give 1111'1001. Flags 8 and 9 go to the
  // second byte as 10, its unused bits clear.
  EXPECT_EQ(bits[0], 0b1111'1001);
  EXPECT_EQ(bits[1], 0b10);
}

// The data pointer of an empty vector may be null, so the export has to provide a buffer even for
// length 0.
TEST(ArrowExport, AnEmptyAnswerStillHasAValuesBuffer) {
  ArrowOwned<ArrowArray> array;
  ArrowSchema schema;
  export_int64({}, ArrowAnswer::instants, *array.out(), schema);
  EXPECT_EQ(array.get().length, 0);
  EXPECT_NE(array.get().buffers[1], nullptr);
}

}  // namespace
}  // namespace marvek::columns
