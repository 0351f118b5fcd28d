/*
 * Chooses which settings file is current, loads it and the tax table into the tables shared by the
 * whole program, and writes those tables back as one group of files. A change from outside runs
 * through all of this under the package lock: load, let the caller's function edit the tables,
 * write. Since a load discards whatever the tables held, an edit must come after it and before the
 * write. The remaining functions turn values between the shell's UTF-8 and the stored code page
 * 437, and check a tax set completely before storing any of it.
 */
#include "config/settings_access.hpp"

#include <array>
#include <cstdint>
#include <ctime>
#include <vector>

#include "config/setting_catalogue.hpp"
#include "config/setting_rules.hpp"
#include "config/settings.hpp"
#include "fileservices/file_services.hpp"
#include "fileservices/file_times.hpp"
#include "fileservices/package_files.hpp"
#include "fileservices/package_lock.hpp"
#include "fileservices/text_file.hpp"
#include "platform/cp437.hpp"
#include "taxes/moretax_file.hpp"
#include "taxes/tax_table.hpp"
#include "ui/editor_keys.hpp"
#include "ui/field_input.hpp"

namespace zam::config {

namespace {

constexpr int kTaxNameWidth = taxes::kNameLength;
// Room for a point and four decimals: ".0825" fits, "0.0825" has six characters and is refused.
constexpr int kTaxRateWidth = 5;
// As much of a settings file as is read: far beyond any real one, yet a file
// that never ends a line cannot make the read endless.
constexpr std::int64_t kMaxSettingsBytes = std::int64_t{64} << 20;

// Any failing status counts as absent, not just a missing file; changed means something only when
// this returns true.
bool exists(std::string_view name, std::int64_t& changed) {
  int status = 0;
  files::modification_time(name, changed, status);
  return status == files::kOk;
}

std::int64_t now_nanoseconds() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  constexpr std::int64_t kPerSecond = 1000000000;
  // Widened before the multiplication so the product is computed in 64 bits; the result is
  // compared directly with file times, so both must be in nanoseconds.
  return static_cast<std::int64_t>(now.tv_sec) * kPerSecond + now.tv_nsec;
}

// Set 1 from its copy in the settings, as a load does when MORETAX.DAT is missing.
void seed_first_tax_set() {
  std::array<std::string, taxes::kRateCount> rates;
  // Relies on the rates having consecutive setting numbers, in the same order as the set's own
  // rates.
  for (int k = 0; k < taxes::kRateCount; ++k)
    rates[static_cast<std::size_t>(k)] = SETTING(SECONDARY_RATE_1 + k);
  taxes::seed_first_set(SETTING(SECONDARY_SET_NAME), rates);
}

}  // namespace

CurrentSettings current_settings_file() {
  std::int64_t dyn_changed = 0;
  std::int64_t zam_changed = 0;
  const bool dyn = exists(kIncomingSettingsFile, dyn_changed);
  const bool zam = exists(kSettingsFile, zam_changed);
  // A DYN.CNF dated ahead of the clock (written before the clock was set
  // back) says nothing of which file came last; CNFZAM10's ZAM.CNF, the file
  // the cycle hands on, is then taken, or its saves would stay unseen.
  if (zam && (!dyn || zam_changed > dyn_changed || dyn_changed > now_nanoseconds()))
    return CurrentSettings::kZamCnf;
  // Without a DYN.CNF here there is no ZAM.CNF either, as that case returned above.
  return dyn ? CurrentSettings::kDynCnf : CurrentSettings::kDefaults;
}

std::string_view current_settings_name(CurrentSettings current) {
  switch (current) {
    case CurrentSettings::kDynCnf:
      return kIncomingSettingsFile;
    case CurrentSettings::kZamCnf:
      return kSettingsFile;
    case CurrentSettings::kDefaults:
      break;
  }
  return {};
}

FilesOutcome load_current_settings() {
  // After a failed load the tables hold defaults or a partial state, so they must not be written
  // back.
  reset_settings();
  taxes::reset_tax_table();
  taxes::tax_file_unreadable_status() = files::kOk;
  assign_default_settings();
  const std::string_view name = current_settings_name(current_settings_file());
  // An empty name means neither file exists; that is no failure, and the tax table is still
  // loaded.
  if (!name.empty()) {
    const files::TextFileLines read =
        files::read_text_lines(name, static_cast<std::size_t>(kSettingsFileLines), kMaxSettingsBytes);
    if (read.status != files::kOk) return {read.status, std::string(name)};
    std::string text;
    for (const std::string& line : read.lines) text.append(line).append("\n");
    apply_incoming_settings(text);
  }
  const taxes::TaxLoadResult taxes_read = taxes::load_tax_table();
  if (taxes_read.outcome == taxes::TaxLoad::kFailed) return {taxes_read.status, std::string(taxes::kTaxFile)};
  // Must follow the settings file being applied, because the seed is read from the settings.
  if (taxes_read.outcome == taxes::TaxLoad::kMissing) seed_first_tax_set();
  return {};
}

