#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vedaris {

void PrintTo(const CommandLineWord& word, std::ostream* out) {
  *out << testing::PrintToString(word.text) << (word.quoted ? " (quoted)" : "");
}

void PrintTo(const CommandLine& line, std::ostream* out) {
  *out << "{run " << testing::PrintToString(line.runNames) << (line.runAll ? ", runall" : "")
       << ", settings " << testing::PrintToString(line.settingsFile) << ", log "
       << testing::PrintToString(line.logFile) << (line.usage ? ", usage" : "") << ", error "
       << testing::PrintToString(line.error) << "}";
}

namespace {

using Words = std::vector<CommandLineWord>;

CommandLineWord Plain(const wchar_t* text) {
  return {text, false};
}
CommandLineWord Quoted(const wchar_t* text) {
  return {text, true};
}

TEST(CommandLine, SplitsWordsAsTheWindowsStartUpCodeDoes) {
  struct Case {
    const wchar_t* line;
    Words words;
  };
  const Case cases[] = {
      {L"vedaris.exe", {}},
      {L"", {}},
      {L"\"C:\\Program Files\\Ведарис\\vedaris.exe\" /run \"Архив бухгалтерии\"",
       {Plain(L"/run"), Quoted(L"Архив бухгалтерии")}},
      // The program name is cut by its own rules: a backslash in it is no escape.
      {L"\"C:\\Ведарис\\\" /runall", {Plain(L"/runall")}},
      {L"C:\\v.exe  /run\tАрхив   ", {Plain(L"/run"), Plain(L"Архив")}},
      {L"v.exe a\"b c\"d", {Plain(L"ab cd")}},
      {L"v.exe \"unclosed value", {Quoted(L"unclosed value")}},
      {L"v.exe \"\" x", {Quoted(L""), Plain(L"x")}},
      // Two quotes inside quotes are one.
      {L"v.exe \"Бэкап \"\"Бух\"\"\"", {Quoted(L"Бэкап \"Бух\"")}},
      // Backslashes: literal unless a quote follows; 2n before a quote give n and the quote
      // quotes, 2n+1 give n and a literal quote.
      {L"v.exe D:\\a\\\\b\\", {Plain(L"D:\\a\\\\b\\")}},
      {L"v.exe \"a\\\"b\"", {Quoted(L"a\"b")}},
      {L"v.exe a\\\"b", {Plain(L"a\"b")}},
      {L"v.exe \"D:\\logs\\\\\" x", {Quoted(L"D:\\logs\\"), Plain(L"x")}},
      {L"v.exe \"a\\\\\\\"b\"", {Quoted(L"a\\\"b")}},
      // A folder in quotes that ends with "\": the closing quote closes, the backslash stays.
      {L"v.exe /log \"D:\\logs\\\"", {Plain(L"/log"), Quoted(L"D:\\logs\\")}},
      {L"v.exe /log \"D:\\logs\\\" /runall",
       {Plain(L"/log"), Quoted(L"D:\\logs\\"), Plain(L"/runall")}},
      {L"v.exe \"D:\\logs\\\\\\\" x", {Quoted(L"D:\\logs\\\\\\"), Plain(L"x")}},
      // Not at the end of a word, the same quote is a literal one, as everywhere on Windows.
      {L"v.exe \"D:\\logs\\\"x\"", {Quoted(L"D:\\logs\"x")}},
      // Outside quotes \" is a literal quote even at the end of a word.
      {L"v.exe D:\\logs\\\" x", {Plain(L"D:\\logs\""), Plain(L"x")}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SplitCommandLine(c.line), c.words) << testing::PrintToString(c.line);
  }
}

CommandLine Runs(std::vector<std::wstring> names) {
  CommandLine line;
  line.runNames = std::move(names);
  return line;
}

CommandLine RunsAll() {
  CommandLine line;
  line.runAll = true;
  return line;
}

CommandLine With(CommandLine line, const wchar_t* settings, const wchar_t* log) {
  line.settingsFile = settings;
  line.logFile = log;
  return line;
}

CommandLine Usage(CommandLine line = {}) {
  line.usage = true;
  return line;
}

CommandLine Fails(const wchar_t* error, CommandLine line = {}) {
  line.error = error;
  return line;
}

TEST(CommandLine, ParsesSwitchesWithTheirValues) {
  struct Case {
    const wchar_t* line;
    CommandLine parsed;
  };
  const Case cases[] = {
      {L"vedaris.exe", {}},
      {L"v.exe /run \"Архив бухгалтерии\"", Runs({L"Архив бухгалтерии"})},
      // Letter case and "-" for "/"; repeats run in the order given, a name twice twice.
      {L"v.exe -Run А /RUN Б /rUn А", Runs({L"А", L"Б", L"А"})},
      {L"v.exe /run \"  Архив  \"", Runs({L"Архив"})},
      {L"v.exe /run \"-Ночь\"", Runs({L"-Ночь"})},
      {L"v.exe /runall", RunsAll()},
      {L"v.exe -RUNALL /RunAll", RunsAll()},
      {L"v.exe /Settings \"D:\\путь\\файл.ini\"", With({}, L"D:\\путь\\файл.ini", L"")},
      {L"v.exe /runall /settings D:\\s.ini /LOG \"D:\\logs\\ночь.log\"",
       With(RunsAll(), L"D:\\s.ini", L"D:\\logs\\ночь.log")},
      {L"v.exe /log \"D:\\logs\\\" /run x", With(Runs({L"x"}), L"", L"D:\\logs\\")},
      {L"v.exe /?", Usage()},
      {L"v.exe -? /runall", Usage(RunsAll())},
      // /? wins over a fault: who asks how to use the program gets the usage.
      {L"v.exe /нет /?", Usage(Fails(L"Неизвестный ключ командной строки: /нет"))},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseCommandLine(c.line), c.parsed) << testing::PrintToString(c.line);
  }
  EXPECT_TRUE(ParseCommandLine(L"v.exe /run x").RunsActions());
  EXPECT_TRUE(ParseCommandLine(L"v.exe /runall").RunsActions());
  EXPECT_FALSE(ParseCommandLine(L"v.exe /settings x.ini /log y.log").RunsActions());
}

