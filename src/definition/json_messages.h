// The descriptions that JSON reading failures carry, before " at line L column C" is added.
// Callers and tests rely on them word for word.
#pragma once

namespace marvek::json_messages {

// Syntax.
inline constexpr const char* kEofInList = "EOF while parsing a list";
inline constexpr const char* kEofInObject = "EOF while parsing an object";
inline constexpr const char* kEofInString = "EOF while parsing a string";
inline constexpr const char* kEofInValue = "EOF while parsing a value";
inline constexpr const char* kExpectedColon = "expected `:`";
inline constexpr const char* kExpectedListSeparator = "expected `,` or `]`";
inline constexpr const char* kExpectedObjectSeparator = "expected `,` or `}`";
inline constexpr const char* kExpectedIdent = "expected ident";
inline constexpr const char* kExpectedValue = "expected value";
inline constexpr const char* kInvalidEscape = "invalid escape";
inline constexpr const char* kInvalidNumber = "invalid number";
inline constexpr const char* kNumberOutOfRange = "number out of range";
inline constexpr const char* kInvalidCodePoint = "invalid unicode code point";
inline constexpr const char* kControlCharacter =
    "control character (\\u0000-\\u001F) found while parsing a string";
inline constexpr const char* kKeyMustBeString = "key must be a string";
inline constexpr const char* kLoneLeadingSurrogate = "lone leading surrogate in hex escape";
inline constexpr const char* kTrailingComma = "trailing comma";
inline constexpr const char* kTrailingCharacters = "trailing characters";
inline constexpr const char* kUnexpectedEndOfHexEscape = "unexpected end of hex escape";
inline constexpr const char* kRecursionLimit = "recursion limit exceeded";

// The short names of the integer types in "invalid type" and "invalid value" descriptions.
inline constexpr const char* kUnsigned8 = "u8";
inline constexpr const char* kSigned32 = "i32";

// The other expectations.
inline constexpr const char* kExpectedSequence = "a sequence";
inline constexpr const char* kExpectedString = "a string";
inline constexpr const char* kExpectedTime = "a formatted time string";
inline constexpr const char* kExpectedInstant = "a formatted date and time string";

}  // namespace marvek::json_messages
