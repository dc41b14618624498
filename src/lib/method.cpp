/*
 * Binds call arguments to the parameters of a MethodSpec and builds the signature text and method
 * tables from the same description. bind fills the slots of an Args from a vectorcall-style array,
 * or words the TypeError that Python users expect. Constructors, which receive a tuple and a
 * dictionary, are first rearranged into that array by bind_and_construct and then share the same
 * path.
 */
#include "lib/method.h"

#include <deque>
#include <string>

namespace marvek::py {

namespace {

std::string full_name(const MethodSpec& spec) {
  std::string name;
  if (spec.owner != nullptr) {
    name += spec.owner;
    name += '.';
  }
  name += spec.kind == MethodKind::constructor ? "__new__" : spec.name;
  name += "()";
  return name;
}

[[gnu::cold]] bool too_many_positional(const MethodSpec& spec, Py_ssize_t given) {
  const size_t total = spec.params.size();
  const size_t required = required_count(spec);
  const std::string name = full_name(spec);
  const char* verb = given == 1 ? "was" : "were";
  // With three parameters of which the last has a default, the message says "from 2 to 3"; without
  // defaults it gives the single number.
  if (required == total) {
    PyErr_Format(PyExc_TypeError, "%s takes %zu positional arguments but %zd %s given",
                 name.c_str(), total, given, verb);
  } else {
    PyErr_Format(PyExc_TypeError, "%s takes from %zu to %zu positional arguments but %zd %s given",
                 name.c_str(), required, total, given, verb);
  }
  return false;
}

[[gnu::cold]] bool keyword_error(const MethodSpec& spec, const char* what, PyObject* keyword) {
  PyErr_Format(PyExc_TypeError, "%s %s '%U'", full_name(spec).c_str(), what, keyword);
  return false;
}

[[gnu::cold]] bool missing_arguments(const MethodSpec& spec, PyObject* const* slots) {
  std::vector<const char*> missing;
  for (size_t i = 0; i < required_count(spec); ++i) {
    if (slots[i] == nullptr) missing.push_back(spec.params[i].name);
  }
  std::string names;
  for (size_t i = 0; i < missing.size(); ++i) {
    // The last name is joined with "and", the others with commas: 'a', 'b' and 'c'.
    if (i > 0) names += i + 1 == missing.size() ? " and " : ", ";
    names += '\'';
    names += missing[i];
    names += '\'';
  }
  PyErr_Format(PyExc_TypeError, "%s missing %zu required positional argument%s: %s",
               full_name(spec).c_str(), missing.size(), missing.size() == 1 ? "" : "s",
               names.c_str());
  return false;
}

// Keyword names arrive interned from compiled code, so identity usually settles the match.
Py_ssize_t find_param(const MethodSpec& spec, PyObject* keyword) {
  for (size_t i = 0; i < spec.params.size(); ++i) {
    if (PyUnicode_CompareWithASCIIString(keyword, spec.params[i].name) == 0) {
      return static_cast<Py_ssize_t>(i);
    }
  }
  return -1;
}

}  // namespace

bool bind(Args& args, PyObject* const* positional, Py_ssize_t count, PyObject* kwnames) {
  const MethodSpec& spec = args.spec_;
  const Py_ssize_t keywords = kwnames == nullptr ? 0 : PyTuple_GET_SIZE(kwnames);
  // A variadic method keeps a pointer to the caller's array without copying it, so the arguments
  // are valid only during the call.
  if (spec.variadic != nullptr) {
    if (keywords > 0) {
      PyErr_Format(PyExc_TypeError, "%s takes no keyword arguments", full_name(spec).c_str());
      return false;
    }
    args.positional_ = positional;
    args.count_ = static_cast<size_t>(count);
    return true;
  }
  const auto total = static_cast<Py_ssize_t>(spec.params.size());
  // This has to come before the copy, since the slots array has a fixed size and an excess
  // argument would be written past the parameters.
  if (count > total) return too_many_positional(spec, count);
  for (Py_ssize_t i = 0; i < count; ++i) args.slots_[i] = positional[i];
  for (Py_ssize_t k = 0; k < keywords; ++k) {
    PyObject* keyword = PyTuple_GET_ITEM(kwnames, k);
    const Py_ssize_t index = find_param(spec, keyword);
    if (index < 0) return keyword_error(spec, "got an unexpected keyword argument", keyword);
    // The first `count` parameters are already filled by position, so a keyword that names one of
    // them is a second value.
    if (index < count) return keyword_error(spec, "got multiple values for argument", keyword);
    // Keyword values follow the positional ones in the same array: with one positional argument,
    // the second keyword's value is positional[2].
    args.slots_[index] = positional[count + k];
  }
  const size_t required = required_count(spec);
  // Slots before `count` are known to be filled. Parameters with defaults may stay null, which is
  // how a body sees that they were omitted.
  for (size_t i = static_cast<size_t>(count); i < required; ++i) {
    if (args.slots_[i] == nullptr) return missing_arguments(spec, args.slots_);
  }
  return true;
}

std::string text_signature(const MethodSpec& spec) {
  // The interpreter finds the signature in a docstring only if the text starts with the object's
  // own name, so a constructor, whose text becomes the class docstring, uses the class name. The
  // "--" marker added at the end separates the signature from the rest.
  std::string text = spec.kind == MethodKind::constructor ? spec.owner : spec.name;
  text += '(';
  bool first = true;
  const auto add = [&](const std::string& part) {
    if (!first) text += ", ";
    text += part;
    first = false;
  };
  if (spec.kind == MethodKind::instance) add("$self");
  if (spec.variadic != nullptr) add(std::string("*") + spec.variadic);
  for (const Param& param : spec.params) {
    add(param.default_text ? std::string(param.name) + "=" + param.default_text : param.name);
  }
  text += ")\n--\n\n";
  return text;
}

PyObject* bind_and_construct(const MethodSpec& spec, Body body, PyObject* args, PyObject* kwargs) {
  const Py_ssize_t count = PyTuple_GET_SIZE(args);
  const Py_ssize_t keywords = kwargs == nullptr ? 0 : PyDict_GET_SIZE(kwargs);
  std::vector<PyObject*> values(&PyTuple_GET_ITEM(args, 0), &PyTuple_GET_ITEM(args, 0) + count);
  PyObject* kwnames = keywords > 0 ? PyTuple_New(keywords) : nullptr;
  if (keywords > 0 && kwnames == nullptr) return nullptr;
  Py_ssize_t position = 0;
  PyObject* key = nullptr;
  PyObject* value = nullptr;
  // Names and values are collected in the same pass, so name k matches values[count + k], as bind
  // expects. The tuple takes over a new reference to each key, while the values stay borrowed from
  // the dictionary. Without keywords kwnames is null and the loop body does not run.
  for (Py_ssize_t k = 0; kwargs != nullptr && PyDict_Next(kwargs, &position, &key, &value); ++k) {
    PyTuple_SET_ITEM(kwnames, k, Py_NewRef(key));
    values.push_back(value);
  }
  Args bound(spec);
  PyObject* result = nullptr;
  if (bind(bound, values.data(), count, kwnames)) {
    try {
      result = body(nullptr, bound);
    } catch (...) {
      result = translate_exception();
    }
  }
  Py_XDECREF(kwnames);
  return result;
}

PyMethodDef* method_table(const std::vector<MethodEntry>& methods) {
  // The interpreter keeps pointers to the tables and docstrings instead of copying them. A deque
  // does not move its elements when it grows at the end, so text and tables handed out earlier
  // stay where they are.
  static std::deque<std::string> docs;
  static std::deque<std::vector<PyMethodDef>> tables;
  std::vector<PyMethodDef>& table = tables.emplace_back();
  for (const MethodEntry& entry : methods) {
    const char* doc = docs.emplace_back(text_signature(*entry.spec)).c_str();
    // These flags must match the parameters of vectorcall_entry, because the function pointer's
    // real type was cast away in method().
    int flags = METH_FASTCALL | METH_KEYWORDS;
    if (entry.spec->kind == MethodKind::static_) flags |= METH_STATIC;
    table.push_back({entry.spec->name, entry.function, flags, doc});
  }
  // The null entry marks the end of the table. The data pointer is taken only after this last
  // push, which may still move the vector's storage.
  table.push_back({nullptr, nullptr, 0, nullptr});
  return table.data();
}

}  // namespace marvek::py
