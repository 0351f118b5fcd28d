// The rules the inventory editor applies to the numbers of a line, in one
// place, so that everything that fills the list (the edit screen, the CSV
// import) takes and refuses the same values.
#pragma once

#include <cstddef>

namespace zam::inventory {

inline constexpr double kWholesaleLimit = 99999.99;
inline constexpr double kMarkupLimit = 9.99;
inline constexpr double kCategoryLimit = 10;
// The longest retail price text ("#####.##") the line's retail field shows.
inline constexpr std::size_t kRetailTextLimit = 9;

// Whether a number field takes a value: at most its limit, and not below
// zero (the list and its printout show and total only positive amounts).
bool value_within_field(double value, double limit);

// Whether a computed retail price fits the retail field; one that does not
// is refused and the markup edited again.
bool retail_fits_field(double retail);

}  // namespace zam::inventory
