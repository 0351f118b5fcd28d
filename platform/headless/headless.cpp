// The test backend: scripted keys, a virtual clock, recorded tones, programs
// and printer bytes, and the screen read back as text.
#include "platform/headless/headless.hpp"

#include <ctime>

#include "platform/cp437.hpp"
#include "platform/host/host_config.hpp"
#include "platform/host/printer_ports.hpp"
#include "platform/keys.hpp"

namespace zam::headless {

namespace {

using platform::kTicksPerSecond;

bool valid_printer(int n) {
  return n >= 1 && n <= 3;
}
// Call only after valid_printer has accepted n: 0 would wrap round to a huge index.
std::size_t printer_index(int n) {
  return static_cast<std::size_t>(n - 1);
}

// Adds whole seconds to a date and time (the calendar through timegm, which
// does no time zone work).
platform::DateTime add_seconds(const platform::DateTime& start, long seconds) {
  std::tm fields = platform::to_tm(start);
  // timegm reads the fields as UTC, and gmtime_r turns the sum back the same way, so 23:59:59 plus
  // one second becomes 00:00:00 of the next day with no daylight saving jump.
  const std::time_t moved = timegm(&fields) + seconds;
  std::tm out{};
  gmtime_r(&moved, &out);
  return platform::from_tm(out, start.hundredths);
}

}  // namespace

// --- scripting -------------------------------------------------------------------

void HeadlessBackend::push_key(platform::Key key) {
  script_.push_back(key);
}

void HeadlessBackend::push_keys(std::initializer_list<platform::Key> keys) {
  script_.insert(script_.end(), keys.begin(), keys.end());
}

void HeadlessBackend::push_text(std::string_view text) {
  // The cast keeps character codes from 0x80 up positive when char is signed.
  for (const char c : text) script_.push_back(platform::keys::key_for_char(static_cast<std::uint8_t>(c)));
}

std::size_t HeadlessBackend::keys_left() const {
  // Keys already taken stay in script_ and only next_ moves on, never past the end, so the
  // difference cannot wrap.
  return script_.size() - next_ + typeahead_.size();
}

void HeadlessBackend::push_typeahead(platform::Key key) {
  typeahead_.push_back(key);
}

bool HeadlessBackend::take_scripted(platform::Key& key) {
  // Typed-ahead keys go first, as they are already in the keyboard buffer; the script follows when
  // that is empty.
  if (!typeahead_.empty()) {
    key = typeahead_.front();
    typeahead_.erase(typeahead_.begin());
  } else if (next_ < script_.size()) {
    key = script_[next_++];
  } else {
    return false;
  }
  // Taking a key from either source starts the idle count again, so the next scripted key is
  // hidden from poll_key until another wait_tick.
  idle_ = false;
  idle_ticks_ = 0;
  return true;
}

// --- printers --------------------------------------------------------------------

const std::string& HeadlessBackend::printer_bytes(int n) const {
  // A static string, so that the reference returned for a number outside 1..3 stays valid after
  // the call.
  static const std::string kNone;
  return valid_printer(n) ? printed_[printer_index(n)] : kNone;
}

void HeadlessBackend::clear_printer_bytes() {
  for (auto& bytes : printed_) bytes.clear();
}

int HeadlessBackend::printer_closes(int n) const {
  return valid_printer(n) ? closes_[printer_index(n)] : 0;
}

void HeadlessBackend::set_printer_ready(int n, bool ready) {
  // Giving a value at all makes the printer virtual, even when that value is false.
  if (valid_printer(n)) virtual_ready_[printer_index(n)] = ready;
}

bool HeadlessBackend::on_write(int printer_number, std::string_view bytes) {
  if (!valid_printer(printer_number)) return false;
  const std::size_t i = printer_index(printer_number);
  printed_[i].append(bytes);
  // The bytes are recorded in both cases; true marks a virtual printer, whether it is set ready or
  // not.
  return virtual_ready_[i].has_value();
}

void HeadlessBackend::on_close(int printer_number) {
  if (valid_printer(printer_number)) ++closes_[printer_index(printer_number)];
}

std::optional<bool> HeadlessBackend::on_ready(int printer_number) {
  if (!valid_printer(printer_number)) return std::nullopt;
  // An empty result means that no readiness was set for this printer.
  return virtual_ready_[printer_index(printer_number)];
}

// --- clock -----------------------------------------------------------------------

void HeadlessBackend::set_date_time(const platform::DateTime& when) {
  clock_ = when;
  // Elapsed time is counted from this tick, so ticks before the setting do not move the new time
  // on.
  clock_base_ticks_ = ticks_;
}

void HeadlessBackend::fix_date_time(const platform::DateTime& when) {
  // set_date_time leaves clock_fixed_ alone, which is why a later write_clock does not set the
  // clock going again.
  set_date_time(when);
  clock_fixed_ = true;
}

void HeadlessBackend::read_clock(platform::DateTime& now) {
  if (clock_fixed_) {
    now = clock_;
    return;
  }
  // The tick difference is unsigned, so it stays right even if the counter wraps round past zero.
  const double seconds = static_cast<double>(ticks_ - clock_base_ticks_) / kTicksPerSecond;
  const long whole = static_cast<long>(seconds);
  now = add_seconds(clock_, whole);
  now.hundredths = (clock_.hundredths + static_cast<int>((seconds - static_cast<double>(whole)) * 100)) % 100;
}

int HeadlessBackend::write_clock(const platform::DateTime& when) {
  // The permission is tested first, so an impossible date also gives kClockRefused when setting is
  // off.
  if (!platform::host_config().set_clock) return platform::kClockRefused;
  if (!platform::valid_date_time(when)) return platform::kClockInvalid;
  set_date_time(when);
  ++clock_sets_;
  return platform::kClockOk;
}

// --- screen helpers --------------------------------------------------------------

std::string HeadlessBackend::row_text(int row) {
  return text_at(row, 1, platform::kScreenCols);
}

std::string HeadlessBackend::text_at(int row, int column, int length) {
  std::string out;
  // Stops at the right edge of the screen, so a length that is too great gives a shorter text.
  for (int c = column; c < column + length && c <= platform::kScreenCols; ++c) {
    platform::append_cp437_as_utf8(out, char_at(row, c));
  }
  return out;
}

std::uint8_t HeadlessBackend::char_at(int row, int column) {
  return platform::screen().at(row, column).ch;
}
std::uint8_t HeadlessBackend::attr_at(int row, int column) {
  return platform::screen().at(row, column).attr;
}

std::string HeadlessBackend::row_bytes(int row) {
  std::string out;
  for (int c = 1; c <= platform::kScreenCols; ++c) out.push_back(static_cast<char>(char_at(row, c)));
  return out;
}

// --- Backend ---------------------------------------------------------------------

void HeadlessBackend::present(const platform::Screen& screen) {
  ++presents_;
  // A copy, so later writes to the screen do not show in presented() until the next call.
  presented_ = screen;
}

bool HeadlessBackend::poll_key(platform::Key& key) {
  // Scripted keys stay hidden until wait_tick has set idle_; typed-ahead keys are seen at once.
  if (typeahead_.empty() && !idle_) return false;
  return take_scripted(key);
}

platform::Key HeadlessBackend::wait_key() {
  platform::Key key;
  // Unlike poll_key this does not look at idle_: a program that waits for a key gets the next one
  // without a tick.
  if (!take_scripted(key)) throw ScriptExhausted{};
  return key;
}

void HeadlessBackend::wait_tick() {
  ++ticks_;
  idle_ = true;
  // 65536 ticks in a row without a key are allowed and the next one throws. Ticks added by
  // advance_ticks do not count towards this limit.
  if (++idle_ticks_ > kMaxIdleTicks) throw ScriptExhausted{};
}

void HeadlessBackend::play(std::span<const platform::Tone> tones) {
  tones_.insert(tones_.end(), tones.begin(), tones.end());
}

int HeadlessBackend::start_program(const std::string& name) {
  // The name is recorded even when start_result_ reports a failure.
  started_.push_back(name);
  return start_result_;
}

void HeadlessBackend::flush_keys() {
  typeahead_.clear();
}

// --- session ---------------------------------------------------------------------

HeadlessSession::HeadlessSession() : backend_(std::make_unique<HeadlessBackend>()) {
  platform::reset_screen();
  platform::reset_lock_keys();
  platform::install_backend(backend_.get());
  platform::set_printer_hook(backend_.get());
  // A printer that is not a virtual one is the port HOST.CNF maps.
  platform::install_printer_ports(&platform::host_printer_ports());
}

HeadlessSession::~HeadlessSession() {
  // Both pointers are withdrawn before backend_ is destroyed, which happens after this body, so
  // neither is left pointing at a dead object.
  platform::set_printer_hook(nullptr);
  platform::install_backend(nullptr);
}

}  // namespace zam::headless
