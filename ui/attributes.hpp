// The screen attributes and console colours the screens of both programs
// draw with, named once. An attribute is background * 16 + foreground, plus
// 128 for blinking; the numbers stay in plain sight beside their names.
#pragma once

namespace zam::ui {

inline constexpr int kAttrGrey = 7;         // white on black
inline constexpr int kAttrField = 14;       // yellow on black: values and entry fields
inline constexpr int kAttrNormal = 15;      // bright white on black: normal text, box interiors
inline constexpr int kAttrHint = 23;        // white on blue: the hint lines under the forms
inline constexpr int kAttrGreenFrame = 47;  // bright white on green: the clock screen's frame
inline constexpr int kAttrFrame = 63;       // bright white on cyan: frames and headings
inline constexpr int kAttrNotice = 79;      // bright white on red: notices and pop-ups
inline constexpr int kAttrReverse = 112;    // black on white: footers and bands
inline constexpr int kAttrTitleBand = 121;  // bright blue on white: the menus' title band
inline constexpr int kAttrWorking = 143;    // blinking bright white on black
inline constexpr int kAttrAlert = 207;      // blinking bright white on red
inline constexpr int kAttrPrinting = 240;   // blinking black on white: the printing notice

// Console colours (platform::console_color), for the text the console writes
// and for clearing the screen.
inline constexpr int kColourBlack = 0;
inline constexpr int kColourBlue = 1;
inline constexpr int kColourBrightWhite = 15;

}  // namespace zam::ui
