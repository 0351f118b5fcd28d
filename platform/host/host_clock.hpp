// The host clock itself, what the backends use by default: read through
// clock_gettime, set through clock_settime. Setting is refused when HOST.CNF
// says SET_CLOCK = NO or the process lacks the right, as a system without it would.
#pragma once

#include "platform/clock.hpp"

namespace zam::platform {

DateTime host_date_time();
int set_host_date_time(const DateTime& when);

}  // namespace zam::platform
