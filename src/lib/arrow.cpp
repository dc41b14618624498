/*
 * Reads Arrow columns out of Python objects and sends answer columns back the same way. On input,
 * the producer's method is called, its capsules are checked and the C structs inside go to the
 * column reader. On output, values are exported into an ArrowArray, wrapped in a ColumnObject, and
 * then passed to polars or pyarrow, or returned as they are. A non-null release pointer marks
 * whoever still owns an array, and each hand-over has to leave exactly one such owner. init_arrow
 * must succeed before the rest is used, since the method names and the column type are created
 * there.
 */
#include "lib/arrow.h"

#include <memory>
#include <utility>

#include "base/failure.h"
#include "lib/errors.h"
#include "lib/owned.h"

namespace marvek::py {

namespace {

PyObject* array_method = nullptr;   // "__arrow_c_array__"
PyObject* stream_method = nullptr;  // "__arrow_c_stream__"
PyTypeObject* column_type = nullptr;

constexpr const char* kSchemaCapsule = "arrow_schema";
constexpr const char* kArrayCapsule = "arrow_array";
constexpr const char* kStreamCapsule = "arrow_array_stream";

// Looks on the type, not the object, so passing a class such as polars.Series itself does not
// count as passing a column: its own type is `type`, which has no such method.
bool type_has(PyObject* object, PyObject* name) {
  return PyObject_HasAttr(reinterpret_cast<PyObject*>(Py_TYPE(object)), name) == 1;
}

// The struct inside a capsule of the given name; the producer may have made anything else.
template <class T>
T* capsule_struct(PyObject* capsule, const char* name) {
  if (!PyCapsule_IsValid(capsule, name)) {
    PyErr_Format(PyExc_ValueError, "malformed Arrow export: expected a PyCapsule named '%s'", name);
    throw PythonError{};
  }
  // The pointer is borrowed: the struct belongs to the capsule, so the caller must keep the
  // capsule alive while using it.
  return static_cast<T*>(PyCapsule_GetPointer(capsule, name));
}

// `pair` holds both capsules until the reader has returned, which keeps the schema valid
// throughout the read.
columns::MicrosColumn read_exported_array(PyObject* object, columns::ArrowValues wanted) {
  const Owned pair(check(PyObject_CallMethodNoArgs(object, array_method)));
  if (!PyTuple_Check(pair.get()) || PyTuple_GET_SIZE(pair.get()) != 2) {
    raise(PyExc_ValueError,
          "malformed Arrow export: __arrow_c_array__ gave no (schema, array) pair");
  }
  const auto* schema = capsule_struct<ArrowSchema>(PyTuple_GET_ITEM(pair.get(), 0), kSchemaCapsule);
  auto* array = capsule_struct<ArrowArray>(PyTuple_GET_ITEM(pair.get(), 1), kArrayCapsule);
  // Moved out of its capsule, the array lives as long as the column that may read it in place.
  return columns::read_arrow_array(*schema, columns::ArrowOwned<ArrowArray>::take(*array), wanted);
}

columns::MicrosColumn read_exported_stream(PyObject* object, columns::ArrowValues wanted) {
  const Owned capsule(check(PyObject_CallMethodNoArgs(object, stream_method)));
  auto* stream = capsule_struct<ArrowArrayStream>(capsule.get(), kStreamCapsule);
  columns::ArrowOwned<ArrowArrayStream> owned =
      columns::ArrowOwned<ArrowArrayStream>::take(*stream);
  return columns::read_arrow_stream(owned.get(), wanted);
}

// --- Exported columns --------------------------------------------------------------------------

// A column that marvek made, handed to one Arrow consumer through __arrow_c_array__.
struct ColumnObject {
  // A null array.release means the values have already moved to a consumer.
  PyObject_HEAD ArrowArray array;
  ArrowSchema schema;  // owns nothing, so every consumer can have its own copy
};

void release_schema_capsule(PyObject* capsule) {
  auto* schema = static_cast<ArrowSchema*>(PyCapsule_GetPointer(capsule, kSchemaCapsule));
  if (schema->release != nullptr) schema->release(schema);
  delete schema;
}

// A consumer that moved the array out has set release to null, and then only the heap struct is
// left to delete.
void release_array_capsule(PyObject* capsule) {
  auto* array = static_cast<ArrowArray*>(PyCapsule_GetPointer(capsule, kArrayCapsule));
  if (array->release != nullptr) array->release(array);
  delete array;
}

// Values that were never handed over are released here. The type is a heap type that each instance
// holds a reference to, so it is read before the object is freed and dropped last.
void column_dealloc(PyObject* self) {
  auto* column = reinterpret_cast<ColumnObject*>(self);
  if (column->array.release != nullptr) column->array.release(&column->array);
  PyTypeObject* type = Py_TYPE(self);
  type->tp_free(self);
  Py_DECREF(type);
}

// __arrow_c_array__(requested_schema=None): the column has one type, so a requested schema is
// left to the consumer, as the interface allows. The values move to the consumer.
PyObject* column_capsules(PyObject* self, PyObject* const*, Py_ssize_t count, PyObject* names) {
  // `count` covers positional arguments only and keywords arrive in `names`, so one of each adds
  // up to 2 and is refused.
  if (count + (names != nullptr ? PyTuple_GET_SIZE(names) : 0) > 1) {
    PyErr_SetString(PyExc_TypeError, "__arrow_c_array__() takes at most 1 argument");
    return nullptr;
  }
  auto* column = reinterpret_cast<ColumnObject*>(self);
  if (column->array.release == nullptr) {
    PyErr_SetString(PyExc_ValueError, "the Arrow column was already handed over");
    return nullptr;
  }
  auto schema = std::make_unique<ArrowSchema>(column->schema);
  const Owned schema_capsule(PyCapsule_New(schema.get(), kSchemaCapsule, &release_schema_capsule));
  if (schema_capsule == nullptr) return nullptr;
  // From here the capsule's destructor deletes the struct, so the unique_ptr must let go of it.
  schema.release();
  // For a moment the column and this copy share one release callback. If making the capsule fails,
  // the unique_ptr frees only the struct, and the column still owns its values and can be asked
  // again.
  auto array = std::make_unique<ArrowArray>(column->array);
  const Owned array_capsule(PyCapsule_New(array.get(), kArrayCapsule, &release_array_capsule));
  if (array_capsule == nullptr) return nullptr;
  array.release();
  // Cleared as soon as the capsule owns the array and before the tuple is built: if packing fails,
  // the capsule's destructor releases the values once and column_dealloc skips them.
  column->array.release = nullptr;
  return PyTuple_Pack(2, schema_capsule.get(), array_capsule.get());
}

PyMethodDef column_methods[] = {
    {"__arrow_c_array__",
     reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&column_capsules)),
     METH_FASTCALL | METH_KEYWORDS, "Hands the column to an Arrow consumer as PyCapsules."},
    {nullptr, nullptr, 0, nullptr},
};

