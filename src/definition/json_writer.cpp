// Writing follows Python's json.dumps byte for byte: compact uses "," and ":" with no white
// space; indented puts each member or element on its own line, two spaces per level, ": "
// after keys, and writes empty containers as their two brackets.
#include <string>
#include <vector>

#include "definition/fields.h"
#include "definition/json.h"
#include "time/text.h"

namespace marvek {

namespace {

// Builds the text from calls that must nest properly: each key is followed by one value or
// container, and each begin has its end. has_items_ remembers for each open container whether
// something was written, which decides commas, line breaks and where a closing bracket goes.
class JsonWriter {
 public:
  explicit JsonWriter(bool indented) : indented_(indented) {}

  void begin_object() { open('{'); }
  void end_object() { close('}'); }
  void begin_array() { open('['); }
  void end_array() { close(']'); }

  // Needs an open object, because start_item looks at the innermost entry of has_items_.
  void key(std::string_view name) {
    start_item();
    write_string(name);
    out_ += indented_ ? ": " : ":";
    after_key_ = true;
  }

  void value(int64_t number) {
    start_value();
    out_ += std::to_string(number);
  }

  void value(std::string_view text) {
    start_value();
    write_string(text);
  }

  // Moves the text out, so the writer is finished afterwards.
  std::string take() { return std::move(out_); }

 private:
  void open(char bracket) {
    // The container is itself an item of its parent, so this must run before its own entry is
    // pushed.
    start_value();
    out_ += bracket;
    has_items_.push_back(false);
  }

  void close(char bracket) {
    const bool had_items = has_items_.back();
    has_items_.pop_back();
    // The entry is gone already, so the bracket lines up with the container's own line; an empty
    // container stays as [] or {}.
    if (had_items) new_line();
    out_ += bracket;
  }

  // A value directly after its key stays on the key's line; any other value is an item.
  void start_value() {
    if (after_key_) {
      after_key_ = false;
    } else if (!has_items_.empty()) {
      // The outermost object has neither key nor parent, so it skips this and gets no comma or
      // line break.
      start_item();
    }
  }

  void start_item() {
    if (has_items_.back()) out_ += ',';
    has_items_.back() = true;
    new_line();
  }

  void new_line() {
    if (!indented_) return;
    out_ += '\n';
    out_.append(2 * has_items_.size(), ' ');
  }

  void write_string(std::string_view text) {
    out_ += '"';
    for (const char c : text) append_escaped(c);
    out_ += '"';
  }

  void append_escaped(char c) {
    switch (c) {
      case '"':
        out_ += "\\\"";
        return;
      case '\\':
        out_ += "\\\\";
        return;
      case '\b':
        out_ += "\\b";
        return;
      case '\t':
        out_ += "\\t";
        return;
      case '\n':
        out_ += "\\n";
        return;
      case '\f':
        out_ += "\\f";
        return;
      case '\r':
        out_ += "\\r";
        return;
    }
    const auto byte = static_cast<unsigned char>(c);
    // The cast matters where char is signed: UTF-8 bytes from 0x80 up would otherwise be negative
    // and get escaped.
    if (byte >= 0x20) {
      out_ += c;
      return;
    }
    constexpr char kHex[] = "0123456789abcdef";
    out_ += "\\u00";
    out_ += kHex[byte >> 4];
    out_ += kHex[byte & 0xF];
  }

  bool indented_;
  bool after_key_ = false;
  std::vector<bool> has_items_;  // one per open container
  std::string out_;
};

// Takes uint8_t and int32_t members too, widened, so a uint8_t is written as a number and not as a
// character.
void write_member(JsonWriter& writer, std::string_view name, int64_t number) {
  writer.key(name);
  writer.value(number);
}

void write_member(JsonWriter& writer, std::string_view name, std::string_view text) {
  writer.key(name);
  writer.value(text);
}

void write_member(JsonWriter& writer, std::string_view name, TimeOfDay time) {
  write_member(writer, name, format_time_of_day(time));
}

void write_member(JsonWriter& writer, std::string_view name, Instant t) {
  write_member(writer, name, format_instant(t, 'T'));
}

// Declared ahead so that write_members can call it for list members, while its own body calls
// write_members for each record.
template <class Record>
void write_member(JsonWriter& writer, std::string_view name, const std::vector<Record>& records);

template <DescribedRecord Record>
void write_members(JsonWriter& writer, const Record& record) {
  for_each_field<Record>(
      [&](const auto& field) { write_member(writer, field.key, record.*field.member); });
}

template <class Record>
void write_member(JsonWriter& writer, std::string_view name, const std::vector<Record>& records) {
  writer.key(name);
  writer.begin_array();
  for (const Record& record : records) {
    writer.begin_object();
    write_members(writer, record);
    writer.end_object();
  }
  writer.end_array();
}

}  // namespace

std::string write_json(const Definition& definition, bool indented) {
  JsonWriter writer(indented);
  writer.begin_object();
  write_members(writer, definition);
  writer.end_object();
  return writer.take();
}

}  // namespace marvek
