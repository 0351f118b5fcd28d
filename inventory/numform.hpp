// NUMFORM: numbers through pictures such as "##,###.##" ("#" a digit position,
// "." the decimal point, "," thousands grouping, anything else copied). The
// value is rounded to the picture's decimals (half-way cases away from zero,
// judged on the shortest decimal form of the value), right-aligned in the
// integer positions, and written as "%" and the full number when it does not
// fit (the field is then wider than the picture).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zam::inventory {

// Pictures of the inventory manager.
inline constexpr std::string_view kPictureScreenAmount = "##,###.##";
inline constexpr std::string_view kPictureEditAmount = "#####.##";
inline constexpr std::string_view kPicturePrintAmount = "$##,###.##";
inline constexpr std::string_view kPictureMarkup = "#.##";
inline constexpr std::string_view kPictureCategory = "##";

// The formatted field as a text value.
void NUMFORM(std::string_view picture, double value, std::string& result);
void NUMFORM(std::string_view picture, float value, std::string& result);
void NUMFORM(std::string_view picture, long long value, std::string& result);
std::string numform(std::string_view picture, double value);
std::string numform(std::string_view picture, float value);
std::string numform(std::string_view picture, long long value);
inline std::string numform(std::string_view picture, int value) {
  return numform(picture, static_cast<long long>(value));
}
// An amount held in cents, formatted exactly (no binary fraction in between).
std::string numform_cents(std::string_view picture, std::int64_t cents);

// The output form: the formatted field written at the console's cursor.
void print_using(std::string_view picture, double value);

}  // namespace zam::inventory
