// The syntax layer of JSON reading: a cursor over the text that reads one token at a time and
// knows where it is, so that every failure names its line and column.
//
// Positions: a failure is reported at the byte where it was detected: an unexpected byte at
// that byte, a problem with a complete token (its type, range or content) at the token's last
// byte, an early end of the text at the last byte. Lines count '\n'; columns count bytes from
// the start of the line, both from 1. Example: in {"a":} the "expected value" is at column 6.
//
// Containers nest at most kMaxDepth deep; reading never recurses further, so any input is read
// in bounded stack and in time linear in its length.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace marvek {

enum class JsonKind : uint8_t { null, boolean, number, string, array, object };

// The first token of a value: a complete scalar, or only the opening bracket of a container.
struct JsonToken {
  JsonKind kind = JsonKind::null;
  bool boolean = false;
  // The number's literal, or the decoded string (valid until the cursor reads the next one).
  std::string_view text;
};

// A number literal's value: an integer when it is written without fraction and exponent and
// fits 64 bits (-2^63 .. 2^64 - 1), otherwise a double.
struct JsonNumber {
  bool is_integer = true;
  bool negative = false;
  uint64_t magnitude = 0;
  double floating = 0;
};

class JsonCursor {
 public:
  static constexpr int kMaxDepth = 128;

  explicit JsonCursor(std::string_view text) : text_(text) {}

  // Reads the next value's first token.
  JsonToken read_head();

  // The value of the number token just read; "number out of range" for a literal beyond the
  // range of doubles.
  JsonNumber number_value(const JsonToken& number);

  // In an array whose '[' was read: true when an element follows (its separating comma read),
  // false once the closing ']' is read.
  bool next_element(bool first);
  // In an array after its last expected element: reads the closing ']'; one more element is
  // "trailing characters".
  void end_exact_array();

  // In an object whose '{' was read: the next key (valid until the next string is read), or
  // nullopt once the closing '}' is read. After a key, read_colon() and then its value.
  std::optional<std::string_view> next_key(bool first);
  void read_colon();

  // Reads a whole value of any shape, checking only that it is well formed.
  void skip_value();

  // Only JSON white space may follow the top-level value.
  void finish();

  // Fail at the last byte read, or at the next byte (the last one at the end of the text).
  [[noreturn]] void fail_at_last(std::string_view description) const;
  [[noreturn]] void fail_at_next(std::string_view description) const;

 private:
  bool at_end() const { return pos_ == text_.size(); }
  char peek() const { return text_[pos_]; }
  void skip_white_space();

  void enter_container();
  void leave_container() { --depth_; }

  void read_literal(std::string_view word);
  std::string_view read_number();
  void read_digits();
  std::string_view read_string();
  void read_escape();
  uint32_t read_hex4();
  void read_raw_code_point();

  [[noreturn]] void fail_at(size_t index, std::string_view description) const;

  std::string_view text_;
  size_t pos_ = 0;
  int depth_ = 0;
  std::string scratch_;  // the decoded text of the last string
};

}  // namespace marvek