PyType_Slot column_slots[] = {
    {Py_tp_dealloc, reinterpret_cast<void*>(&column_dealloc)},
    {Py_tp_methods, column_methods},
    {Py_tp_doc, const_cast<char*>("An answer column exported through the Arrow C data interface.")},
    {0, nullptr},
};

// Instantiation from Python is disallowed because new_column is what fills in the two structs that
// column_dealloc and column_capsules rely on.
PyType_Spec column_spec = {"marvek._ArrowColumn", sizeof(ColumnObject), 0,
                           Py_TPFLAGS_DEFAULT | Py_TPFLAGS_DISALLOW_INSTANTIATION, column_slots};

// A new exported column that takes over `array`.
Owned new_column(ArrowArray& array, const ArrowSchema& schema) {
  // PyObject_New leaves the fields after the header uninitialised, so both are set before the
  // object can be dropped. On failure nothing else would free the array, hence the release before
  // throwing.
  auto* column = PyObject_New(ColumnObject, column_type);
  if (column == nullptr) {
    array.release(&array);
    throw PythonError{};
  }
  column->array = std::exchange(array, ArrowArray{});
  column->schema = schema;
  return Owned(reinterpret_cast<PyObject*>(column));
}

// A class of an already imported module, or nullptr: the producer of an input is loaded, and
// marvek never imports one itself.
Owned loaded_class(const char* module_name, const char* name) {
  const Owned name_object(check(PyUnicode_FromString(module_name)));
  const Owned module(PyImport_GetModule(name_object.get()));
  // Null without an exception just means the module is not loaded; only a real lookup error is
  // passed on.
  if (module == nullptr) {
    if (PyErr_Occurred()) throw PythonError{};
    return nullptr;
  }
  Owned found(PyObject_GetAttrString(module.get(), name));
  if (found == nullptr) PyErr_Clear();
  return found;
}

