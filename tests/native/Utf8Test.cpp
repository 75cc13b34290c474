#include "core/Utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace vedaris {
namespace {

// U+1D11E, beyond the first plane: a surrogate pair on Windows, one wchar_t elsewhere.
std::wstring Clef() {
  return sizeof(wchar_t) == 2
             ? std::wstring{static_cast<wchar_t>(0xD834), static_cast<wchar_t>(0xDD1E)}
             : std::wstring(1, static_cast<wchar_t>(0x1D11E));
}

std::wstring Unit(unsigned unit) {
  return std::wstring(1, static_cast<wchar_t>(unit));
}

TEST(Utf8, EncodesEveryPlaneAndReplacesLoneSurrogates) {
  struct Case {
    std::wstring text;
    std::string bytes;
  };
  const Case cases[] = {
      {L"", ""},
      {L"A z", "A z"},
      {L"Ёё", "\xD0\x81\xD1\x91"},
      {L"Журнал", "\xD0\x96\xD1\x83\xD1\x80\xD0\xBD\xD0\xB0\xD0\xBB"},
      {L"№€", "\xE2\x84\x96\xE2\x82\xAC"},
      {Unit(0xD800) + L"x", "\xEF\xBF\xBDx"},
      {Clef(), "\xF0\x9D\x84\x9E"},
  };
  for (const Case& c : cases) EXPECT_EQ(EncodeUtf8(c.text), c.bytes);
}

TEST(Utf8, DecodesWellFormedSequencesUpToTheLastCodePoint) {
  struct Case {
    std::string bytes;
    std::wstring text;
  };
  const Case cases[] = {
      {"", L""},
      {"A z", L"A z"},
      {"\xD0\x81\xD1\x91", L"Ёё"},
      {"\xE2\x84\x96\xE2\x82\xAC", L"№€"},
      {"\xED\x9F\xBF", Unit(0xD7FF)},  // the last code point before the surrogates
      {"\xEF\xBF\xBF", Unit(0xFFFF)},
      {"\xF0\x9D\x84\x9E", Clef()},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DecodeUtf8(c.bytes), c.text) << testing::PrintToString(c.bytes);
  const std::wstring text = L"Сохранение данных… ё € " + Clef();
  EXPECT_EQ(DecodeUtf8(EncodeUtf8(text)), text);
  EXPECT_EQ(EncodeUtf8(DecodeUtf8("\xF4\x8F\xBF\xBF")), "\xF4\x8F\xBF\xBF");  // U+10FFFF
}

// One U+FFFD for each byte that starts no well-formed sequence; what follows it is read again, so
// a broken sequence never swallows its neighbours.
TEST(Utf8, ReplacesEachByteOfAMalformedSequence) {
  const std::wstring bad = L"\uFFFD";
  struct Case {
    const char* what;
    std::string bytes;
    std::wstring text;
  };
  const Case cases[] = {
      {"cut two-byte sequence", "a\xD0z", L"a" + bad + L"z"},
      {"cut three-byte sequence", "\xE2\x82", bad + bad},
      {"cut before a letter", "\xE2\x82z", bad + bad + L"z"},
      {"overlong two bytes", "\xC0\xAF", bad + bad},
      {"overlong three bytes", "\xE0\x80\xAF", bad + bad + bad},
      {"overlong four bytes", "\xF0\x80\x80\xAF", bad + bad + bad + bad},
      {"surrogate", "\xED\xA0\x80", bad + bad + bad},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", bad + bad + bad + bad},
      {"no lead byte", std::string("\x80") + "a", bad + L"a"},
      {"never in UTF-8", "\xFF\xFE", bad + bad},
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeUtf8(c.bytes), c.text) << c.what;
}

}  // namespace
}  // namespace vedaris
