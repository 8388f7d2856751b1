#pragma once
#include <chrono>
#include <ctime>
#include <string>
#include <string_view>

namespace engine {

// A culture's default date-and-time text: its short date followed by its long
// time, e.g. "12/30/2026 5:27:30 PM" (en-US), "30/12/2026 17:27:30" (en-GB,
// es, fr), "30/12/2569 17:27:30" (th: Buddhist-era years).
// `locale` as for NumberCulture::ForLocale ("en_US.UTF-8", "th", "fr-FR").
std::string FormatDateTime(const std::tm& local, std::string_view locale);
// The same for a point in time, in the device's local time zone.
std::string FormatLocalDateTime(std::chrono::system_clock::time_point t, std::string_view locale);

}  // namespace engine