FilesOutcome write_settings_files(bool with_taxes) {
  const std::string settings_text = settings_file_text();
  const std::vector<std::uint8_t> tax_bytes =
      with_taxes ? taxes::tax_table_bytes() : std::vector<std::uint8_t>{};
  std::vector<files::WholeFile> together;
  if (with_taxes) together.push_back(taxes::tax_file_replacement(tax_bytes));
  together.push_back(files::WholeFile{kSettingsFile, settings_text});
  together.push_back(files::WholeFile{kIncomingSettingsFile, settings_text});
  const std::vector<int> statuses = files::replace_files_together(together);
  // Statuses are matched to files by position, and the first failure is the one reported; with
  // taxes, index 0 is the tax file and 1 is ZAM.CNF.
  for (std::size_t i = 0; i < statuses.size() && i < together.size(); ++i) {
    if (statuses[i] != files::kOk) return {statuses[i], std::string(together[i].name)};
  }
  return {};
}

PackageChangeReport change_package_settings(std::string_view program,
                                            const std::function<SettingChange()>& change) {
  PackageChangeReport report;
  const files::LockAttempt lock = files::take_package_lock(".", program);
  if (lock.outcome != files::LockOutcome::kTaken) {
    report.outcome =
        lock.outcome == files::LockOutcome::kInUse ? PackageChange::kInUse : PackageChange::kCannotWrite;
    report.message = lock.message;
    return report;
  }
  // Needs the lock, as another program could be in the middle of its own write, and must precede
  // the load so that finished files are read.
  files::tidy_package_files();  // as every program's start does first
  report.files = load_current_settings();
  if (!report.files.ok()) {
    report.outcome = PackageChange::kCannotRead;
  } else if (const SettingChange made = change(); !made.stored) {
    // Nothing is written on a refusal; edits already made to the tables last only until the next
    // load.
    report.outcome = PackageChange::kRefused;
    report.message = made.reason;
  } else {
    report.files = write_settings_files(made.taxes_changed);
    if (!report.files.ok()) report.outcome = PackageChange::kCannotWrite;
  }
  // The only earlier return is the one where no lock was taken, so each path that holds the lock
  // ends here.
  files::release_package_lock();
  return report;
}

std::string shown_value(int n, bool reveal) {
  // The test is on the number alone, so an empty password also shows as hidden.
  if (n == DYN_PASSWORD && !reveal) return std::string(kHiddenValue);
  return platform::cp437_to_utf8(SETTING(n));
}

bool typed_value(std::string_view utf8, std::string& cp437, std::string& reason) {
  switch (platform::utf8_to_cp437(utf8, cp437)) {
    case platform::Utf8Conversion::kDone:
      return true;
    case platform::Utf8Conversion::kNotUtf8:
      reason = "the value is not UTF-8 text";
      return false;
    case platform::Utf8Conversion::kNoCp437Form:
      reason = "the value holds a character that code page 437 does not have";
      return false;
  }
  return false;
}

std::string tax_set_line(int code) {
  const taxes::TAX_SET& set = taxes::tax_set(code);
  std::string line = platform::cp437_to_utf8(taxes::tax_set_name(set));
  for (const std::int64_t rate : set.rate) line.append("\t").append(taxes::rate_text(rate));
  return line;
}

bool change_tax_set(int code, std::string_view name, std::span<const std::string> rates,
                    std::string& reason) {
  if (rates.size() != static_cast<std::size_t>(taxes::kRateCount)) {
    reason = "a tax set has 12 rates";
    return false;
  }
  if (!file_can_carry(name, reason)) return false;
  // Counts bytes, which equal characters only in code page 437, so a name typed in UTF-8 has to be
  // converted first.
  if (name.size() > static_cast<std::size_t>(kTaxNameWidth)) {
    reason = "a tax set's name has at most 10 characters";
    return false;
  }
  TaxColumnTexts texts;
  texts[0] = std::string(name);
  for (std::size_t k = 0; k < rates.size(); ++k) {
    bool fits = rates[k].size() <= static_cast<std::size_t>(kTaxRateWidth);
    for (const char c : rates[k])
      fits = fits && ui::editor::allowed_character(ui::kAllowDigitsAndPunctuation, c);
    if (!fits) {
      reason = "rate " + std::to_string(k + 1) +
               ": at most 5 characters, digits and punctuation (.05 is 5 percent)";
      return false;
    }
    // The character check alone would pass a text like ".0.5".
    if (!plain_rate_text(rates[k])) {
      reason = "rate " + std::to_string(k + 1) + ": not a plain decimal number (.05 is 5 percent)";
      return false;
    }
    // Slot 0 holds the name, so rate k goes one slot further.
    texts[k + 1] = rates[k];
  }
  // Reached only when all the rates have passed, so a refusal leaves the set as it was.
  store_tax_column(code, texts);
  return true;
}

}  // namespace zam::config
