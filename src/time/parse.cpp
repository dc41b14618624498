/*
 * Turns text into an instant or a time of day. Each parse function drives one scanner through its
 * form in a fixed sequence, gathering plain numbers, and looks at the scanner's error only after
 * the last step. Numbers read after an error are meaningless zeros, so that check has to come
 * before the range checks, and the range checks before the conversions that narrow the numbers and
 * build the result.
 */
#include "time/parse.h"

#include <algorithm>
#include <optional>

#include "time/civil.h"
#include "time/unicode.h"

namespace marvek {

namespace {

// Walks the text component by component. The first error sticks: every later step does
// nothing, so a form reads as a straight sequence of steps and is checked once at the end.
class TimeTextScanner {
 public:
  // Keeps only a view, so the characters must outlive the scanner.
  explicit TimeTextScanner(std::string_view text) : text_(text) {}

  const std::optional<TimeTextError>& error() const { return error_; }

  bool next_is(char c) const { return !error_ && pos_ < text_.size() && text_[pos_] == c; }

  // decode_utf8 moves its index past whatever it reads, so it works on a copy; pos_ follows only
  // when the code point was white space, and the next step still sees the first other character.
  void skip_white_space() {
    while (!error_ && pos_ < text_.size()) {
      size_t next = pos_;
      if (!is_white_space(decode_utf8(text_, next))) return;
      pos_ = next;
    }
  }

  // The end of the text is tested before the character, which both separates too_short from
  // invalid and keeps the index in bounds. On failure the position stays where it is.
  void expect(char c) {
    if (error_) return;
    if (pos_ == text_.size()) return set(TimeTextError::too_short);
    if (text_[pos_] != c) return set(TimeTextError::invalid);
    ++pos_;
  }

  // At least one and at most `max_count` digits. The value saturates far above every valid
  // component, so that a long signed year cannot overflow.
  int64_t digits(int max_count) {
    if (!at_digit()) return 0;
    int64_t value = 0;
    // Digits beyond max_count stay unread and fail in the next step: a month "123" gives 12, then
    // the '3' is invalid where '-' is expected.
    for (int count = 0; count < max_count && at_ascii_digit(); ++count, ++pos_) {
      // The old value is at most 2^40, so ten times it plus a digit still fits in 64 bits before
      // the minimum is taken.
      value = std::min<int64_t>(value * 10 + (text_[pos_] - '0'), kSaturated);
    }
    return value;
  }

  // A year: 1 to 4 digits, or a sign and any number of digits.
  int64_t year() {
    // Without a sign, a fifth digit is left for the '-' step, so "12024-01-01" is invalid while
    // "+12024-01-01" reads.
    if (!next_is('+') && !next_is('-')) return digits(4);
    const bool negative = text_[pos_++] == '-';
    const int64_t value = digits(kUnbounded);
    return negative ? -value : value;
  }

  // The optional '.' and digits after the seconds, as nanoseconds.
  uint32_t fraction() {
    if (!next_is('.')) return 0;
    ++pos_;
    // A '.' commits to a fraction: "09:00:00." ends too_short instead of counting as zero.
    if (!at_digit()) return 0;
    uint32_t nanos = 0;
    int count = 0;
    for (; at_ascii_digit(); ++pos_, ++count) {
      // Nine digits give at most 999999999, which fits 32 bits; later digits are consumed but
      // dropped, without rounding.
      if (count < 9) nanos = nanos * 10 + static_cast<uint32_t>(text_[pos_] - '0');
    }
    // Scales short fractions up to nanoseconds: ".25" leaves 25 with count 2, and seven more zeros
    // make 250000000.
    for (; count < 9; ++count) nanos *= 10;
    return nanos;
  }

  void expect_end() {
    skip_white_space();
    if (!error_ && pos_ != text_.size()) set(TimeTextError::too_long);
  }

 private:
  static constexpr int64_t kSaturated = int64_t{1} << 40;
  static constexpr int kUnbounded = 1 << 30;

  // Overwrites unconditionally; the first error sticks because the callers return early or test
  // error_ before they get here.
  void set(TimeTextError error) { error_ = error; }

