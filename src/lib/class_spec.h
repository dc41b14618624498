// What the module needs to create one class: its layout, constructor, methods, properties,
// comparison, repr and (for the constant classes) its integer members. Each py_<family>.cpp
// provides the specs of its classes; module.cpp creates them in registration order.
#pragma once

#include <utility>
#include <vector>

#include "lib/classes.h"
#include "lib/method.h"

namespace marvek::py {

struct ClassSpec {
  ClassId id{};
  size_t basic_size = sizeof(PyObject);
  destructor dealloc = nullptr;
  const MethodSpec* constructor = nullptr;  // nullptr: Python cannot instantiate the class
  newfunc new_function = nullptr;
  std::vector<MethodEntry> methods;
  std::vector<PropertyEntry> properties;
  richcmpfunc compare = nullptr;  // set for the three equality-only classes
  reprfunc repr = nullptr;
  std::vector<std::pair<const char*, int>> constants;
};

template <class T>
ClassSpec value_class() {
  ClassSpec spec;
  spec.id = ClassOf<T>::id;
  spec.basic_size = sizeof(Box<T>);
  spec.dealloc = &dealloc<T>;
  return spec;
}

ClassSpec day_of_week_class();
ClassSpec entry_kind_class();
ClassSpec window_kind_class();
ClassSpec time_window_class();
ClassSpec weekly_rule_class();
ClassSpec capacity_window_class();
ClassSpec entry_class();
ClassSpec calendar_class();
ClassSpec definition_class();
ClassSpec point_query_class();
ClassSpec range_query_class();
ClassSpec timeline_class();
ClassSpec timeline_batch_class();
ClassSpec instant_analysis_class();
ClassSpec timeline_analysis_class();
ClassSpec state_window_class();
ClassSpec window_match_class();
ClassSpec trace_class();
ClassSpec trace_step_class();

// The question methods of MarvekCalendar (py_calendar_queries.cpp).
std::vector<MethodEntry> calendar_query_methods();

// The six duration functions, in registration order.
std::vector<MethodEntry> duration_functions();

}  // namespace marvek::py
