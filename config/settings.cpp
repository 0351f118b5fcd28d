#include "config/settings.hpp"

#include <vector>

#include "config/setting_catalogue.hpp"
#include "fileservices/file_services.hpp"
#include "fileservices/text_file.hpp"
#include "platform/text.hpp"
#include "taxes/moretax_file.hpp"
#include "taxes/tax_table.hpp"

namespace zam::config {

namespace {

SettingsTable g_table;
std::string g_scratch;

constexpr std::string_view kNoTextAssigned = " - No Text Assigned";
// The most of DYN.CNF that is read: far beyond any real settings file (a value
// of megabytes still comes in whole), yet a DYN.CNF that never ends a line
// (a link to a device such as /dev/zero) cannot make the load endless.
constexpr std::int64_t kMaxIncomingBytes = std::int64_t{64} << 20;

// The repairs made after DYN.CNF has been read.
void repair_incoming_settings() {
  for (int n = ALT_KEY_TEXT_1; n <= ALT_KEY_TEXT_0; ++n) {
    // Entry 98 comes back as "ALT+10 ...": the number counts from 1, not the 0 of its default.
    if (SETTING(n).empty()) SETTING(n) = "ALT+" + std::to_string(n - 88) + std::string(kNoTextAssigned);
  }
  for (int n = ALT_FKEY_TEXT_1; n <= ALT_FKEY_TEXT_10; ++n) {
    if (SETTING(n).empty()) SETTING(n) = "ALT+F" + std::to_string(n - 98) + std::string(kNoTextAssigned);
  }
  // A blank filler is written as one blank and comes back empty after the trim.
  if (SETTING(LEFT_FILLER).empty()) SETTING(LEFT_FILLER) = " ";
  if (SETTING(RIGHT_FILLER).empty()) SETTING(RIGHT_FILLER) = " ";
  if (SETTING(SIMULATED_FORMFEED) != "YES" && SETTING(SIMULATED_FORMFEED) != "NO")
    SETTING(SIMULATED_FORMFEED) = "NO";
  if (SETTING(DYN_PASSWORD).empty()) SETTING(DYN_PASSWORD) = "0";
}

// DYN.CNF's lines over the table: the version line is skipped, each line after
// it is one entry with the blanks around it removed, and the repairs follow.
void apply_incoming_lines(const std::vector<std::string>& lines) {
  for (std::size_t line = 1; line < lines.size(); ++line) {
    SETTING(static_cast<int>(line)) = std::string(text::without_blanks_around(lines[line]));
  }
  repair_incoming_settings();
}

void load_tax_sets() {
  if (taxes::load_tax_table().outcome != taxes::TaxLoad::kMissing) return;
  std::array<std::string, taxes::kRateCount> rates;
  for (int k = 0; k < taxes::kRateCount; ++k)
    rates[static_cast<std::size_t>(k)] = SETTING(SECONDARY_RATE_1 + k);
  taxes::seed_first_set(SETTING(SECONDARY_SET_NAME), rates);
}

}  // namespace

std::string& SETTING(int n) {
  if (n < 1 || n > kSettingCount) {
    g_scratch.clear();
    return g_scratch;
  }
  return g_table[static_cast<std::size_t>(n - 1)];
}

SettingsTable& settings() {
  return g_table;
}

std::string_view default_setting(int n) {
  if (n < 1 || n > kSettingCount) return {};
  return setting_catalogue()[static_cast<std::size_t>(n - 1)].default_value;
}

void assign_default_settings() {
  for (int n = 1; n <= kSettingCount; ++n) SETTING(n) = std::string(default_setting(n));
}

void apply_incoming_settings(std::string_view bytes) {
  apply_incoming_lines(files::text_lines(bytes, static_cast<std::size_t>(kSettingsFileLines)));
}

std::string settings_file_text() {
  std::string text;
  text.reserve(8192);
  text.append(kVersionText);
  text.append("\r\n");
  for (int n = 1; n <= kSettingCount; ++n) {
    text.append(SETTING(n));
    text.append("\r\n");
  }
  return text;
}

void LOAD_SETTINGS() {
  assign_default_settings();
  int exists = 0;
  files::FILE_EXISTS(kIncomingSettingsFile, exists);
  if (exists != 0) {
    // Read up to its 109th line; one that cannot be read leaves the defaults standing.
    const files::TextFileLines incoming = files::read_text_lines(
        kIncomingSettingsFile, static_cast<std::size_t>(kSettingsFileLines), kMaxIncomingBytes);
    if (incoming.status == files::kOk) apply_incoming_lines(incoming.lines);
  }
  load_tax_sets();
}

namespace {

std::string_view outcome_words(SaveOutcome outcome) {
  switch (outcome) {
    case SaveOutcome::kCannotWrite:
      return " UNWRITABLE";
    case SaveOutcome::kCannotRead:
      return " UNREADABLE";
    case SaveOutcome::kNotWritten:
      return " NOT WRITTEN";
    case SaveOutcome::kDirectoryReadOnly:
      return " DIR READ-ONLY";
    case SaveOutcome::kSaved:
      return " SAVED";
    case SaveOutcome::kNotYetSaved:
      return " NOT YET SAVED";
    case SaveOutcome::kWritten:
      break;
  }
  return "";
}

SaveOutcome outcome_of(int status, bool renames_begun) {
  if (renames_begun) return status == files::kOk ? SaveOutcome::kSaved : SaveOutcome::kNotYetSaved;
  if (status == files::kCannotMakeEntry) return SaveOutcome::kDirectoryReadOnly;
  return status == files::kOk ? SaveOutcome::kNotWritten : SaveOutcome::kCannotWrite;
}

}  // namespace

std::string SaveReport::problem_text() const {
  if (ok()) return {};
  const std::string settings_name(kSettingsFile);
  const std::string tax_name(taxes::kTaxFile);
  if (settings == tax) return settings_name + ", " + tax_name + std::string(outcome_words(settings));
  // The file at fault first, then the one not written because of it (or,
  // for a mixed pair, the one saved first).
  const bool settings_first =
      mixed() ? settings == SaveOutcome::kSaved : settings != SaveOutcome::kNotWritten;
  const std::string first = settings_first ? settings_name + std::string(outcome_words(settings))
                                           : tax_name + std::string(outcome_words(tax));
  const std::string second = settings_first ? tax_name + std::string(outcome_words(tax))
                                            : settings_name + std::string(outcome_words(settings));
  return first + ", " + second;
}

SaveReport SAVE_SETTINGS() {
  SaveReport report;
  if (text::is_blank(SETTING(SECONDARY_TAX_NAME))) SETTING(SECONDARY_TAX_NAME) = "OTHER TAX";
  if (text::is_blank(SETTING(PRIMARY_TAX_NAME))) SETTING(PRIMARY_TAX_NAME) = "STATE TAX";
  int status = 0;
  files::close_all_files(status);

  const int unreadable = taxes::tax_file_unreadable_status();
  if (unreadable != files::kOk) {
    report.tax_status = unreadable;
    report.tax = SaveOutcome::kCannotRead;
    report.settings = SaveOutcome::kNotWritten;
    return report;
  }
  const std::vector<std::uint8_t> tax_bytes = taxes::tax_table_bytes();
  const std::string settings_text = settings_file_text();
  const std::array<files::WholeFile, 2> both = {taxes::tax_file_replacement(tax_bytes),
                                                files::WholeFile{kSettingsFile, settings_text, false, true}};
  const auto whole = [](const std::vector<int>& result) {
    return result[0] == files::kOk && result[1] == files::kOk;
  };
  bool renames_begun = false;
  std::vector<int> statuses = files::replace_files_together(both, renames_begun);
  if (renames_begun && !whole(statuses)) {
    // One file is new, the other not yet: the save made again finishes the
    // journal first and then puts both in place, so the pair is whole. If
    // that fails too, what the first attempt left is what is reported.
    bool again = false;
    const std::vector<int> retried = files::replace_files_together(both, again);
    if (whole(retried)) {
      statuses = retried;
      renames_begun = false;
    }
  }
  report.tax_status = statuses[0];
  report.settings_status = statuses[1];
  if (!(statuses[0] == files::kOk && statuses[1] == files::kOk)) {
    report.tax = outcome_of(statuses[0], renames_begun);
    report.settings = outcome_of(statuses[1], renames_begun);
  }
  return report;
}

void reset_settings() {
  for (auto& value : g_table) value.clear();
  g_scratch.clear();
}

}  // namespace zam::config
