// Signals and the terminal: whatever ends the program gives the terminal back.
//
// While the terminal is raw (mark_raw), SIGTERM, SIGHUP, SIGINT, SIGQUIT and
// the crash signals (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) restore it and
// then end the program as they would have without us (a signal the program
// was started to ignore stays ignored); SIGTSTP restores it and stops, SIGCONT
// and SIGWINCH are noted for the main loop, which a byte on the wake pipe
// rouses. exit() and std::terminate restore it too.
#pragma once

#include <termios.h>

namespace zam::terminal::signals {

// The terminal the handlers give back, and how it was found. Opens the wake
// pipe on first use; false when it cannot be made.
bool prepare(int in_fd, int out_fd, const termios& original);
// The terminal is raw now (true) or has been given back (false).
void mark_raw();
bool terminal_is_raw();
// Puts the terminal back as it was found, once (async-signal-safe).
void restore_terminal();

// The handlers, installed while the program owns the terminal and put back
// before a hand-over or at the end (both repeatable).
void install_handlers();
void restore_handlers();

// The read end of the wake pipe (for poll), emptied by drain_wake.
int wake_fd();
void drain_wake();
// True once after SIGCONT (the terminal was given back meanwhile) or SIGWINCH.
bool take_continued();
bool take_resized();

// Ends the program as the signal sig from outside would, through the handlers
// in place, after the terminal is given back; also when the program was
// started to ignore it.
[[noreturn]] void end_as_by(int sig);

}  // namespace zam::terminal::signals
