// The request that the previous program left for ZAMTWO in RUNWHAT.DAT, or,
// without the file, one typed by the user.
#pragma once

#include <string_view>

#include "fileservices/package_files.hpp"

namespace zam::inventory {

inline constexpr std::string_view kRequestFile = files::kRunwhatDat;
inline constexpr std::string_view kInventoryRequest = files::kInventoryRequest;
inline constexpr std::string_view kPacklistRequest = files::kPacklistRequest;

// RUNWHAT.DAT's first line, read and the file deleted; without the file the
// user is asked to type the request. Stored in zamtwo().request.
void READ_REQUEST();

}  // namespace zam::inventory