  bool at_ascii_digit() const {
    return pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9';
  }

  // True at a digit; otherwise records why a component cannot start here.
  bool at_digit() {
    if (error_) return false;
    if (pos_ == text_.size())
      set(TimeTextError::too_short);
    else if (!at_ascii_digit())
      set(TimeTextError::invalid);
    return !error_;
  }

  std::string_view text_;
  size_t pos_ = 0;
  std::optional<TimeTextError> error_;
};

// The numbers as read, possibly out of range, such as hour 99. They are narrowed to a TimeOfDay
// only after clock_in_range accepts them.
struct Clock {
  int64_t hour = 0;
  int64_t minute = 0;
  int64_t second = 0;
  uint32_t nanos = 0;
};

void read_separator(TimeTextScanner& scanner, char separator) {
  scanner.skip_white_space();
  scanner.expect(separator);
  scanner.skip_white_space();
}

// The fraction is read with no white space skipped before it, so in "09:00:00 .5" the '.' is left
// for expect_end, which reports too_long.
void read_seconds(TimeTextScanner& scanner, Clock& clock) {
  read_separator(scanner, ':');
  clock.second = scanner.digits(2);
  clock.nanos = scanner.fraction();
}

// Upper bounds are enough, since digits() never returns a negative number.
bool clock_in_range(const Clock& clock) {
  return clock.hour <= 23 && clock.minute <= 59 && clock.second <= 59;
}

TimeOfDay to_time_of_day(const Clock& clock) {
  return make_time_of_day(static_cast<unsigned>(clock.hour), static_cast<unsigned>(clock.minute),
                          static_cast<unsigned>(clock.second), clock.nanos);
}

}  // namespace

const char* describe(TimeTextError error) {
  switch (error) {
    case TimeTextError::out_of_range:
      return "input is out of range";
    case TimeTextError::impossible:
      return "no possible date and time matching input";
    case TimeTextError::invalid:
      return "input contains invalid characters";
    case TimeTextError::too_short:
      return "premature end of input";
    case TimeTextError::too_long:
      return "trailing input";
  }
  // Reached only by a value that is none of the enumerators.
  return "input contains invalid characters";
}

std::variant<Instant, TimeTextError> parse_instant(std::string_view text) {
  TimeTextScanner scanner(text);
  scanner.skip_white_space();
  const int64_t year = scanner.year();
  read_separator(scanner, '-');
  const int64_t month = scanner.digits(2);
  read_separator(scanner, '-');
  const int64_t day = scanner.digits(2);
  read_separator(scanner, 'T');
  Clock clock;
  clock.hour = scanner.digits(2);
  read_separator(scanner, ':');
  clock.minute = scanner.digits(2);
  read_seconds(scanner, clock);
  scanner.expect_end();
  if (scanner.error()) return *scanner.error();

  if (year < kMinYear || year > kMaxYear || month < 1 || month > 12 || day < 1 || day > 31 ||
      !clock_in_range(clock)) {
    return TimeTextError::out_of_range;
  }
  // days_in_month gets a month already known to be 1 to 12. The order also picks the error: day 32
  // is out_of_range, while 30 February passes the check above and is impossible.
  if (day > days_in_month(year, static_cast<unsigned>(month))) return TimeTextError::impossible;
  const Date date = date_from_civil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
  return make_instant(date, to_time_of_day(clock));
}

std::variant<TimeOfDay, TimeTextError> parse_time_of_day(std::string_view text) {
  TimeTextScanner scanner(text);
  scanner.skip_white_space();
  Clock clock;
  clock.hour = scanner.digits(2);
  read_separator(scanner, ':');
  clock.minute = scanner.digits(2);
  scanner.skip_white_space();
  // The white space has to be skipped before this peek, or "9:05 :30" would lose its seconds part.
  // After an error next_is is false, so the branch is not taken.
  if (scanner.next_is(':')) read_seconds(scanner, clock);
  scanner.expect_end();
  if (scanner.error()) return *scanner.error();

  if (!clock_in_range(clock)) return TimeTextError::out_of_range;
  return to_time_of_day(clock);
}

}  // namespace marvek
