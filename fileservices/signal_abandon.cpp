// What a catchable ending signal (SIGTERM, SIGHUP, SIGINT, SIGQUIT) does to
// the replacements being written: it removes their temporary files, so that
// none outlives the run, except for a set of files that belong together whose
// renames have begun: those are finished, so the set is whole. Then the
// signal goes on to the handler that was there before (the terminal's, which
// puts the terminal back) or to its default action.
//
// Everything here runs inside a signal handler, so the table is fixed-size
// and holds plain character arrays; an entry is made whole before it is
// marked in use, and marked free before it is reused.
#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <climits>
#include <cstring>
#include <string>

#include "fileservices/internal.hpp"

namespace zam::files::detail {
namespace {

enum SlotState : int { kFree = 0, kTemp = 1, kRename = 2, kJournal = 3 };

struct Slot {
  std::atomic<int> state{kFree};
  char first[PATH_MAX];   // the temporary file, or the journal
  char second[PATH_MAX];  // the target of a temporary file
};

constexpr std::size_t kSlots = 16;
std::array<Slot, kSlots> g_slots;

constexpr std::array<int, 4> kEndingSignals{SIGTERM, SIGHUP, SIGINT, SIGQUIT};
std::array<struct sigaction, kEndingSignals.size()> g_previous{};
volatile sig_atomic_t g_handled = 0;

void work_through_table() {
  for (Slot& slot : g_slots) {
    if (slot.state.load() == kRename) ::rename(slot.first, slot.second);
  }
  for (Slot& slot : g_slots) {
    if (slot.state.load() == kTemp) ::unlink(slot.first);
  }
  for (Slot& slot : g_slots) {
    if (slot.state.load() == kJournal) ::unlink(slot.first);
  }
  for (Slot& slot : g_slots) slot.state.store(kFree);
}

void on_ending_signal(int sig) {
  const int saved = errno;
  if (g_handled == 0) {
    g_handled = 1;
    work_through_table();
    for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
      if (kEndingSignals[i] == sig) ::sigaction(sig, &g_previous[i], nullptr);
    }
  } else {
    // Come back through a handler that chained to this one: end as by default.
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(sig, &fallback, nullptr);
  }
  errno = saved;
  // Delivered again when this handler returns, to the disposition now in place.
  ::raise(sig);
}

// Puts the handler in place for each ending signal where it is not already
// (another handler may have been installed over it since); a signal the
// program was started to ignore stays ignored.
void install_handlers() {
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
    struct sigaction current {};
    if (::sigaction(kEndingSignals[i], nullptr, &current) != 0) continue;
    const bool plain = (current.sa_flags & SA_SIGINFO) == 0;
    if (plain && (current.sa_handler == on_ending_signal || current.sa_handler == SIG_IGN)) continue;
    struct sigaction action {};
    action.sa_handler = on_ending_signal;
    sigemptyset(&action.sa_mask);
    for (const int other : kEndingSignals) sigaddset(&action.sa_mask, other);
    if (::sigaction(kEndingSignals[i], &action, &g_previous[i]) != 0) continue;
  }
  g_handled = 0;
}

int track(SlotState state, const std::string& first, const std::string& second) {
  if (first.size() >= PATH_MAX || second.size() >= PATH_MAX) return -1;
  install_handlers();
  for (std::size_t i = 0; i < kSlots; ++i) {
    Slot& slot = g_slots[i];
    if (slot.state.load() != kFree) continue;
    std::memcpy(slot.first, first.c_str(), first.size() + 1);
    std::memcpy(slot.second, second.c_str(), second.size() + 1);
    slot.state.store(state);
    return static_cast<int>(i);
  }
  return -1;  // more at once than any save makes: that one is left to the next start
}

}  // namespace

int signal_track_temp(const std::string& temp_path, const std::string& target_path) {
  return track(kTemp, temp_path, target_path);
}

int signal_track_journal(const std::string& journal_path) {
  return track(kJournal, journal_path, "");
}

void signal_mark_for_rename(int slot) {
  if (slot >= 0 && static_cast<std::size_t>(slot) < kSlots)
    g_slots[static_cast<std::size_t>(slot)].state.store(kRename);
}

void signal_forget(int slot) {
  if (slot >= 0 && static_cast<std::size_t>(slot) < kSlots)
    g_slots[static_cast<std::size_t>(slot)].state.store(kFree);
}

}  // namespace zam::files::detail
