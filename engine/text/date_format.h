#pragma once
#include <chrono>
#include <ctime>
#include <string>
#include <string_view>

namespace engine {

// A local calendar date and time of day.
struct LocalDateTime {
  int year = 1970, month = 1, day = 1;  // month 1..12
  int hour = 0, minute = 0, second = 0;
};

// The device's local date and time now.
LocalDateTime LocalNow();

// The full name of `month` (1..12) in the culture of a locale name ("th_TH",
// "es-ES", "fr"; only the language is read): Thai, Spanish, French, else English.
std::string MonthName(int month, std::string_view locale);

// `date` in a custom pattern: "dd" two-digit day, "MMMM" the month's full
// name in the locale's culture, "yyyy" four-digit year, "HH" 24-hour hours,
// "mm" minutes, "ss" seconds; every other character is copied.
// FormatDate(d, "dd-MMMM-yyyy HHmmss", "en") -> "05-March-2025 140309".
std::string FormatDate(const LocalDateTime& date, std::string_view pattern, std::string_view locale);

// A culture's default date-and-time text: its short date followed by its long
// time, e.g. "12/30/2026 5:27:30 PM" (en-US), "30/12/2026 17:27:30" (en-GB,
// es, fr), "30/12/2569 17:27:30" (th: Buddhist-era years).
std::string FormatDateTime(const std::tm& local, std::string_view locale);
// The same for a point in time, in the device's local time zone.
std::string FormatLocalDateTime(std::chrono::system_clock::time_point t, std::string_view locale);

}  // namespace engine
