// The Arrow C data interface: the three plain structs through which any library in the process
// hands over Arrow columns without copying them. Their layout is a stable ABI shared by every
// producer and consumer; the guards let another copy of the same definitions coexist.
//
// - ArrowSchema describes a type: `format` is a short text ("tsu:" = timestamp in microseconds
//   without a time zone, "tDn" = duration in nanoseconds, "l" = int64, "b" = bool).
// - ArrowArray holds the values: `length` values starting at `offset`, in `buffers` whose count
//   and meaning the format decides (a fixed-width type: validity bitmap, then values).
// - ArrowArrayStream yields a schema and then arrays (chunks) until one with release == nullptr.
// - Whoever holds a struct calls its `release` once, which frees what it owns and sets `release`
//   to nullptr; moving a struct means copying it and setting the source's `release` to nullptr.
#pragma once

#include <cstdint>

#ifndef ARROW_C_DATA_INTERFACE
#define ARROW_C_DATA_INTERFACE

#define ARROW_FLAG_DICTIONARY_ORDERED 1
#define ARROW_FLAG_NULLABLE 2
#define ARROW_FLAG_MAP_KEYS_SORTED 4

extern "C" {

struct ArrowSchema {
  const char* format;
  const char* name;
  const char* metadata;
  int64_t flags;
  int64_t n_children;
  struct ArrowSchema** children;
  struct ArrowSchema* dictionary;
  void (*release)(struct ArrowSchema*);
  void* private_data;
};

struct ArrowArray {
  int64_t length;
  int64_t null_count;
  int64_t offset;
  int64_t n_buffers;
  int64_t n_children;
  const void** buffers;
  struct ArrowArray** children;
  struct ArrowArray* dictionary;
  void (*release)(struct ArrowArray*);
  void* private_data;
};
}

#endif  // ARROW_C_DATA_INTERFACE

#ifndef ARROW_C_STREAM_INTERFACE
#define ARROW_C_STREAM_INTERFACE

extern "C" {

struct ArrowArrayStream {
  // Each returns 0 or an errno-style code; get_last_error's text lives until the next call.
  int (*get_schema)(struct ArrowArrayStream*, struct ArrowSchema* out);
  int (*get_next)(struct ArrowArrayStream*, struct ArrowArray* out);
  const char* (*get_last_error)(struct ArrowArrayStream*);
  void (*release)(struct ArrowArrayStream*);
  void* private_data;
};
}

#endif  // ARROW_C_STREAM_INTERFACE
