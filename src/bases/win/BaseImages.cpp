#include "bases/win/BaseImages.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace vedaris {

namespace {

// Pictures as 16 lines of 16 characters; each character is a colour of the palette below, "." is
// transparent.
std::uint32_t ColourOf(char c) {
  switch (c) {
    case 'k': return 0xFF000000;  // black
    case 'g': return 0xFF808080;  // grey
    case 'l': return 0xFFC0C0C0;  // light grey
    case 'w': return 0xFFFFFFFF;  // white
    case 'b': return 0xFF1E50B4;  // blue
    case 'c': return 0xFF6FA8E8;  // light blue
    case 'y': return 0xFFF0C030;  // yellow
    case 'o': return 0xFFD08020;  // orange
    case 'r': return 0xFFD02020;  // red
    case 'G': return 0xFF209030;  // green
    case 'n': return 0xFF000080;  // navy
    default: return 0x00000000;
  }
}

std::vector<std::uint32_t> Picture(const char* const (&rows)[16]) {
  std::vector<std::uint32_t> pixels;
  pixels.reserve(256);
  for (const char* row : rows) {
    const std::size_t length = std::strlen(row);
    for (std::size_t x = 0; x < 16; ++x) pixels.push_back(x < length ? ColourOf(row[x]) : 0);
  }
  return pixels;
}

// A database drum, shared by several pictures.
#define DRUM_TOP                                                                          \
  "....gggggggg....", "..gglllllllgg...", ".gllwwwwwwwllg..", ".gglllllllllgg..",         \
      ".glggggggggglg..", ".gllllllllllllg.", ".glllllllllllg..", ".gggllllllllggg.",    \
      ".glggggggggglg.."

const char* const kReadOne[16] = {DRUM_TOP,           ".gllllllllllg...", ".glllllll.......",
                                  ".gglllll..nnn...", "..ggggg..nwwwn..", "........nwwwwwn.",
                                  "........nwwwwwn.", ".........nnnnn.."};
const char* const kReadAll[16] = {
    "..gggggg........", ".glllllg........", ".gwwwwwg........", ".glllllgggggg...",
    ".gggggglllllg...", ".gllllgwwwwwg...", ".glllllglllllg..", ".gggggggggggg...",
    ".gllllgllllllg..", ".gllllgl..nnn...", ".gggggg..nwwwn..", "......gg.nwwwn..",
    "........nwwwwwn.", "........nwwwwwn.", ".........nnnnn..", "................"};
const char* const kRefresh[16] = {
    "................", ".....GGGGG......", "...GG.....GG....", "..G.........G.G.",
    ".G...........GG.", ".G..........GGG.", "G..........GGGG.", "G...............",
    "...............G", ".GGGG..........G", ".GGG..........G.", ".GG...........G.",
    ".G.G.........G..", "....GG.....GG...", "......GGGGG.....", "................"};
const char* const kBoxEmpty[16] = {
    "................", "................", "..ggggggggggg...", "..gwwwwwwwwwk...",
    "..gwwwwwwwwwk...", "..gwwwwwwwwwk...", "..gwwwwwwwwwk...", "..gwwwwwwwwwk...",
    "..gwwwwwwwwwk...", "..gwwwwwwwwwk...", "..gwwwwwwwwwk...", "..gwwwwwwwwwk...",
    "..gkkkkkkkkkk...", "................", "................", "................"};
const char* const kBoxTicked[16] = {
    "................", "................", "..ggggggggggg...", "..gwwwwwwwwwk...",
    "..gwwwwwwwkwk...", "..gwwwwwwkkwk...", "..gwkwwwkkkwk...", "..gwkkwkkkwwk...",
    "..gwkkkkkwwwk...", "..gwwkkkwwwwk...", "..gwwwkwwwwwk...", "..gwwwwwwwwwk...",
    "..gkkkkkkkkkk...", "................", "................", "................"};
const char* const kUnmarkAll[16] = {
    "gggggg..........", "gwwwwk..........", "gwwwwk..........", "gwwwwk..........",
    "gkkkkk..........", "......gggggg....", "......gwwwwk....", "......gwwwwk....",
    "......gwwwwk....", "......gkkkkk....", "..........gggggg", "..........gwwwwk",
    "..........gwwwwk", "..........gwwwwk", "..........gkkkkk", "................"};
const char* const kMarkAll[16] = {
    "gggggg..........", "gwwwkk..........", "gkwkkk..........", "gwkkwk..........",
    "gkkkkk..........", "......gggggg....", "......gwwwkk....", "......gkwkkk....",
    "......gwkkwk....", "......gkkkkk....", "..........gggggg", "..........gwwwkk",
    "..........gkwkkk", "..........gwkkwk", "..........gkkkkk", "................"};
const char* const kInvert[16] = {
    "gggggg..........", "gwwwkk..........", "gkwkkk..........", "gwkkwk..........",
    "gkkkkk..........", "......gggggg....", "......gwwwwk....", "......gwwwwk....",
    "......gwwwwk....", "......gkkkkk....", "..........gggggg", "..........gwwwkk",
    "..........gkwkkk", "..........gwkkwk", "..........gkkkkk", "................"};
const char* const kAdd[16] = {DRUM_TOP,           ".gllllllllllg...", ".gllllllll.GG...",
                              ".ggllllll..GG...", "..gggggg.GGGGGG.", ".........GGGGGG.",
                              "...........GG...", "...........GG..."};
const char* const kChange[16] = {DRUM_TOP,           ".gllllllllllg...", ".glllllllll.yo..",
                                 ".gglllllll.yyo..", "..ggggggg.yyo...", ".........yyo....",
                                 "........kyo.....", "........kk......"};
const char* const kDelete[16] = {DRUM_TOP,           ".gllllllllllg...", ".gllllllllr...r.",
                                 ".gglllllll.r.r..", "..ggggggg...r...", "..........r.r...",
                                 ".........r...r..", "................"};
const char* const kEnterprise[16] = {
    "................", "..bbbbbbbbbbbb..", "..bccccccccccb..", "..bcwwwwwwwwcb..",
    "..bcwyyyywwwcb..", "..bcwwwwwwwwcb..", "..bcwyyyyyywcb..", "..bcwwwwwwwwcb..",
    "..bcwyyyywwwcb..", "..bcwwwwwwwwcb..", "..bbbbbbbbbbbb..", "......bbbb......",
    "....bbbbbbbb....", "................", "................", "................"};
const char* const kConfigurator[16] = {
    "................", "......oooo......", "..oo.oyyyyo.oo..", "..oyooyyyyooyo..",
    "...oyyyyyyyyo...", "..ooyyyooyyyoo..", ".oyyyyo..oyyyyo.", ".oyyyo....oyyyo.",
    ".oyyyo....oyyyo.", ".oyyyyo..oyyyyo.", "..ooyyyooyyyoo..", "...oyyyyyyyyo...",
    "..oyooyyyyooyo..", "..oo.oyyyyo.oo..", "......oooo......", "................"};
const char* const kMonitor[16] = {
    "................", ".kkkkkkkkkkkkkk.", ".kwwwwwwwwwwwwk.", ".kwwwwwwwwwGwwk.",
    ".kwwwwwwwwGwGwk.", ".kwwwGwwwGwwwwk.", ".kwwGwGwGwwwwwk.", ".kwGwwwGwwwwwwk.",
    ".kGwwwwwwwwwwwk.", ".kwwwwwwwwwwwwk.", ".kkkkkkkkkkkkkk.", "......kkkk......",
    "....kkkkkkkk....", "................", "................", "................"};
const char* const kStart[16] = {
    "................", "...GG...........", "...GGGG.........", "...GGGGGG.......",
    "...GGGGGGGG.....", "...GGGGGGGGGG...", "...GGGGGGGGGGGG.", "...GGGGGGGGGGGG.",
    "...GGGGGGGGGG...", "...GGGGGGGG.....", "...GGGGGG.......", "...GGGG.........",
    "...GG...........", "................", "................", "................"};
const char* const kNothing[16] = {"", "", "", "", "", "", "", "", "", "", "", "", "", "", "", ""};

}  // namespace

ui::ImageList MakeBaseImages() {
  ui::ImageList images(16, 16);
  const char* const(*const pictures[])[16] = {
      &kReadOne, &kReadAll, &kRefresh, &kBoxEmpty,  &kBoxTicked,    &kUnmarkAll,
      &kMarkAll, &kInvert,  &kAdd,     &kChange,    &kNothing,      &kDelete,
      &kEnterprise, &kConfigurator, &kMonitor, &kStart};
  std::vector<std::vector<std::uint32_t>> drawn;
  for (const auto* picture : pictures) drawn.push_back(Picture(*picture));
  images.Add(drawn);
  return images;
}

}  // namespace vedaris
