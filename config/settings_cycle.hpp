// The main program's part of the settings cycle, as the package's stand-in
// main program plays it: CNFZAM10 reads DYN.CNF and writes ZAM.CNF; the main
// program takes ZAM.CNF over into DYN.CNF and acts on the erase requests
// (settings 68 and 69) once; so a setting survives from one visit to the next.
//
// The stand-in's sample DATA.FIL is a text file of ours, one record a line
// ended by CR LF. A customer record begins "CUSTOMER ", an invoice record
// "INVOICE  ", and every record holds kSampleRecordMark; a DATA.FIL with any
// other line is not the stand-in's and is never rewritten by it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zam::config {

inline constexpr std::string_view kKeepCustomers = "CUSTOMER FILE";
inline constexpr std::string_view kEraseCustomers = "KILL CUSTOMERS";
inline constexpr std::string_view kKeepInvoices = "INVOICE FILE";
inline constexpr std::string_view kEraseInvoices = "KILL INVOICES";

inline constexpr std::string_view kSampleRecordMark = "SAMPLE RECORD OF THE STAND-IN MAIN PROGRAM";
inline constexpr std::string_view kCustomerRecord = "CUSTOMER ";
inline constexpr std::string_view kInvoiceRecord = "INVOICE  ";

// The largest ZAM.CNF taken over (a settings file is about 2 KB) and the
// largest DATA.FIL the stand-in reads as its sample file.
inline constexpr std::size_t kMaxSettingsFileBytes = 1 << 20;
inline constexpr std::size_t kMaxSampleDataBytes = 64 << 20;

// A sample DATA.FIL of that many customer records and invoice records.
std::string sample_data(int customers, int invoices);

struct SampleCount {
  bool ours = false;  // every line is a record of the sample format
  int customers = 0;
  int invoices = 0;
};
SampleCount count_sample_records(std::string_view bytes);
// The sample file without the records asked to be erased (bytes must be ours).
std::string erase_sample_records(std::string_view bytes, bool customers, bool invoices);

enum class TakeOver {
  kNoSettings,  // there is no ZAM.CNF yet
  kUpToDate,    // DYN.CNF is newer than ZAM.CNF: nothing to take
  kTaken,       // DYN.CNF is now ZAM.CNF's copy
  kUnreadable,  // ZAM.CNF cannot be read: DYN.CNF left as it was
  kNotWritten,  // DYN.CNF cannot be written: left as it was
};

enum class Erasure {
  kNone,        // no erase request
  kDone,        // the records are gone from DATA.FIL; the requests cleared
  kNoDataFile,  // no DATA.FIL: nothing to erase; the requests cleared
  kNotOurs,     // DATA.FIL is not the sample file: left alone; the requests cleared
  kFailed,      // DATA.FIL could not be read or rewritten: the requests stay
};

struct CycleReport {
  TakeOver take_over = TakeOver::kNoSettings;
  int status = 0;    // the status word of what could not be read or written
  std::string time;  // "14:02", when the settings were taken over
  bool erase_customers = false;
  bool erase_invoices = false;
  Erasure erasure = Erasure::kNone;
  int erase_status = 0;
  int customers_erased = 0;
  int invoices_erased = 0;
};

// Done at every start of the main program, in the package directory: when
// ZAM.CNF is newer than DYN.CNF (or DYN.CNF is missing), its erase requests
// are carried out on the sample DATA.FIL and DYN.CNF becomes its copy with
// the requests served cleared. Every file is replaced whole through the file
// services, DATA.FIL before DYN.CNF, so a run stopped between the two only
// serves the same request again, on records already gone.
CycleReport complete_settings_cycle();

// ZAM.CNF's bytes with settings 68 and 69 set back to the "keep" values
// (the other lines, and their ends, as they were).
std::string without_erase_requests(std::string_view settings_bytes);

// The lines of the stand-in's screen for a report (the first says what
// happened to the settings, then one for an erase request and its outcome).
std::string describe_take_over(const CycleReport& report);
std::string describe_erase_request(const CycleReport& report);
std::string describe_erasure(const CycleReport& report);

}  // namespace zam::config
