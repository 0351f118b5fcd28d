/*
 * Keeps one shared record of program-wide values, handed out by reference so later callers see
 * each change, and resets the settings and tax tables.
 */
#include "config/main_module.hpp"

#include "config/settings.hpp"
#include "taxes/tax_table.hpp"

namespace zam::config {

namespace {
MainModuleValues g_values;
}

MainModuleValues& main_module() {
  return g_values;
}

void reset_main_module() {
  g_values = MainModuleValues{};
}

void create_program_tables() {
  reset_settings();
  taxes::reset_tax_table();
}

void release_program_tables() {
  reset_settings();
  taxes::reset_tax_table();
}

}  // namespace zam::config
