#include "inventory/request.hpp"

#include <cstddef>
#include <cstdint>
#include <string>

#include "inventory/screens/console_line.hpp"
#include "inventory/zamtwo_state.hpp"
#include "platform/pc.hpp"

namespace zam::inventory {

namespace {

constexpr std::size_t kRequestLines = 5;  // the request and four values for it
// No request file of the package comes near this; a larger file is read only
// this far.
constexpr std::int64_t kMaxRequestBytes = 1 << 20;
constexpr std::size_t kMaxTypedRequest = 255;

}  // namespace

void READ_REQUEST() {
  // The lines after the first carry values the manager has no use for.
  const files::TakenRequest taken = files::take_request_file(kRequestFile, kRequestLines, kMaxRequestBytes);
  if (taken.present) {
    zamtwo().request = taken.lines.empty() ? std::string() : taken.lines.front();
    return;
  }
  platform::console_clear();
  platform::console_print("Please Press Enter Key: ");
  zamtwo().request = typed_line(kMaxTypedRequest);
}

}  // namespace zam::inventory
