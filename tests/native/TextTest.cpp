#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "core/Text.h"

namespace vedaris {
namespace {

TEST(Text, UpperCasesEveryLetterOfTheCodePage) {
  EXPECT_EQ(UpperCase(L"abcxyz"), L"ABCXYZ");
  EXPECT_EQ(UpperCase(L"абвгдеёжзийклмнопрстуфхцчшщъыьэюя"), L"АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ");
  EXPECT_EQ(UpperCase(L"ђѓєѕіїјљњћќўџґ"), L"ЂЃЄЅІЇЈЉЊЋЌЎЏҐ");
  // Capitals, digits, signs and the non-letters of the code page stay as they are.
  const std::wstring unchanged = L"ABZ АЯЁЂҐ 09 @[`{ №µ§«»\u00A0\uFFFD";
  EXPECT_EQ(UpperCase(unchanged), unchanged);
}

TEST(Text, ComparesAndFindsWithLetterCaseIgnored) {
  EXPECT_TRUE(EqualsNoCase(L"ДЕЙСТВИЯ", L"действия"));
  EXPECT_TRUE(EqualsNoCase(L"ТипДействия", L"типдействия"));
  EXPECT_TRUE(EqualsNoCase(L"Ёлка", L"ёЛКА"));
  EXPECT_TRUE(EqualsNoCase(L"", L""));
  EXPECT_FALSE(EqualsNoCase(L"Ёлка", L"Елка"));
  EXPECT_FALSE(EqualsNoCase(L"abc", L"abcd"));

  EXPECT_EQ(FindNoCase(L"Окно Конфигуратор - база", L"КОНФИГУРАТОР"), 5u);
  EXPECT_EQ(FindNoCase(L"aXbx", L"x", 2), 3u);
  EXPECT_EQ(FindNoCase(L"abc", L"d"), std::wstring::npos);
  EXPECT_EQ(FindNoCase(L"abc", L""), 0u);
}

TEST(Text, TrimDropsBlanksAndControlCharactersAtTheEnds) {
  struct Case {
    std::wstring text, both, left, right;
  };
  const Case cases[] = {
      {L"", L"", L"", L""},
      {L"   ", L"", L"", L""},
      {L"a", L"a", L"a", L"a"},
      {L" \t a b \r\n", L"a b", L"a b \r\n", L" \t a b"},
      {L"\x01x\x1F", L"x", L"x\x1F", L"\x01x"},
      {L"\u00A0x\u00A0", L"\u00A0x\u00A0", L"\u00A0x\u00A0", L"\u00A0x\u00A0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Trim(c.text), c.both);
    EXPECT_EQ(TrimLeft(c.text), c.left);
    EXPECT_EQ(TrimRight(c.text), c.right);
  }
}

TEST(Text, SplitTokenCutsBeforeTheFirstSeparator) {
  struct Case {
    std::wstring text, separator, token, rest;
  };
  const Case cases[] = {
      {L"a,b", L",", L"a", L"b"},
      {L",b", L",", L"", L"b"},
      {L"a,", L",", L"a", L""},
      {L"ab", L",", L"ab", L""},
      {L"", L",", L"", L""},
      {L"a,b,c", L",", L"a", L"b,c"},
      {L"C:\\A\\B\\", L"\\", L"C:", L"A\\B\\"},
      {L"line\nnext", L"\n", L"line", L"next"},
      {L"a||b", L"||", L"a", L"b"},
      // An empty separator is never found, so a loop that splits until the text is empty ends.
      {L"ab", L"", L"ab", L""},
  };
  for (const Case& c : cases) {
    std::wstring text = c.text;
    EXPECT_EQ(SplitToken(text, c.separator), c.token) << c.text;
    EXPECT_EQ(text, c.rest) << c.text;
  }
}

TEST(Text, SplitTokenWalksAListToItsEnd) {
  std::wstring text = L"*.dbf,,*.cdx";
  std::vector<std::wstring> tokens;
  while (!text.empty()) tokens.push_back(SplitToken(text, L","));
  EXPECT_EQ(tokens, (std::vector<std::wstring>{L"*.dbf", L"", L"*.cdx"}));
}

TEST(Text, ParsesWholeNumbersOnly) {
  struct Case {
    std::wstring text;
    bool ok;
    long long value;
  };
  const Case cases[] = {
      {L"0", true, 0},
      {L"42", true, 42},
      {L"-7", true, -7},
      {L"+7", true, 7},
      {L"007", true, 7},
      {L"9223372036854775807", true, std::numeric_limits<long long>::max()},
      {L"-9223372036854775808", true, std::numeric_limits<long long>::min()},
      {L"9223372036854775808", false, 0},
      {L"-9223372036854775809", false, 0},
      {L"99999999999999999999999", false, 0},
      {L"", false, 0},
      {L"-", false, 0},
      {L"+", false, 0},
      {L" 1", false, 0},
      {L"1 ", false, 0},
      {L"1a", false, 0},
      {L"1.5", false, 0},
      {L"--1", false, 0},
      {L"\u0661", false, 0},  // an Arabic-Indic digit is not ours
  };
  for (const Case& c : cases) {
    long long out = 12345;
    EXPECT_EQ(TryParseInt(c.text, out), c.ok) << c.text;
    EXPECT_EQ(out, c.ok ? c.value : 12345) << c.text;
  }
  EXPECT_EQ(ToIntOr(L"2147483647", -1), 2147483647);
  EXPECT_EQ(ToIntOr(L"-2147483648", -1), std::numeric_limits<int>::min());
  EXPECT_EQ(ToIntOr(L"2147483648", -1), -1);
  EXPECT_EQ(ToIntOr(L"abc", 5), 5);
  EXPECT_EQ(ToIntOr(L"", 5), 5);
}

TEST(Text, NumbersRoundTripThroughText) {
  const long long values[] = {
      0, 1, -1, 1000, std::numeric_limits<long long>::max(), std::numeric_limits<long long>::min()};
  for (long long v : values) {
    long long back = 0;
    ASSERT_TRUE(TryParseInt(IntToText(v), back)) << v;
    EXPECT_EQ(back, v);
  }
  EXPECT_EQ(IntToText(-25), L"-25");
}

TEST(Text, SplitsWindowsPaths) {
  struct Case {
    std::wstring path, folder, name, extension;
  };
  const Case cases[] = {
      {L"C:\\Базы\\default.ini", L"C:\\Базы\\", L"default.ini", L".ini"},
      {L"C:\\default.ini", L"C:\\", L"default.ini", L".ini"},
      {L"C:/a/b.tar.gz", L"C:/a/", L"b.tar.gz", L".gz"},
      {L"C:\\a.b\\name", L"C:\\a.b\\", L"name", L""},
      {L"C:\\folder\\", L"C:\\folder\\", L"", L""},
      {L"name.", L"", L"name.", L"."},
      {L".ini", L"", L".ini", L".ini"},
      {L"", L"", L"", L""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FolderPart(c.path), c.folder) << c.path;
    EXPECT_EQ(FileNamePart(c.path), c.name) << c.path;
    EXPECT_EQ(ExtensionPart(c.path), c.extension) << c.path;
    EXPECT_EQ(FolderPart(c.path) + FileNamePart(c.path), c.path);
  }
}

TEST(Text, FoldersEndWithOneBackslash) {
  EXPECT_EQ(WithTrailingBackslash(L"C:\\Базы"), L"C:\\Базы\\");
  EXPECT_EQ(WithTrailingBackslash(L"C:\\Базы\\"), L"C:\\Базы\\");
  EXPECT_EQ(WithTrailingBackslash(L"C:"), L"C:\\");
  EXPECT_EQ(WithTrailingBackslash(L""), L"");
}

}  // namespace
}  // namespace vedaris
