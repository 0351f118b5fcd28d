// Scan codes of the PC keyboard that the programs test, as the BIOS reports them.
#pragma once

#include <cstdint>

#include "platform/pc.hpp"

namespace zam::platform::keys {

inline constexpr std::uint8_t kScanEsc = 1;
inline constexpr std::uint8_t kScanBackspace = 14;
inline constexpr std::uint8_t kScanTab = 15;
inline constexpr std::uint8_t kScanEnter = 28;
inline constexpr std::uint8_t kScanF1 = 59;  // F1..F10 are 59..68
inline constexpr std::uint8_t kScanF5 = 63;
inline constexpr std::uint8_t kScanF10 = 68;
inline constexpr std::uint8_t kScanHome = 71;
inline constexpr std::uint8_t kScanUp = 72;
inline constexpr std::uint8_t kScanPgUp = 73;
inline constexpr std::uint8_t kScanLeft = 75;
inline constexpr std::uint8_t kScanRight = 77;
inline constexpr std::uint8_t kScanEnd = 79;
inline constexpr std::uint8_t kScanDown = 80;
inline constexpr std::uint8_t kScanPgDn = 81;
inline constexpr std::uint8_t kScanIns = 82;
inline constexpr std::uint8_t kScanDel = 83;
inline constexpr std::uint8_t kScanShiftTab = 15;  // with character 0
inline constexpr std::uint8_t kScanCtrlLeft = 115;
inline constexpr std::uint8_t kScanCtrlRight = 116;
inline constexpr std::uint8_t kScanCtrlEnd = 117;
inline constexpr std::uint8_t kScanCtrlPgDn = 118;
inline constexpr std::uint8_t kScanCtrlHome = 119;
inline constexpr std::uint8_t kScanAltDigit1 = 120;  // Alt+1..Alt+0 are 120..129
inline constexpr std::uint8_t kScanCtrlPgUp = 132;

inline constexpr Key kEnter{13, kScanEnter};
inline constexpr Key kEsc{27, kScanEsc};
inline constexpr Key kTab{9, kScanTab};
inline constexpr Key kBackspace{8, kScanBackspace};
inline constexpr Key extended(std::uint8_t scan) { return Key{0, scan}; }
inline constexpr Key function_key(int n) { return Key{0, static_cast<std::uint8_t>(kScanF1 + n - 1)}; }
inline constexpr Key kUp = extended(kScanUp);
inline constexpr Key kDown = extended(kScanDown);
inline constexpr Key kLeft = extended(kScanLeft);
inline constexpr Key kRight = extended(kScanRight);
inline constexpr Key kHome = extended(kScanHome);
inline constexpr Key kEnd = extended(kScanEnd);
inline constexpr Key kPgUp = extended(kScanPgUp);
inline constexpr Key kPgDn = extended(kScanPgDn);
inline constexpr Key kIns = extended(kScanIns);
inline constexpr Key kDel = extended(kScanDel);

}  // namespace zam::platform::keys