TEST(CommandLine, NamesTheFirstFaultOfALineThatCannotBeFollowed) {
  struct Case {
    const wchar_t* line;
    const wchar_t* error;
  };
  const Case cases[] = {
      // Our upper-casing knows Cyrillic, but no switch has a Cyrillic name.
      {L"v.exe /ЗАПУСК Архив", L"Неизвестный ключ командной строки: /ЗАПУСК"},
      {L"v.exe /runs x", L"Неизвестный ключ командной строки: /runs"},
      {L"v.exe / run x", L"Неизвестный ключ командной строки: /"},
      {L"v.exe /run:x", L"Неизвестный ключ командной строки: /run:x"},
      {L"v.exe Архив", L"Лишний параметр командной строки: \"Архив\""},
      {L"v.exe /run a b", L"Лишний параметр командной строки: \"b\""},
      {L"v.exe \"/run\" x", L"Лишний параметр командной строки: \"/run\""},
      {L"v.exe /run", L"После ключа /run не указано имя действия"},
      {L"v.exe -RUN \"\"", L"После ключа -RUN не указано имя действия"},
      {L"v.exe /run /runall", L"После ключа /run не указано имя действия"},
      {L"v.exe /run -Ночь", L"После ключа /run не указано имя действия"},
      {L"v.exe /settings", L"После ключа /settings не указан файл настроек"},
      {L"v.exe /log /runall", L"После ключа /log не указан файл журнала"},
      {L"v.exe /settings a.ini -Settings b.ini", L"Ключ -Settings указан больше одного раза"},
      {L"v.exe /log a.log /log a.log", L"Ключ /log указан больше одного раза"},
      {L"v.exe /run x /runall", L"Ключи /run и /runall нельзя указывать вместе"},
      {L"v.exe /bad1 /bad2", L"Неизвестный ключ командной строки: /bad1"},
  };
  for (const Case& c : cases) {
    const CommandLine parsed = ParseCommandLine(c.line);
    EXPECT_EQ(parsed.error, c.error) << testing::PrintToString(c.line);
    EXPECT_FALSE(parsed.usage);
  }
}

std::vector<Action> ListOf(std::vector<std::wstring> names) {
  std::vector<Action> list;
  for (std::wstring& name : names) list.push_back({std::move(name), ActionParams(), false});
  return list;
}

TEST(CommandLine, ChoosesActionsByTheirNamesInTheOrderGiven) {
  const std::vector<Action> list =
      ListOf({L"Архив бухгалтерии", L"Копия отчётов", L" Очистка ", L"Дубль", L"ДУБЛЬ", L"Ёлка"});
  struct Case {
    CommandLine line;
    std::vector<std::size_t> actions;
    const wchar_t* error;
  };
  const Case cases[] = {
      {Runs({L"архив БУХГАЛТЕРИИ"}), {0}, L""},
      {Runs({L"Копия отчётов", L"Архив бухгалтерии"}), {1, 0}, L""},
      {Runs({L"Очистка"}), {2}, L""},
      {Runs({L"ёлка", L"Архив бухгалтерии", L"ЁЛКА"}), {5, 0, 5}, L""},
      {RunsAll(), {0, 1, 2, 3, 4, 5}, L""},
      {Runs({L"Нет такого"}), {}, L"В файле настроек нет действия \"Нет такого\""},
      {Runs({L"Елка"}), {}, L"В файле настроек нет действия \"Елка\""},
      {Runs({L"Архив бухгалтерии", L"дубль"}),
       {},
       L"В файле настроек действий с именем \"дубль\" несколько (2)"},
      {Runs({L"Нет", L"Копия отчётов", L"Нет", L"Другое"}),
       {},
       L"В файле настроек нет действия \"Нет\"; нет действия \"Другое\""},
  };
  for (const Case& c : cases) {
    const ActionChoice choice = ChooseActions(list, c.line);
    EXPECT_EQ(choice.actions, c.actions) << testing::PrintToString(c.line);
    EXPECT_EQ(choice.error, c.error) << testing::PrintToString(c.line);
  }
  const ActionChoice none = ChooseActions({}, RunsAll());
  EXPECT_TRUE(none.actions.empty());
  EXPECT_EQ(none.error, L"В файле настроек нет ни одного действия");
}

}  // namespace
}  // namespace vedaris
