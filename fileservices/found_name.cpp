// The name under which an existing file is really stored, for callers that
// hand the name to the host (starting a program): the file services find a
// file whose name differs only in letter case, the host does not.
#include "fileservices/file_services.hpp"
#include "fileservices/internal.hpp"

namespace zam::files {

std::string stored_file_name(std::string_view dos_name) {
  int status = 0;
  const std::string found = detail::existing_host_path(dos_name, status);
  if (status != kOk) return std::string(dos_name);
  const std::string asked = host_path(dos_name, status);
  if (status != kOk || found == asked) return std::string(dos_name);
  // Only the last part of the path differs: put its stored spelling in place of
  // the one asked for, keeping the DOS name's own prefix (drive, directory).
  const std::size_t found_slash = found.rfind('/');
  const std::string stored = found_slash == std::string::npos ? found : found.substr(found_slash + 1);
  const std::string_view name = detail::cut_dos_name(dos_name);
  const std::size_t cut = name.find_last_of("\\/:");
  return std::string(cut == std::string_view::npos ? std::string_view{} : name.substr(0, cut + 1)) + stored;
}

}  // namespace zam::files
