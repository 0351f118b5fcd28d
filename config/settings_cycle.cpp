#include "config/settings_cycle.hpp"

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <vector>

#include "config/settings.hpp"
#include "config/settings_access.hpp"
#include "fileservices/file_services.hpp"
#include "fileservices/file_times.hpp"
#include "fileservices/package_directory.hpp"
#include "fileservices/package_files.hpp"
#include "fileservices/staged_files.hpp"

namespace zam::config {

namespace {

// Line 1 of ZAM.CNF is the version line, so setting n is at index n.
constexpr std::size_t kCustomerEraseLine = static_cast<std::size_t>(CUSTOMER_ERASE);
constexpr std::size_t kInvoiceEraseLine = static_cast<std::size_t>(INVOICE_ERASE);

// A line of a text file with what ended it ("\r\n", "\n", "\r" or nothing).
struct Line {
  std::string_view text;
  std::string_view end;
};

std::vector<Line> split_lines(std::string_view bytes) {
  std::vector<Line> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t stop = start;
    while (stop < bytes.size() && bytes[stop] != '\n' && bytes[stop] != '\r') ++stop;
    std::size_t end = stop;
    if (end < bytes.size()) {
      const bool crlf = bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n';
      end += crlf ? 2 : 1;
    }
    lines.push_back({bytes.substr(start, stop - start), bytes.substr(stop, end - stop)});
    start = end;
  }
  return lines;
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

bool starts_with(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// A status of read_whole beside the file services' own: larger than asked for.
constexpr int kTooLarge = -2;

// The whole of a package file, when it is a regular file of at most limit
// bytes; status 2 when it is missing, 5 when it is no regular file,
// kTooLarge when it holds more.
int read_whole(std::string_view name, std::size_t limit, std::string& bytes) {
  int handle = -1;
  int status = 0;
  files::FILE_OPEN(name, 0, 0, handle, status);
  if (status != files::kOk) return status;
  std::int64_t size = 0;
  files::regular_file_size(handle, size, status);
  if (status == files::kOk && (size < 0 || static_cast<std::uint64_t>(size) > limit)) status = kTooLarge;
  if (status == files::kOk) {
    // One byte more than the size, so a file that grew meanwhile is told.
    bytes.assign(static_cast<std::size_t>(size) + 1, '\0');
    std::int64_t done = 0;
    files::FILE_READ_BLOCK(handle, bytes.data(), size + 1, done, status);
    if (status == files::kIncomplete) status = files::kOk;  // a short read is the file's end
    if (done > size) status = kTooLarge;                    // it grew while it was read
    bytes.resize(static_cast<std::size_t>(done));
  }
  files::FILE_CLOSE(handle);
  return status;
}

std::string clock_now() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[8];
  std::snprintf(text, sizeof text, "%02d:%02d", local.tm_hour, local.tm_min);
  return text;
}

void erase_requested_records(CycleReport& report) {
  std::string data;
  const int status = read_whole(files::kDataFil, kMaxSampleDataBytes, data);
  if (status == files::kFileNotFound) {
    report.erasure = Erasure::kNoDataFile;
    return;
  }
  if (status != files::kOk) {
    // A DATA.FIL too large or not a regular file is not the sample file.
    report.erasure =
        status == files::kAccessDenied || status == kTooLarge ? Erasure::kNotOurs : Erasure::kFailed;
    report.erase_status = status;
    return;
  }
  const SampleCount before = count_sample_records(data);
  if (!before.ours) {
    report.erasure = Erasure::kNotOurs;
    return;
  }
  const std::string after = erase_sample_records(data, report.erase_customers, report.erase_invoices);
  const SampleCount left = count_sample_records(after);
  if (after != data) {
    const int written = files::replace_whole_file({files::kDataFil, after});
    if (written != files::kOk) {
      report.erasure = Erasure::kFailed;
      report.erase_status = written;
      return;
    }
  }
  report.erasure = Erasure::kDone;
  report.customers_erased = before.customers - left.customers;
  report.invoices_erased = before.invoices - left.invoices;
}

}  // namespace

std::string sample_data(int customers, int invoices) {
  std::string bytes;
  char line[128];
  for (int i = 1; i <= customers; ++i) {
    std::snprintf(line, sizeof line, "%.9s%05d  %.*s  BALANCE %8d.%02d\r\n", kCustomerRecord.data(), i,
                  static_cast<int>(kSampleRecordMark.size()), kSampleRecordMark.data(), i * 37 % 9000,
                  i % 100);
    bytes += line;
  }
  for (int i = 1; i <= invoices; ++i) {
    std::snprintf(line, sizeof line, "%.9s%05d  %.*s  AMOUNT  %8d.%02d\r\n", kInvoiceRecord.data(), i,
                  static_cast<int>(kSampleRecordMark.size()), kSampleRecordMark.data(), i * 53 % 7000,
                  i % 100);
    bytes += line;
  }
  return bytes;
}

SampleCount count_sample_records(std::string_view bytes) {
  SampleCount count;
  for (const Line& line : split_lines(bytes)) {
    if (line.text.find(kSampleRecordMark) == std::string_view::npos) return {};
    if (starts_with(line.text, kCustomerRecord)) {
      ++count.customers;
    } else if (starts_with(line.text, kInvoiceRecord)) {
      ++count.invoices;
    } else {
      return {};
    }
  }
  count.ours = true;
  return count;
}

std::string erase_sample_records(std::string_view bytes, bool customers, bool invoices) {
  std::string kept;
  for (const Line& line : split_lines(bytes)) {
    if (customers && starts_with(line.text, kCustomerRecord)) continue;
    if (invoices && starts_with(line.text, kInvoiceRecord)) continue;
    kept.append(line.text);
    kept.append(line.end);
  }
  return kept;
}

std::string without_erase_requests(std::string_view settings_bytes) {
  std::string out;
  out.reserve(settings_bytes.size());
  const std::vector<Line> lines = split_lines(settings_bytes);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i == kCustomerEraseLine && trimmed(lines[i].text) == kEraseCustomers) {
      out.append(kKeepCustomers);
    } else if (i == kInvoiceEraseLine && trimmed(lines[i].text) == kEraseInvoices) {
      out.append(kKeepInvoices);
    } else {
      out.append(lines[i].text);
    }
    out.append(lines[i].end);
  }
  return out;
}

