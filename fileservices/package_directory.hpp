// What a program asks about the directory it was started in before it takes
// the terminal: whether it is a package directory at all, the words for a
// status word in a message, and the orderly end that saves nothing.
#pragma once

#include <string>

namespace zam::files {

// A package directory holds CNFZAM10.EXE or ZAM.EXE (a link to a program not
// yet built counts: the directory was laid out as a package).
bool is_package_directory();

// The message every program gives, on its error output, when it was started
// anywhere else.
inline constexpr const char* kNotAPackageDirectory =
    "not a package directory: run zam-setup DIR, then start it there";

// A status word in words for a message ("no such file (DOS error 2)"): what
// a user can act on first, the number after it for a support call.
std::string status_in_words(int status);

// Ends every replacement still being written without putting it in place
// (its temporary file removed, the old file as it was), and closes every
// other handle: a program that is left without saving calls it last.
void abandon_all_files();

}  // namespace zam::files
