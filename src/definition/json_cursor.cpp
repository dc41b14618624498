/*
 * Turns JSON text into tokens by moving one position forward through the bytes, failing at the
 * first byte or token that breaks the grammar. A caller starts each value with read_head, which
 * returns scalars whole but only opens containers; it then loops over next_element, or over
 * next_key with read_colon between key and value, until the closing bracket is read, and ends with
 * finish. Decoded strings share one scratch buffer, so a string's view must be used or copied
 * before the next key or string is read. Number tokens are views of the input, converted only by
 * number_value.
 */
#include "definition/json_cursor.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "base/failure.h"
#include "definition/json_messages.h"
#include "time/unicode.h"

namespace marvek {

namespace msg = json_messages;

namespace {

// Only the four bytes JSON allows; a vertical tab or form feed between tokens is an unexpected
// byte.
bool is_json_white_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Expects surrogate pairs to be combined already. The lead byte carries the high bits and each
// following byte six more: U+20AC becomes E2 82 AC.
void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The digits of an integer literal as a 64-bit magnitude; false when they do not fit.
bool integer_magnitude(std::string_view digits, uint64_t& magnitude) {
  const auto [end, error] =
      std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
  return error == std::errc{} && end == digits.data() + digits.size();
}

// Whether a decimal literal that doubles cannot hold is too large (rather than too small): its
// decimal exponent, the exponent part plus the position of the first significant digit, is
// positive.
bool exceeds_doubles(std::string_view literal) {
  int64_t exponent = 0;
  const size_t e = literal.find_first_of("eE");
  if (e != std::string_view::npos) {
    const std::string_view part = literal.substr(e + 1);
    const bool negative = part.front() == '-';
    const size_t first = part.front() == '-' || part.front() == '+' ? 1 : 0;
    for (size_t i = first; i < part.size(); ++i) {
      // The cap keeps a very long exponent from overflowing 64 bits, yet is far larger than the
      // digit position of a mantissa of ordinary length.
      exponent = std::min<int64_t>(exponent * 10 + (part[i] - '0'), int64_t{1} << 40);
    }
    if (negative) exponent = -exponent;
  }
  const std::string_view mantissa = literal.substr(0, e);
  const size_t point = std::min(mantissa.find('.'), mantissa.size());
  const size_t significant = mantissa.find_first_of("123456789");
  if (significant == std::string_view::npos) return false;
  // In 1e400 the first significant digit is one place left of the point, so 400 + 1 is positive:
  // too large. In 0.001e-400 two zeros follow the point, giving -400 - 2: too small.
  const int64_t position = significant < point ? static_cast<int64_t>(point - significant)
                                               : -static_cast<int64_t>(significant - point - 1);
  return exponent + position > 0;
}

}  // namespace

void JsonCursor::fail_at(size_t index, std::string_view description) const {
  size_t line = 1;
  size_t line_start = 0;
  // Counting stops before index, so a failure located on a newline byte belongs to the line which
  // that newline ends.
  for (size_t i = 0; i < index; ++i) {
    if (text_[i] == '\n') {
      ++line;
      line_start = i + 1;
    }
  }
  const size_t column = index - line_start + 1;
  fail(FailureKind::value, std::string(description) + " at line " + std::to_string(line) +
                               " column " + std::to_string(column));
}

void JsonCursor::fail_at_last(std::string_view description) const {
  fail_at(pos_ > 0 ? pos_ - 1 : 0, description);
}

void JsonCursor::fail_at_next(std::string_view description) const {
  fail_at(at_end() && pos_ > 0 ? pos_ - 1 : pos_, description);
}

void JsonCursor::skip_white_space() {
  while (!at_end() && is_json_white_space(peek())) ++pos_;
}

void JsonCursor::enter_container() {
  // The opening bracket has been read by now, so the failure names it; the 129th open container is
  // the first refused.
  if (++depth_ > kMaxDepth) fail_at_last(msg::kRecursionLimit);
}

JsonToken JsonCursor::read_head() {
  skip_white_space();
  if (at_end()) fail_at_next(msg::kEofInValue);
  JsonToken token;
  switch (peek()) {
    case 'n':
      read_literal("null");
      // A new token already has kind null, so nothing needs setting.
      return token;
    case 't':
      read_literal("true");
      token.kind = JsonKind::boolean;
      token.boolean = true;
      return token;
    case 'f':
      read_literal("false");
      token.kind = JsonKind::boolean;
      return token;
    case '"':
      token.kind = JsonKind::string;
      token.text = read_string();
      return token;
    case '[':
      ++pos_;
      enter_container();
      token.kind = JsonKind::array;
      return token;
    case '{':
      ++pos_;
      enter_container();
      token.kind = JsonKind::object;
      return token;
  }
  if (peek() != '-' && !is_digit(peek())) fail_at_next(msg::kExpectedValue);
  token.kind = JsonKind::number;
  token.text = read_number();
  return token;
}

void JsonCursor::read_literal(std::string_view word) {
  ++pos_;
  // The caller has matched the first letter. Nothing here checks what follows the word: the x in
  // nullx is left to the step that reads next.
  for (const char expected : word.substr(1)) {
    if (at_end()) fail_at_next(msg::kEofInValue);
    if (peek() != expected) fail_at_next(msg::kExpectedIdent);
    ++pos_;
  }
}

// -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
std::string_view JsonCursor::read_number() {
  const size_t start = pos_;
  if (peek() == '-') ++pos_;
  if (at_end()) fail_at_next(msg::kEofInValue);
  if (peek() == '0') {
    ++pos_;
    // A leading zero must stand alone: 01 fails at the 1, whereas 0.1 and 0e1 go on.
    if (!at_end() && is_digit(peek())) fail_at_next(msg::kInvalidNumber);
  } else {
    read_digits();
  }
  if (!at_end() && peek() == '.') {
    ++pos_;
    read_digits();
  }
  if (!at_end() && (peek() == 'e' || peek() == 'E')) {
    ++pos_;
    if (!at_end() && (peek() == '+' || peek() == '-')) ++pos_;
    read_digits();
  }
  return text_.substr(start, pos_ - start);
}

// One or more digits.
void JsonCursor::read_digits() {
  if (at_end()) fail_at_next(msg::kEofInValue);
  if (!is_digit(peek())) fail_at_next(msg::kInvalidNumber);
  while (!at_end() && is_digit(peek())) ++pos_;
}

JsonNumber JsonCursor::number_value(const JsonToken& number) {
  const std::string_view literal = number.text;
  JsonNumber value;
  value.negative = literal.front() == '-';
  const std::string_view digits = literal.substr(value.negative ? 1 : 0);
  // Digits too long for 64 bits, or a negative below -2^63, fall through and become doubles:
  // 18446744073709551616 is read as floating point.
  if (digits.find_first_of(".eE") == std::string_view::npos &&
      integer_magnitude(digits, value.magnitude) &&
      (!value.negative || value.magnitude <= uint64_t{1} << 63)) {
    return value;
  }
  value.is_integer = false;
  const auto [end, error] =
      std::from_chars(literal.data(), literal.data() + literal.size(), value.floating);
  if (error == std::errc::result_out_of_range) {
    // from_chars reports overflow and underflow with the same error and leaves the value
    // unmodified, so the literal's size decides: 1e400 fails, 1e-400 becomes zero with the sign
    // kept.
    if (exceeds_doubles(literal)) fail_at_last(msg::kNumberOutOfRange);
    value.floating = value.negative ? -0.0 : 0.0;
  }
  return value;
}

std::string_view JsonCursor::read_string() {
  ++pos_;
  scratch_.clear();
  while (true) {
    if (at_end()) fail_at_next(msg::kEofInString);
    const char c = peek();
    if (c == '"') {
      ++pos_;
      return scratch_;
    }
    if (c == '\\') {
      ++pos_;
      read_escape();
    } else if (static_cast<unsigned char>(c) < 0x20) {
      fail_at_next(msg::kControlCharacter);
    } else if (static_cast<unsigned char>(c) < 0x80) {
      scratch_ += c;
      ++pos_;
    } else {
      read_raw_code_point();
    }
  }
}

// Non-ASCII text must be well-formed UTF-8.
void JsonCursor::read_raw_code_point() {
  size_t next = pos_;
  // Decoding moves a copy of the position, so a malformed sequence is reported at its first byte
  // and a good one is appended unchanged.
  if (decode_utf8(text_, next) == kInvalidCodePoint) fail_at_next(msg::kInvalidCodePoint);
  scratch_.append(text_.substr(pos_, next - pos_));
  pos_ = next;
}

void JsonCursor::read_escape() {
  if (at_end()) fail_at_next(msg::kEofInString);
  const char c = text_[pos_++];
  switch (c) {
    case '"':
    case '\\':
    case '/':
      scratch_ += c;
      return;
    case 'b':
      scratch_ += '\b';
      return;
    case 'f':
      scratch_ += '\f';
      return;
    case 'n':
      scratch_ += '\n';
      return;
    case 'r':
      scratch_ += '\r';
      return;
    case 't':
      scratch_ += '\t';
      return;
    case 'u':
      break;
    default:
      fail_at_last(msg::kInvalidEscape);
  }
  char32_t code_point = read_hex4();
  // read_hex4 has consumed all four digits, so this failure points at the last of them.
  if (code_point >= 0xDC00 && code_point <= 0xDFFF) fail_at_last(msg::kInvalidCodePoint);
  if (code_point >= 0xD800 && code_point <= 0xDBFF) {
    // A leading surrogate must be followed directly by the escape of a trailing one.
    for (const char expected : {'\\', 'u'}) {
      if (at_end()) fail_at_next(msg::kEofInString);
      if (peek() != expected) fail_at_next(msg::kUnexpectedEndOfHexEscape);
      ++pos_;
    }
    const uint32_t trailing = read_hex4();
    if (trailing < 0xDC00 || trailing > 0xDFFF) fail_at_last(msg::kLoneLeadingSurrogate);
    code_point = 0x10000 + ((code_point - 0xD800) << 10) + (trailing - 0xDC00);
  }
  append_utf8(scratch_, code_point);
}

uint32_t JsonCursor::read_hex4() {
  uint32_t value = 0;
  for (int i = 0; i < 4; ++i) {
    if (at_end()) fail_at_next(msg::kEofInString);
    const int digit = hex_value(peek());
    if (digit < 0) fail_at_next(msg::kInvalidEscape);
    value = value * 16 + static_cast<uint32_t>(digit);
    ++pos_;
  }
  return value;
}

bool JsonCursor::next_element(bool first) {
  skip_white_space();
  if (at_end()) fail_at_next(msg::kEofInList);
  if (peek() == ']') {
    ++pos_;
    leave_container();
    return false;
  }
  // The first element has no comma before it and is left unread, so [,1] fails later as a missing
  // value.
  if (first) return true;
  if (peek() != ',') fail_at_next(msg::kExpectedListSeparator);
  ++pos_;
  skip_white_space();
  // The end of the text right after a comma is left to the read of the element, which reports it.
  if (!at_end() && peek() == ']') fail_at_next(msg::kTrailingComma);
  return true;
}

void JsonCursor::end_exact_array() {
  skip_white_space();
  if (at_end()) fail_at_next(msg::kEofInList);
  if (peek() == ']') {
    ++pos_;
    leave_container();
    return;
  }
  if (peek() != ',') fail_at_next(msg::kExpectedListSeparator);
  ++pos_;
  skip_white_space();
  if (!at_end() && peek() == ']') fail_at_next(msg::kTrailingComma);
  // A comma not followed by ']' counts as an extra element, even when the text ends there.
  fail_at_next(msg::kTrailingCharacters);
}

std::optional<std::string_view> JsonCursor::next_key(bool first) {
  skip_white_space();
  if (at_end()) fail_at_next(msg::kEofInObject);
  if (peek() == '}') {
    ++pos_;
    leave_container();
    return std::nullopt;
  }
  if (!first) {
    if (peek() != ',') fail_at_next(msg::kExpectedObjectSeparator);
    ++pos_;
    skip_white_space();
    if (at_end()) fail_at_next(msg::kEofInObject);
    if (peek() == '}') fail_at_next(msg::kTrailingComma);
  }
  if (peek() != '"') fail_at_next(msg::kKeyMustBeString);
  return read_string();
}

void JsonCursor::read_colon() {
  skip_white_space();
  if (at_end()) fail_at_next(msg::kEofInObject);
  if (peek() != ':') fail_at_next(msg::kExpectedColon);
  ++pos_;
}

// Recurses once per container level, which enter_container bounds. Strings are still decoded and
// so checked, but number_value is not called: an unknown member holding 1e400 is accepted.
void JsonCursor::skip_value() {
  const JsonToken token = read_head();
  if (token.kind == JsonKind::array) {
    for (bool first = true; next_element(first); first = false) skip_value();
  } else if (token.kind == JsonKind::object) {
    // The loop tests whether a key is present, not its text, so an empty key continues it.
    for (bool first = true; next_key(first); first = false) {
      read_colon();
      skip_value();
    }
  }
}

void JsonCursor::finish() {
  skip_white_space();
  if (!at_end()) fail_at_next(msg::kTrailingCharacters);
}

}  // namespace marvek