// A DYN.CNF dated ahead of the clock (the clock set back since it was
// written) makes ZAM.CNF the current file whatever their order; when it
// already holds what this ZAM.CNF gives (its requests served), nothing is
// taken over again, and its time is brought back so the plain rule holds.
bool taken_over_already(std::string_view settings_bytes) {
  std::int64_t changed = 0;
  int status = files::kOk;
  files::modification_time(files::kDynCnf, changed, status);
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  constexpr std::int64_t kPerSecond = 1000000000;
  if (status != files::kOk || changed <= static_cast<std::int64_t>(now.tv_sec) * kPerSecond + now.tv_nsec)
    return false;
  std::string incoming;
  if (read_whole(files::kDynCnf, kMaxSettingsFileBytes, incoming) != files::kOk ||
      incoming != without_erase_requests(settings_bytes))
    return false;
  files::bring_back_future_time(files::kDynCnf, status);
  return true;
}

CycleReport complete_settings_cycle() {
  CycleReport report;
  // The one take-over rule, which zam-cnf follows too when it reads the
  // settings CNFZAM10 shows next.
  switch (current_settings_file()) {
    case CurrentSettings::kZamCnf:
      break;
    case CurrentSettings::kDynCnf: {
      std::int64_t changed = 0;
      int status = files::kOk;
      files::modification_time(files::kZamCnf, changed, status);
      if (status == files::kOk) report.take_over = TakeOver::kUpToDate;
      return report;
    }
    case CurrentSettings::kDefaults:
      return report;
  }

  // A ZAM.CNF dated ahead of the clock would stay "newer" than the DYN.CNF
  // written now, and be taken over (its erase requests served) at every
  // start: its time is brought back to now first.
  int time_status = files::kOk;
  files::bring_back_future_time(files::kZamCnf, time_status);

  std::string settings_bytes;
  report.status = read_whole(files::kZamCnf, kMaxSettingsFileBytes, settings_bytes);
  if (report.status != files::kOk) {
    report.take_over = report.status == files::kFileNotFound ? TakeOver::kNoSettings : TakeOver::kUnreadable;
    return report;
  }
  if (taken_over_already(settings_bytes)) {
    report.take_over = TakeOver::kUpToDate;
    return report;
  }

  const std::vector<Line> lines = split_lines(settings_bytes);
  report.erase_customers =
      lines.size() > kCustomerEraseLine && trimmed(lines[kCustomerEraseLine].text) == kEraseCustomers;
  report.erase_invoices =
      lines.size() > kInvoiceEraseLine && trimmed(lines[kInvoiceEraseLine].text) == kEraseInvoices;
  std::string incoming = settings_bytes;
  if (report.erase_customers || report.erase_invoices) {
    erase_requested_records(report);
    // A request that could not be carried out travels on, to be tried again.
    if (report.erasure != Erasure::kFailed) incoming = without_erase_requests(settings_bytes);
  }

  report.status = files::replace_whole_file({files::kDynCnf, incoming});
  report.take_over = report.status == files::kOk ? TakeOver::kTaken : TakeOver::kNotWritten;
  if (report.take_over == TakeOver::kTaken) report.time = clock_now();
  return report;
}

std::string describe_take_over(const CycleReport& report) {
  switch (report.take_over) {
    case TakeOver::kNoSettings:
      return "Settings: there is no ZAM.CNF yet (CNFZAM10 writes it)";
    case TakeOver::kUpToDate:
      return "Settings: DYN.CNF is up to date with ZAM.CNF";
    case TakeOver::kTaken:
      return "Settings taken over from ZAM.CNF at " + report.time;
    case TakeOver::kUnreadable:
      if (report.status == kTooLarge)
        return "ZAM.CNF is too large for a settings file; DYN.CNF left as it was";
      return "ZAM.CNF cannot be read: " + files::status_in_words(report.status) + "; DYN.CNF left as it was";
    case TakeOver::kNotWritten:
      return "DYN.CNF cannot be written: " + files::status_in_words(report.status) + "; left as it was";
  }
  return {};
}

std::string describe_erase_request(const CycleReport& report) {
  if (report.erase_customers && report.erase_invoices) return "Erase requested: customer and invoice records";
  if (report.erase_customers) return "Erase requested: customer records";
  if (report.erase_invoices) return "Erase requested: invoice records";
  return {};
}

std::string describe_erasure(const CycleReport& report) {
  switch (report.erasure) {
    case Erasure::kNone:
      return {};
    case Erasure::kDone:
      return "Erased from DATA.FIL: " + std::to_string(report.customers_erased) + " customer records, " +
             std::to_string(report.invoices_erased) + " invoice records; request cleared";
    case Erasure::kNoDataFile:
      return "There is no DATA.FIL: nothing to erase; request cleared";
    case Erasure::kNotOurs:
      return "DATA.FIL is not the stand-in's sample file: nothing erased; request cleared";
    case Erasure::kFailed:
      return "DATA.FIL cannot be rewritten: " + files::status_in_words(report.erase_status) +
             "; the request stays for the next visit";
  }
  return {};
}

}  // namespace zam::config
