// The hand-over state in a sealed memory file (see handover.hpp).
#include "platform/terminal/handover.hpp"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string>

namespace zam::terminal {

namespace {

constexpr std::uint32_t kMagic = 0x5A414D32;  // "ZAM2"
constexpr std::uint32_t kVersion = 1;

struct Record {
  std::uint32_t magic;
  std::uint32_t version;
  std::uint32_t size;
  HandoverState state;
};

constexpr int kSeals = F_SEAL_SEAL | F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE;

// Every program that carries this backend carries this text, which is how a
// program of ours is told from any other before the hand-over.
constexpr char kMarker[] = "\x01ZAM2 terminal hand-over, cells and lock flags v1\x01";

}  // namespace

bool carries_handover_marker(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st {};
  bool found = false;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
    const auto size = static_cast<std::size_t>(st.st_size);
    void* map = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (map != MAP_FAILED) {
      found = memmem(map, size, kMarker, sizeof kMarker - 1) != nullptr;
      munmap(map, size);
    }
  }
  ::close(fd);
  return found;
}

int publish_handover(const HandoverState& state) {
  const int fd = memfd_create("zam-handover", MFD_ALLOW_SEALING);  // no CLOEXEC: it crosses execv
  if (fd < 0) return -1;
  Record record{};
  record.magic = kMagic;
  record.version = kVersion;
  record.size = sizeof(Record);
  record.state = state;
  const auto* bytes = reinterpret_cast<const char*>(&record);
  std::size_t done = 0;
  while (done < sizeof record) {
    const ssize_t n = ::write(fd, bytes + done, sizeof record - done);
    if (n <= 0) {
      ::close(fd);
      return -1;
    }
    done += static_cast<std::size_t>(n);
  }
  if (fcntl(fd, F_ADD_SEALS, kSeals) != 0) {
    ::close(fd);
    return -1;
  }
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits - 1, fd).ptr;
  *end = '\0';
  if (setenv(kHandoverVariable, digits, 1) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

void withdraw_handover(int fd) {
  unsetenv(kHandoverVariable);
  if (fd >= 0) ::close(fd);
}

std::optional<HandoverState> adopt_handover() {
  const char* text = std::getenv(kHandoverVariable);
  if (text == nullptr) return std::nullopt;
  int fd = -1;
  const std::string value = text;
  unsetenv(kHandoverVariable);
  const auto parsed = std::from_chars(value.data(), value.data() + value.size(), fd);
  if (parsed.ec != std::errc{} || parsed.ptr != value.data() + value.size() || fd < 0) return std::nullopt;
  // Only a sealed memory file of the right size is ours; anything else is left alone.
  if (fcntl(fd, F_GET_SEALS) != kSeals) return std::nullopt;
  struct stat st {};
  if (fstat(fd, &st) != 0 || st.st_size != static_cast<off_t>(sizeof(Record))) return std::nullopt;
  Record record{};
  const ssize_t n = pread(fd, &record, sizeof record, 0);
  ::close(fd);
  if (n != static_cast<ssize_t>(sizeof record) || record.magic != kMagic || record.version != kVersion ||
      record.size != sizeof(Record)) {
    return std::nullopt;
  }
  // The cursor from outside is kept inside the screen.
  platform::Cursor& cur = record.state.screen.cursor;
  if (cur.row < 1 || cur.row > platform::kScreenRows) cur.row = 1;
  if (cur.col < 1 || cur.col > platform::kScreenCols) cur.col = 1;
  return record.state;
}

}  // namespace zam::terminal
