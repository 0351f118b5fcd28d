// Laying out a package directory (zam-setup): the links to the programs, the
// stand-in main program and a first HOST.CNF. Nothing here writes through a
// link or removes what is not its own: every work file is made under a new
// unique name inside the directory, created exclusively (so nothing that was
// there before can be written through), is removed only when this run made
// it, and is put in place by a rename. A catchable ending signal removes it.
#pragma once

#include <string>
#include <string_view>

namespace zam::files {

// The marker only the stand-in main program carries, in two halves so that
// a program that looks for it (zam-setup) does not carry it itself. The
// stand-in holds kStandinMarkerHead followed at once by kStandinMarkerTail.
inline constexpr std::string_view kStandinMarkerHead = "\x01ZAM2 stand-in main program";
inline constexpr std::string_view kStandinMarkerTail = " of the package, laid out by zam-setup v1\x01";
// The first lines of the stand-in that earlier versions laid out as a script.
inline constexpr std::string_view kStandinScriptHeader =
    "#!/usr/bin/env bash\n# Stand-in for ZAM.EXE, the package's main program (laid out by zam-setup).\n";

// What one step of the layout did, for the one line a file that zam-setup says.
enum class Placed {
  kLinked,       // a link made or pointed anew
  kCopied,       // a file copied in (the stand-in)
  kWritten,      // a file written (HOST.CNF)
  kLeftAsItWas,  // already as it should be
  kNotOurs,      // something of the user's there: left alone
  kFailed,       // error says why
};

struct PlaceResult {
  Placed placed = Placed::kFailed;
  int error = 0;  // errno of a failure
};

// name in dir becomes a symbolic link to target. A link already there is
// pointed anew (left when it already points there); anything else of that
// name is the user's and is left alone.
PlaceResult place_link(const std::string& dir, std::string_view name, const std::string& target);

// name in dir is written with bytes only when nothing of that name is there
// (not even a dangling link); whatever is there is left as it was.
PlaceResult place_new_file(const std::string& dir, std::string_view name, std::string_view bytes, int mode);

// Whether these bytes are the stand-in main program (its marker, or the
// exact first lines of the script it once was).
bool is_standin(std::string_view bytes);

// name in dir becomes a copy of the file at source (mode 0755) when nothing
// of that name is there or the regular file there (not a link) is the
// stand-in; anything else is the user's own main program and is left alone.
// A copy equal to what is there already leaves it as it was. Only regular
// files are read, and only up to a size a program has.
PlaceResult place_standin(const std::string& dir, std::string_view name, const std::string& source);

// Removes the work files a killed layout of name in dir left: a regular one
// that no run holds (its lock can be taken), and a link of the work-file form
// (a link cannot be locked: call this only while holding the package lock,
// so that no other layout is making one).
void remove_stale_work_files(const std::string& dir, std::string_view name);

}  // namespace zam::files
