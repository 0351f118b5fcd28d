// When a file was last changed, to the nanosecond where the file system keeps
// it: finer than the two seconds of a DOS file time, so that of two files
// written one after the other the later one is known.
#pragma once

#include <cstdint>
#include <string_view>

namespace zam::files {

// The last change of a file (a DOS name; a link counts as the file it names)
// in nanoseconds since 1970. Status 0, 2 when there is no such file, else the
// status word of the failure.
void modification_time(std::string_view name, std::int64_t& nanoseconds, int& status);
// Brings a file's time of last change back to now when it lies ahead of the
// clock (written before the clock was set back, or on a machine ahead of
// this one), so that a file written after it is known as the later one. The
// content is not touched. Status as for modification_time.
void bring_back_future_time(std::string_view name, int& status);

}  // namespace zam::files
