// The module entry point. Initialisation creates the module once per process: __version__, the
// 19 classes in registration order, the six duration functions, then the alias tables. A second
// initialisation returns the same module object; a subinterpreter cannot load the module.
#include <deque>
#include <string>
#include <vector>

#include "lib/aliases.h"
#include "lib/arrow.h"
#include "lib/class_spec.h"
#include "lib/convert.h"
#include "lib/pickling.h"
#include "lib/python.h"

namespace marvek::py {

namespace {

// The method table is left null because create_module adds the functions one by one through
// insert, which also lists them in `__all__`.
PyModuleDef module_definition = {
    PyModuleDef_HEAD_INIT, "marvek", nullptr, 0, nullptr, nullptr, nullptr, nullptr, nullptr};

// Owns one reference, and is set only when creation has fully succeeded, so a failed import can be
// tried again.
PyObject* the_module = nullptr;

// Inserts `value` (a new reference, consumed) and appends its name to __all__.
bool insert(PyObject* module, const char* name, PyObject* value) {
  // A null value means that the call which made it failed with an exception set, so callers can
  // pass a creation call directly as the argument.
  if (value == nullptr) return false;
  if (PyModule_AddObjectRef(module, name, value) < 0) {
    Py_DECREF(value);
    return false;
  }
  Py_DECREF(value);
  // The list is created on the first insertion, when the lookup fails and its error is cleared.
  // PyModule_AddObjectRef takes its own reference, so the one held here is released at the end in
  // both cases.
  PyObject* all = PyObject_GetAttrString(module, "__all__");
  if (all == nullptr) {
    PyErr_Clear();
    all = PyList_New(0);
    if (all == nullptr || PyModule_AddObjectRef(module, "__all__", all) < 0) {
      Py_XDECREF(all);
      return false;
    }
  }
  PyObject* text = PyUnicode_FromString(name);
  const bool ok = text != nullptr && PyList_Append(all, text) == 0;
  Py_XDECREF(text);
  Py_DECREF(all);
  return ok;
}

PyObject* create_class(const ClassSpec& spec) {
  // The type's properties keep pointing at these tables, so they live as long as the process, and
  // the deque keeps each in place as more are added.
  static std::deque<std::vector<PyGetSetDef>> property_tables;
  std::vector<PyType_Slot> slots;
  if (spec.dealloc != nullptr)
    slots.push_back({Py_tp_dealloc, reinterpret_cast<void*>(spec.dealloc)});
  if (spec.constructor != nullptr) {
    static std::deque<std::string> docs;
    slots.push_back({Py_tp_new, reinterpret_cast<void*>(spec.new_function)});
    slots.push_back({Py_tp_doc, const_cast<char*>(
                                    docs.emplace_back(text_signature(*spec.constructor)).c_str())});
  }
  if (!spec.methods.empty()) slots.push_back({Py_tp_methods, method_table(spec.methods)});
  if (!spec.properties.empty()) {
    std::vector<PyGetSetDef>& table = property_tables.emplace_back();
    for (const PropertyEntry& entry : spec.properties) {
      table.push_back({entry.name, entry.function, nullptr, nullptr, nullptr});
    }
    table.push_back({nullptr, nullptr, nullptr, nullptr, nullptr});
    slots.push_back({Py_tp_getset, table.data()});
  }
  if (spec.compare != nullptr) {
    // A class with a comparison is explicitly made unhashable, so hash() raises TypeError and its
    // instances cannot be dictionary keys or set members.
    slots.push_back({Py_tp_richcompare, reinterpret_cast<void*>(spec.compare)});
    slots.push_back({Py_tp_hash, reinterpret_cast<void*>(PyObject_HashNotImplemented)});
  }
  if (spec.repr != nullptr) slots.push_back({Py_tp_repr, reinterpret_cast<void*>(spec.repr)});
  slots.push_back({0, nullptr});

  static std::deque<std::string> qualified_names;
  // The part before the dot becomes the class's `__module__`. The string is kept so that the
  // pointer given to PyType_FromSpec outlives this call.
  const std::string& name =
      qualified_names.emplace_back(std::string("marvek.") + class_name(spec.id));
  unsigned int flags = Py_TPFLAGS_DEFAULT;
  // Without a constructor, calling the class from Python raises TypeError instead of falling back
  // to the inherited `object.__new__`.
  if (spec.constructor == nullptr) flags |= Py_TPFLAGS_DISALLOW_INSTANTIATION;
  PyType_Spec type_spec = {name.c_str(), static_cast<int>(spec.basic_size), 0, flags, slots.data()};
  PyObject* type = PyType_FromSpec(&type_spec);
  if (type == nullptr) return nullptr;
  for (const auto& [member, value] : spec.constants) {
    PyObject* number = PyLong_FromLong(value);
    const bool ok = number != nullptr && PyObject_SetAttrString(type, member, number) == 0;
    Py_XDECREF(number);
    if (!ok) {
      Py_DECREF(type);
      return nullptr;
    }
  }
  // The type is registered only after its constants are set, so a class that failed halfway is not
  // recorded.
  set_type(spec.id, reinterpret_cast<PyTypeObject*>(type));
  // insert consumes the returned reference; this extra one keeps the type alive even if its name
  // is deleted from the module.
  Py_INCREF(type);  // type objects live as long as the process
  return type;
}

using SpecFactory = ClassSpec (*)();

// The order here is the order of creation and of the names in `__all__`. The array has a fixed
// size, so a missing entry would be a null pointer that create_module calls.
constexpr SpecFactory kClasses[kClassCount] = {
    day_of_week_class,    entry_kind_class,       window_kind_class,
    time_window_class,    weekly_rule_class,      capacity_window_class,
    entry_class,          calendar_class,         definition_class,
    point_query_class,    range_query_class,      timeline_class,
    timeline_batch_class, instant_analysis_class, timeline_analysis_class,
    state_window_class,   window_match_class,     trace_class,
    trace_step_class,
};

PyObject* create_module() {
  PyObject* module = PyModule_Create(&module_definition);
  if (module == nullptr) return nullptr;
  // The datetime API is loaded before anything that could convert a value. From here on `ok` stops
  // the remaining steps at the first failure, leaving that step's exception pending.
  bool ok = init_conversions() && init_arrow() &&
            insert(module, "__version__", PyUnicode_FromString(MARVEK_VERSION));
  for (int i = 0; ok && i < kClassCount; ++i) {
    ClassSpec spec = kClasses[i]();
    // This must come before create_class, which builds the type from the spec as it then stands.
    add_pickling(spec);
    ok = insert(module, class_name(spec.id), create_class(spec));
  }
  // Both are static because the function objects created below keep pointing into the table.
  static const std::vector<MethodEntry> functions = duration_functions();
  static PyMethodDef* function_table = method_table(functions);
  for (PyMethodDef* def = function_table; ok && def->ml_name != nullptr; ++def) {
    // The module is bound as self, so it is what each function's body receives as its first
    // argument.
    ok = insert(module, def->ml_name, PyCFunction_NewEx(def, module, nullptr));
  }
  ok = ok && insert_restore_function(module) && install_aliases(module);
  if (!ok) {
    Py_DECREF(module);
    return nullptr;
  }
  return module;
}

}  // namespace

}  // namespace marvek::py

PyMODINIT_FUNC PyInit_marvek() {
  using marvek::py::the_module;
  // The module object and its types are held in process-wide statics, and Python objects must not
  // be shared between interpreters.
  if (PyInterpreterState_Get() != PyInterpreterState_Main()) {
    PyErr_SetString(PyExc_ImportError, "marvek does not support loading in subinterpreters");
    return nullptr;
  }
  if (the_module == nullptr) {
    the_module = marvek::py::create_module();
    if (the_module == nullptr) return nullptr;
  }
  // The caller gets its own reference, and the static one stays for the next initialisation.
  return Py_NewRef(the_module);
}
