// The catalogue of the 108 settings: for each its number, name, built-in
// default, meaning, the menu choice whose screen edits it, and the rule a new
// value must follow. It is the one list of the settings: the table's defaults
// come from it, and zam-cnf names, describes and changes settings through it.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace zam::config {

// What a value must be to be stored in a setting, and how it is stored.
struct SettingRule {
  std::string_view allowed;  // in words, for describe and for a refusal ("60 to 66")
  int width = 0;             // the most characters its field takes; 0: no field, any length
  int classes = -1;          // the characters its field takes (FIELD_INPUT's allowed classes)
  // Corrects the value as the screen does when its field is left; false
  // refuses it (reason then says why, or is left empty for `allowed`).
  bool (*check)(int setting, std::string& value, std::string& reason) = nullptr;
  // Stores the value with whatever the screen changes with it; true when the
  // secondary tax table changed too. Without one the value is simply stored.
  bool (*store)(int setting, const std::string& value) = nullptr;
};

struct SettingEntry {
  int number = 0;
  std::string_view name;           // "PAGE_LENGTH"
  std::string_view default_value;  // code page 437
  std::string_view meaning;
  std::string_view edited_in;  // the main menu choice (and key) that edits it
  const SettingRule* rule = nullptr;
  // The name on its line of the settings printout (choice 17), before the
  // dots; empty for a setting not printed there as a labelled line.
  std::string_view printout_label;
};

// Entries 1..108 in number order (entry n at index n - 1).
std::span<const SettingEntry> setting_catalogue();

// The entry of a name ("PAGE_LENGTH", letter case ignored) or a number
// ("67"); nullptr when there is no such setting.
const SettingEntry* find_setting_entry(std::string_view name_or_number);

// The printout's name of setting n (see SettingEntry).
std::string_view printout_label(int n);

// What storing a value did.
struct SettingChange {
  bool stored = false;
  bool taxes_changed = false;  // the secondary tax table changed with it
  std::string reason;          // why it was refused
};

// Stores value (code page 437) in setting n as the screen that edits it
// would: refused when the screen would refuse it or the files cannot carry
// it (a line break, the end-of-file mark, blanks at either end that loading
// drops), corrected as the screen corrects it, with the changes that go with
// it (the tax count's resets, the letterhead's first line, set 1 of the
// secondary taxes and its copy in the settings).
SettingChange change_setting(int n, std::string_view value);

// Setting n back to its built-in default, with what its screen changes with
// it (INVOICE_START_LINE's default is plain paper; a secondary rate's is
// set 1's too); the value itself is the default exactly, unfilled.
SettingChange reset_setting(int n);

// Whether text is a value the settings files can carry back unchanged: no
// line break, no end-of-file mark, no blanks at either end; reason says why not.
bool file_can_carry(std::string_view text, std::string& reason);

}  // namespace zam::config
