// Methods are described once: owner class, name, parameters (name and the default shown in the
// signature, if any) and kind. From that one description come the text signature docstring
// ("Name($self, a, b=None)\n--\n\n") and the argument binder with its exact messages.
//
// A body receives the bound arguments and converts them itself with Args::get, which names the
// argument in a conversion TypeError. Bodies throw PythonError or core Failures; the entry
// templates below translate them.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "lib/errors.h"
#include "lib/python.h"

namespace marvek::py {

struct Param {
  const char* name;
  const char* default_text = nullptr;  // as shown in the signature; nullptr = required
};

enum class MethodKind {
  instance,     // Name($self, ...)
  static_,      // Name(...), callable on the class and on instances
  constructor,  // Class(...); messages name "<Class>.__new__()"
  function,     // module function
};

struct MethodSpec {
  const char* owner;  // class name; nullptr for module functions
  const char* name;
  std::span<const Param> params;
  MethodKind kind = MethodKind::instance;
  const char* variadic = nullptr;  // "args" or "calendars": takes *<variadic>, no keywords
};

inline constexpr size_t kMaxParams = 6;

class Args {
 public:
  explicit Args(const MethodSpec& spec) : spec_(spec) {}

  // The object passed for parameter i, or nullptr when omitted.
  PyObject* raw(size_t i) const { return slots_[i]; }
  // Passed and not None.
  bool given(size_t i) const { return slots_[i] != nullptr && slots_[i] != Py_None; }

  // Converts parameter i; a TypeError is re-raised as "argument '<name>': <message>".
  template <class Convert>
  auto get(size_t i, Convert convert) const -> decltype(convert(nullptr)) {
    try {
      return convert(slots_[i]);
    } catch (const PythonError&) {
      prefix_type_error(spec_.params[i].name);
      throw;
    }
  }

  // Fills the first `count` parameters from positional arguments (the caller checked the count).
  void bind_positional(PyObject* const* positional, Py_ssize_t count) {
    for (Py_ssize_t i = 0; i < count; ++i) slots_[i] = positional[i];
  }

  // The positional arguments of a variadic method.
  std::span<PyObject* const> variadic() const { return {positional_, count_}; }

 private:
  friend bool bind(Args& args, PyObject* const* positional, Py_ssize_t count, PyObject* kwnames);
  const MethodSpec& spec_;
  PyObject* slots_[kMaxParams] = {};
  PyObject* const* positional_ = nullptr;
  size_t count_ = 0;
};

// Binds vectorcall arguments to the method's parameters; false with TypeError set on failure.
bool bind(Args& args, PyObject* const* positional, Py_ssize_t count, PyObject* kwnames);

// "Name($self, a, b=None)\n--\n\n" (no $self for static methods, constructors and functions).
std::string text_signature(const MethodSpec& spec);

using Body = PyObject* (*)(PyObject* self, const Args& args);

constexpr size_t required_count(const MethodSpec& spec) {
  size_t required = 0;
  while (required < spec.params.size() && spec.params[required].default_text == nullptr) {
    ++required;
  }
  return required;
}

// Calls without keywords whose positional count the method accepts are bound inline; every
// other call, and every failing one, goes through bind() and its messages.
template <const MethodSpec& spec, Body body>
PyObject* vectorcall_entry(PyObject* self, PyObject* const* positional, Py_ssize_t nargsf,
                           PyObject* kwnames) noexcept {
  Args args(spec);
  const Py_ssize_t count = PyVectorcall_NARGS(nargsf);
  constexpr auto kRequired = static_cast<Py_ssize_t>(required_count(spec));
  constexpr auto kTotal = static_cast<Py_ssize_t>(spec.params.size());
  if (spec.variadic == nullptr && kwnames == nullptr && count >= kRequired && count <= kTotal)
      [[likely]] {
    args.bind_positional(positional, count);
  } else if (!bind(args, positional, count, kwnames)) {
    return nullptr;
  }
  try {
    return body(self, args);
  } catch (...) {
    return translate_exception();
  }
}

// A constructor receives a tuple and a dictionary; they are bound like a vectorcall.
PyObject* bind_and_construct(const MethodSpec& spec, Body body, PyObject* args, PyObject* kwargs);

template <const MethodSpec& spec, Body body>
PyObject* new_entry(PyTypeObject*, PyObject* args, PyObject* kwargs) noexcept {
  return bind_and_construct(spec, body, args, kwargs);
}

struct MethodEntry {
  const MethodSpec* spec;
  PyCFunction function;
};

template <const MethodSpec& spec, Body body>
MethodEntry method() {
  return {&spec, reinterpret_cast<PyCFunction>(
                     reinterpret_cast<void (*)()>(&vectorcall_entry<spec, body>))};
}

// A read-only property: a fresh value built on every read.
using Getter = PyObject* (*)(PyObject* self);

template <Getter getter>
PyObject* getter_entry(PyObject* self, void*) noexcept {
  try {
    return getter(self);
  } catch (...) {
    return translate_exception();
  }
}

struct PropertyEntry {
  const char* name;
  ::getter function;
};

template <Getter getter>
PropertyEntry property(const char* name) {
  return {name, &getter_entry<getter>};
}

// The PyMethodDef table of a class or the module, kept for the life of the process.
PyMethodDef* method_table(const std::vector<MethodEntry>& methods);

}  // namespace marvek::py
