/*
 * Range-checks numbers, where NaN fails both comparisons, and judges a retail price by its
 * rounded, formatted length.
 */
#include "inventory/item_rules.hpp"

#include "inventory/numform.hpp"

namespace zam::inventory {

bool value_within_field(double value, double limit) {
  return value >= 0.0 && value <= limit;
}

bool retail_fits_field(double retail) {
  return numform(kPictureEditAmount, retail).size() <= kRetailTextLimit;
}

}  // namespace zam::inventory
