// Arrow columns through the PyCapsule interface: any object whose type has __arrow_c_array__
// ("arrow_schema" and "arrow_array" capsules) or __arrow_c_stream__ ("arrow_array_stream") is
// read in place through the C data interface, with no dependency on the library that made it
// (pyarrow, polars, nanoarrow...). Answers go back as the input's own kind: a polars Series for
// a polars Series, a pyarrow Array for a pyarrow Array or ChunkedArray, built from an array that
// marvek exports through the same interface; for any other producer, that exported column
// itself, which every Arrow consumer can take over.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "columns/arrow_export.h"
#include "columns/arrow_reader.h"
#include "lib/python.h"

namespace marvek::py {

// Creates the type of exported columns; false with an exception set on failure.
bool init_arrow();

// Whether the object's type exports Arrow data.
bool exports_arrow(PyObject* object);

// The microsecond values of an Arrow column (see columns/arrow_reader.h), the array of
// __arrow_c_array__ preferred to the stream. Every failure is a Python exception
// (PythonError), so that Args::get names the argument of a TypeError. Drop the column while
// holding the interpreter lock: its release may reach the producer's Python objects.
columns::MicrosColumn read_arrow_column(PyObject* object, columns::ArrowValues wanted);

// The answer for an Arrow `input`, as the input's own kind, owning `values` without a copy
// (instants and durations in ns when `nanoseconds`, else in us).
PyObject* arrow_answer(PyObject* input, std::vector<int64_t> values, columns::ArrowAnswer kind,
                       bool nanoseconds);
PyObject* arrow_bool_answer(PyObject* input, const bool* values, size_t count);

}  // namespace marvek::py
