// The Unicode pieces that reading text needs: strict UTF-8 decoding and the White_Space
// property. Text may come from outside, so decoding never reads past the end and treats every
// malformed sequence (overlong forms, surrogates, values above U+10FFFF, truncation) as one
// invalid byte.
//
// Example: for "\xC2\xA0x", decode_utf8 gives U+00A0 (white space) and then 'x';
//          for "\xC0\x80" it gives kInvalidCodePoint twice, one byte at a time.
#pragma once

#include <cstddef>
#include <string_view>

namespace marvek {

inline constexpr char32_t kInvalidCodePoint = 0xFFFFFFFF;

// Decodes the code point starting at `i` (i < text.size()) and advances past it; a malformed
// sequence gives kInvalidCodePoint and advances by one byte.
constexpr char32_t decode_utf8(std::string_view text, size_t& i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  if (lead < 0x80) {
    ++i;
    return lead;
  }
  size_t length = 0;
  char32_t low = 0;  // the smallest code point of this length, to refuse overlong forms
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    low = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    low = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    low = 0x10000;
  }
  if (length == 0 || text.size() - i < length) {
    ++i;
    return kInvalidCodePoint;
  }
  char32_t c = lead & (0x7F >> length);
  for (size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) {
      ++i;
      return kInvalidCodePoint;
    }
    c = (c << 6) | (byte(i + k) & 0x3F);
  }
  if (c < low || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
    ++i;
    return kInvalidCodePoint;
  }
  i += length;
  return c;
}

// Code points with the Unicode White_Space property.
constexpr bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

// True when the text is empty or only white space.
constexpr bool is_blank(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    if (!is_white_space(decode_utf8(text, i))) return false;
  }
  return true;
}

}  // namespace marvek
