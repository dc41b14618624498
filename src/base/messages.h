// The fixed sentences that core failures carry. Callers and tests rely on them word for word.
#pragma once

namespace marvek::messages {

// A literal pointer picks the const char* overload of fail, so callers build no string themselves.
// Equal ends satisfy this rule, so an empty range is allowed.
inline constexpr const char* kEndBeforeStart = "End must be greater than or equal to start.";
// Zero is a legal capacity: check_capacity and set_entry refuse only values below it.
inline constexpr const char* kNegativeCapacity = "Capacity cannot be negative.";
// Stricter than the rule above: a required capacity of zero is refused too.
inline constexpr const char* kCapacityNotPositive = "Required capacity must be positive.";
inline constexpr const char* kNegativeDuration = "Duration cannot be negative.";
inline constexpr const char* kRadiusNotPositive = "Search radius must be positive.";
// The weekday edits use 1 for Monday to 5 for Friday, which makes 0 Sunday and 6 Saturday.
inline constexpr const char* kDayOutOfRange = "Day must be in DayOfWeek range 0..6.";
inline constexpr const char* kSameStartEnd = "Start and end cannot be the same time.";
// Also raised for an id of white space alone, since check_id tests with is_blank_id.
inline constexpr const char* kEmptyEntryId = "Entry id cannot be empty.";
inline constexpr const char* kCloseArity = "Close expects 1 or 2 arguments.";
inline constexpr const char* kCapacityArity = "Capacity expects 1 or 3 arguments.";
// Both intersect forms raise this for an empty list; a single calendar is enough.
inline constexpr const char* kNoCalendars = "At least one calendar is required.";
inline constexpr const char* kTimestampOutside = "Timestamp is outside the compiled timeline.";
inline constexpr const char* kRangeOutside = "Range is outside the compiled timeline.";
inline constexpr const char* kEmptyJson = "JSON cannot be empty.";
// begin_edit raises this as a runtime failure, since the calendar is at fault and not an argument.
inline constexpr const char* kCompositeEdit =
    "Composite calendars are query-only. Add rules to source calendars before composing.";
// Adjacent literals join with nothing between them, so the space after "Serialize" has to stay.
inline constexpr const char* kCompositeSerialize =
    "Composite calendars are query-only and cannot be serialized as one definition. Serialize "
    "the source calendars instead.";
inline constexpr const char* kWorkNotFound =
    "The requested working duration was not found inside the search range.";
inline constexpr const char* kTimedeltaRange = "Duration is outside Python timedelta range.";
inline constexpr const char* kTickOverflow = "Duration tick overflow.";
inline constexpr const char* kDateOverflow = "Date overflow.";
inline constexpr const char* kDurationRange = "Duration is outside the supported range.";
inline constexpr const char* kInstantRange = "Instant is outside the supported range.";
inline constexpr const char* kNatInstant = "NaT cannot be read as an instant.";
inline constexpr const char* kNatDate = "NaT cannot be read as a date.";
inline constexpr const char* kSearchWindowRange =
    "Search window is outside the supported range of instants.";

}  // namespace marvek::messages