bool is_instance(PyObject* object, const Owned& type) {
  if (type == nullptr) return false;
  const int result = PyObject_IsInstance(object, type.get());
  if (result < 0) throw PythonError{};
  return result == 1;
}

PyObject* answer_of_kind(PyObject* input, ArrowArray& array, const ArrowSchema& schema) {
  // The column owns the values from this point, so an exception in any later step frees them
  // through column_dealloc.
  const Owned column = new_column(array, schema);
  if (const Owned series = loaded_class("polars", "Series"); is_instance(input, series)) {
    // polars names a Series made from Arrow data after its field, so the name comes after.
    const Owned name(check(PyObject_GetAttrString(input, "name")));
    const Owned answer(check(PyObject_CallOneArg(series.get(), column.get())));
    return check(PyObject_CallMethod(answer.get(), "alias", "O", name.get()));
  }
  if (is_instance(input, loaded_class("pyarrow", "Array")) ||
      is_instance(input, loaded_class("pyarrow", "ChunkedArray"))) {
    const Owned build = loaded_class("pyarrow", "array");
    return check(PyObject_CallOneArg(build.get(), column.get()));
  }
  // `column` drops its own reference on return, so the caller needs a new one.
  return Py_NewRef(column.get());
}

}  // namespace

bool init_arrow() {
  array_method = PyUnicode_InternFromString("__arrow_c_array__");
  stream_method = PyUnicode_InternFromString("__arrow_c_stream__");
  column_type = reinterpret_cast<PyTypeObject*>(PyType_FromSpec(&column_spec));
  return array_method != nullptr && stream_method != nullptr && column_type != nullptr;
}

bool exports_arrow(PyObject* object) {
  return type_has(object, array_method) || type_has(object, stream_method);
}

// Call only when exports_arrow is true: without the array method, the stream method is called with
// no further check.
columns::MicrosColumn read_arrow_column(PyObject* object, columns::ArrowValues wanted) {
  try {
    if (type_has(object, array_method)) return read_exported_array(object, wanted);
    return read_exported_stream(object, wanted);
  } catch (const Failure&) {
    translate_exception();
    throw PythonError{};
  }
}

PyObject* arrow_answer(PyObject* input, std::vector<int64_t> values, columns::ArrowAnswer kind,
                       bool nanoseconds) {
  ArrowArray array;
  ArrowSchema schema;
  columns::export_int64(std::move(values), kind, array, schema, nanoseconds);
  // The local array is emptied when new_column takes it over, so nothing is released here.
  return answer_of_kind(input, array, schema);
}

PyObject* arrow_bool_answer(PyObject* input, const bool* values, size_t count) {
  ArrowArray array;
  ArrowSchema schema;
  columns::export_bools(values, count, array, schema);
  return answer_of_kind(input, array, schema);
}

}  // namespace marvek::py
