#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core/Cp1251.h"
#include "core/SettingsFile.h"

namespace vedaris {
namespace {

// The present sections of a file, one line each: "[name] key=value|key=value".
std::wstring Dump(const SettingsFile& file) {
  std::wstring dump;
  for (const SettingsFile::Section& section : file.Sections()) {
    if (!file.HasSection(section.name)) continue;
    dump += L"[" + std::wstring(section.name) + L"]";
    for (std::size_t i = 0; i < section.entries.size(); ++i) {
      dump += i == 0 ? L" " : L"|";
      dump += std::wstring(section.entries[i].key) + L"=" + std::wstring(section.entries[i].value);
    }
    dump += L"\n";
  }
  return dump;
}

std::string Bytes(const std::wstring& text) {
  return EncodeCp1251(text);
}

// A byte literal with the NULs inside it.
template <std::size_t N>
std::string Raw(const char (&bytes)[N]) {
  return std::string(bytes, N - 1);
}

TEST(SettingsFile, ReadsFilesByThePlatformRules) {
  struct Case {
    const char* what;
    std::string bytes;
    std::wstring dump;
  };
  const std::string longValue(3000, 'x');
  const Case cases[] = {
      {"empty file", "", L""},
      {"only blanks and comments", "\r\n  \r\n; note\r\n\t\r\n", L""},
      {"plain CR LF file",
       Bytes(L"[ДЕЙСТВИЯ]\r\nДействие1=Архив\r\n[Действие1]\r\nТипДействия=1\r\n"),
       L"[ДЕЙСТВИЯ] Действие1=Архив\n[Действие1] ТипДействия=1\n"},
      {"LF only", "[a]\nk=1\nl=2\n", L"[a] k=1|l=2\n"},
      {"CR only", "[a]\rk=1\rl=2", L"[a] k=1|l=2\n"},
      {"mixed ends, no final break", "[a]\r\nk=1\n\rl=2\r", L"[a] k=1|l=2\n"},
      {"blanks around names, keys and values", "  [ a b ]  \r\n  k  =  v w  \r\n\tt\t=\t1\t\r\n",
       L"[a b] k=v w|t=1\n"},
      {"quotes dropped once", "[a]\r\nd=\"x\"\r\ns='y'\r\nb=\" in \"\r\nn=\"\"\"z\"\"\"\r\n",
       L"[a] d=x|s=y|b= in |n=\"\"z\"\"\n"},
      {"unpaired or mixed quotes kept", "[a]\r\nk=\"x\r\nl=x\"\r\nm='x\"\r\nq=\"\r\n",
       L"[a] k=\"x|l=x\"|m='x\"|q=\"\n"},
      {"values keep inner equals signs", "[a]\r\np= /a=1 =b\r\ne=\r\n", L"[a] p=/a=1 =b|e=\n"},
      {"a line without equals is a key without value", "[a]\r\nlonely\r\n", L"[a] lonely=\n"},
      {"an empty key is kept", "[a]\r\n=v\r\n", L"[a] =v\n"},
      {"comments only at the start of a line", "[a]\r\n; k=1\r\n  ;k=2\r\nk=3 ; not a comment\r\n",
       L"[a] k=3 ; not a comment\n"},
      {"entries before the first section ignored", "k=0\r\n[a]\r\nk=1\r\n", L"[a] k=1\n"},
      {"a broken header is ignored", "[a]\r\nk=1\r\n[b\r\nl=2\r\n", L"[a] k=1|l=2\n"},
      {"text after the last bracket", "[a] tail\r\n[b]]\r\nk=1\r\n[a]x]\r\nl=2\r\n",
       L"[b]] k=1\n[a]x] l=2\n"},
      {"empty sections are absent", "[a]\r\n[b]\r\n; none\r\n[c]\r\nk=1\r\n", L"[c] k=1\n"},
      {"repeated section merges, names ignore case",
       Bytes(L"[Действие1]\r\nk=1\r\n[b]\r\nx=0\r\n[ДЕЙСТВИЕ1]\r\nl=2\r\n"),
       L"[Действие1] k=1|l=2\n[b] x=0\n"},
      {"repeated keys stay", "[a]\r\nk=1\r\nK=2\r\n", L"[a] k=1|K=2\n"},
      {"NUL ends its line", Raw("[a]\r\nk=1\0junk\r\nl=2\r\n"), L"[a] k=1|l=2\n"},
      {"UTF-8 with its mark", "\xEF\xBB\xBF[\xD0\x90]\r\n\xD1\x91=\xE2\x84\x96\r\n", L"[А] ё=№\n"},
      {"UTF-16 with its mark", Raw("\xFF\xFE[\0a\0]\0\n\0k\0=\0\x16\x21"), L"[a] k=№\n"},
      {"bytes the code page lacks", "[a]\r\nk=\x98\r\n", L"[a] k=\uFFFD\n"},
      {"long values cut to 2047", "[a]\r\nk=" + longValue + "\r\n",
       L"[a] k=" + std::wstring(2047, L'x') + L"\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(Dump(SettingsFile::Parse(c.bytes)), c.dump) << c.what;
}

TEST(SettingsFile, LooksUpSectionsAndKeysWithoutLetterCase) {
  const SettingsFile file = SettingsFile::Parse(
      Bytes(L"[ДЕЙСТВИЯ]\r\nДействие1=Первое\r\nдействие1=Второе\r\n[Пусто]\r\n"));
  EXPECT_TRUE(file.HasSection(L"действия"));
  EXPECT_FALSE(file.HasSection(L"Пусто"));
  EXPECT_FALSE(file.HasSection(L"Нет"));
  EXPECT_EQ(file.Value(L"Действия", L"ДЕЙСТВИЕ1"), L"Первое");  // the first of two
  EXPECT_EQ(file.KeyNames(L"ДЕЙСТВИЯ"), (std::vector<std::wstring>{L"Действие1", L"действие1"}));
  EXPECT_EQ(file.Value(L"ДЕЙСТВИЯ", L"Действие2"), std::nullopt);
  EXPECT_EQ(file.Value(L"Пусто", L"x"), std::nullopt);
  EXPECT_TRUE(file.KeyNames(L"Нет").empty());
}

TEST(SettingsFile, WritesSectionsInTheOrderTheyFirstAppear) {
  SettingsFile file;
  file.Add(L"ДЕЙСТВИЯ", L"Действие1", L"Копия \"баз\"");
  file.Add(L"Действие1", L"ТипДействия", L"1");
  file.Add(L"Действие1", L"Файлы", L"*.dbf,\"a b\"");
  file.Add(L"Пусто", L"", L"");
  file.Add(L"ДЕЙСТВИЯ", L"Действие2", L"  Запуск ");
  file.Add(L"Действие2", L"ПараметрыЗапуска", L" /x=1");
  file.Add(L"Действие2", L"Имя", L"две\r\nстроки");
  const std::string expected = Bytes(
      L"[ДЕЙСТВИЯ]\r\n"
      L"Действие1=Копия \"баз\"\r\n"
      L"Действие2=\"  Запуск \"\r\n"
      L"\r\n"
      L"[Действие1]\r\n"
      L"ТипДействия=1\r\n"
      L"Файлы=*.dbf,\"a b\"\r\n"
      L"\r\n"
      L"[Пусто]\r\n"
      L"=\r\n"
      L"\r\n"
      L"[Действие2]\r\n"
      L"ПараметрыЗапуска=\" /x=1\"\r\n"
      L"Имя=две  строки\r\n");
  EXPECT_EQ(file.Serialize(), expected);
}

// The file keeps its own copies of what is added, whatever the caller does with its texts
// afterwards, and a moved file keeps them too: long values, many small ones and an empty one.
TEST(SettingsFile, KeepsAddedTextsOfItsOwn) {
  SettingsFile file;
  std::wstring expected;
  for (int i = 0; i < 3000; ++i) {
    std::wstring key = L"k" + std::to_wstring(i);
    std::wstring value = i % 1000 == 7 ? std::wstring(40000, L'ж') : std::wstring(i % 30, L'v');
    file.Add(L"s", key, value);
    expected += key + L"=" + value + L"\r\n";
    key.assign(key.size(), L'#');  // the caller's texts change and go
    value.assign(value.size(), L'#');
  }
  const SettingsFile moved = std::move(file);
  EXPECT_EQ(moved.Serialize(), Bytes(L"[s]\r\n" + expected));
}

TEST(SettingsFile, LeavesOutSectionsWithoutEntries) {
  const SettingsFile file = SettingsFile::Parse("[a]\r\n[b]\r\nk=1\r\n[c]\r\n");
  EXPECT_EQ(file.Serialize(), "[b]\r\nk=1\r\n");
  EXPECT_EQ(SettingsFile().Serialize(), "");
}

TEST(SettingsFile, WrittenFilesReadBackAsWritten) {
  SettingsFile file;
  file.Add(L"ДЕЙСТВИЯ", L"Действие1", L"Обмен ЁЖ ђ ґ №");
  file.Add(L"Действие1", L"ПутьДоАрхива", L"%ПУТЬ%%ИМЯ%_%ДАТА%.zip");
  file.Add(L"Действие1", L"Файлы", L"\"1cv7.md\",*.dbf,");
  file.Add(L"Действие1", L"Пароль", L"");
  file.Add(L"Действие1", L"Файлы", L"second");
  file.Add(L"ДЕЙСТВИЯ", L"Другое", L"=равно=");
  // Values that the reading rules would change, blanks at an end and enclosing quotes among them.
  file.Add(L"Действие1", L"ПутьДоПриложения", L"\"C:\\a b\\x.exe\"");
  file.Add(L"Действие1", L"ПараметрыЗапуска", L" -q ");
  file.Add(L"Действие1", L"Одинарные", L"'x'");
  file.Add(L"Действие1", L"Двойные", L"\"\"два\"\"");
  file.Add(L"Действие1", L"Управляющий", L"\x1E\tx");
  file.Add(L"Действие1", L"Кавычка", L"\"");
  const SettingsFile back = SettingsFile::Parse(file.Serialize());
  EXPECT_EQ(Dump(back), Dump(file));
  EXPECT_EQ(back.Serialize(), file.Serialize());
}

// Damaged files: whatever the bytes, the reader ends, keeps its limits, and what it read is
// written back with the same sections and keys.
TEST(SettingsFile, ArbitraryBytesReadAndWriteBackSafely) {
  const std::string alphabet("[]=;\"' \t\r\n\0a\xC0\x98\xEF\xBB\xBF\xFF\xFE", 19);
  std::uint32_t seed = 12345;
  auto next = [&] { return seed = seed * 1103515245u + 12345u; };
  for (int round = 0; round < 300; ++round) {
    std::string bytes(next() % 3000, ' ');
    for (char& b : bytes) b = alphabet[(next() >> 16) % alphabet.size()];
    if (round % 3 == 0) bytes.replace(0, std::min<std::size_t>(3, bytes.size()), "\xEF\xBB\xBF");
    if (round % 3 == 1 && next() % 2 == 0) bytes.insert(0, "[a]\r\nk=" + std::string(2100, 'v'));

    const SettingsFile file = SettingsFile::Parse(bytes);
    for (const SettingsFile::Section& section : file.Sections()) {
      EXPECT_EQ(section.name.find_first_of(L"\r\n"), std::wstring::npos);
      for (const SettingsFile::Entry& entry : section.entries) {
        EXPECT_LE(entry.value.size(), SettingsFile::kMaxValueLength);
        EXPECT_EQ((std::wstring(entry.key) + std::wstring(entry.value)).find_first_of(std::wstring(L"\r\n\0", 3)),
                  std::wstring::npos);
      }
    }
    const SettingsFile back = SettingsFile::Parse(file.Serialize());
    for (const SettingsFile::Section& section : file.Sections()) {
      std::vector<std::wstring> keys;
      for (const SettingsFile::Entry& entry : section.entries) {
        keys.push_back(DecodeCp1251(EncodeCp1251(entry.key)));
      }
      EXPECT_EQ(back.KeyNames(DecodeCp1251(EncodeCp1251(section.name))), keys) << round;
    }
  }
}

TEST(SettingsFile, HandlesAThousandActions) {
  constexpr int kActions = 1000;
  constexpr int kKeys = 14;
  SettingsFile file;
  for (int a = 1; a <= kActions; ++a) {
    const std::wstring section = L"Действие" + std::to_wstring(a);
    file.Add(L"ДЕЙСТВИЯ", section, L"Действие номер " + std::to_wstring(a));
    for (int k = 0; k < kKeys; ++k) {
      file.Add(section, L"Ключ" + std::to_wstring(k), std::to_wstring(a * 100 + k));
    }
  }
  const SettingsFile back = SettingsFile::Parse(file.Serialize());
  ASSERT_EQ(back.KeyNames(L"ДЕЙСТВИЯ").size(), static_cast<std::size_t>(kActions));
  EXPECT_EQ(back.Sections().size(), static_cast<std::size_t>(kActions + 1));
  EXPECT_EQ(back.Value(L"ДЕЙСТВИЯ", L"Действие1000"), L"Действие номер 1000");
  EXPECT_EQ(back.Value(L"действие777", L"ключ13"), L"77713");
  EXPECT_EQ(back.KeyNames(L"Действие500").size(), static_cast<std::size_t>(kKeys));
}

}  // namespace
}  // namespace vedaris
