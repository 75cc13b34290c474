#include <gtest/gtest.h>

#include <string>

#include "core/Cp1251.h"

namespace vedaris {
namespace {

// The upper half of the code page as it is printed in the code chart, row by row (0x98 is the
// hole, 0xA0 the no-break space, 0xAD the soft hyphen).
const std::wstring kUpperHalf =
    L"ЂЃ‚ѓ„…†‡€‰Љ‹ЊЌЋЏ"
    L"ђ‘’“”•–—\uFFFD™љ›њќћџ"
    L"\u00A0ЎўЈ¤Ґ¦§Ё©Є«¬\u00AD®Ї"
    L"°±Ііґµ¶·ё№є»јЅѕї"
    L"АБВГДЕЖЗИЙКЛМНОП"
    L"РСТУФХЦЧШЩЪЫЬЭЮЯ"
    L"абвгдежзийклмноп"
    L"рстуфхцчшщъыьэюя";

std::string AllBytes() {
  std::string bytes;
  for (int b = 0; b < 256; ++b) bytes.push_back(static_cast<char>(b));
  return bytes;
}

TEST(Cp1251, DecodesEveryByteAsTheCodeChartShowsIt) {
  const std::wstring text = DecodeCp1251(AllBytes());
  ASSERT_EQ(text.size(), 256u);
  for (int b = 0; b < 128; ++b) EXPECT_EQ(text[b], static_cast<wchar_t>(b)) << b;
  EXPECT_EQ(text.substr(128), kUpperHalf);
  EXPECT_EQ(text[0x98], kNoCharacter);
}

TEST(Cp1251, EveryByteButTheHoleSurvivesARoundTrip) {
  std::string expected = AllBytes();
  expected[0x98] = '?';
  EXPECT_EQ(EncodeCp1251(DecodeCp1251(AllBytes())), expected);
}

TEST(Cp1251, CharactersOutsideTheCodePageEncodeAsQuestionMarks) {
  struct Case {
    std::wstring text;
    std::string bytes;
    bool fits;
  };
  const Case cases[] = {
      {L"", "", true},
      {L"abc", "abc", true},
      {L"Ёж", "\xA8\xE6", true},
      {L"№1",
       "\xB9"
       "1",
       true},
      {L"caf\u00E9", "caf?", false},  // é is Latin-1, not in the code page
      {L"\u4E2D-x", "?-x", false},    // CJK
      {L"\uFFFD", "?", false},        // the hole decodes to this, and it has no byte
      {std::wstring(L"a\0b", 3), std::string("a\0b", 3), true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EncodeCp1251(c.text), c.bytes);
    EXPECT_EQ(FitsCp1251(c.text), c.fits);
  }
}

}  // namespace
}  // namespace vedaris
