#include "app/CommandLine.h"

#include <algorithm>

#include "core/Text.h"

namespace vedaris {

namespace {

bool IsBlank(wchar_t c) {
  return c == L' ' || c == L'\t';
}

// Where the words after the program name begin.
std::size_t AfterProgramName(std::wstring_view line) {
  std::size_t i = 0;
  if (!line.empty() && line[0] == L'"') {
    // A quoted program name runs to the next quote: no backslash is special in it.
    const std::size_t close = line.find(L'"', 1);
    i = close == std::wstring_view::npos ? line.size() : close + 1;
  }
  while (i < line.size() && !IsBlank(line[i])) ++i;
  return i;
}

bool EndsWord(std::wstring_view line, std::size_t at) {
  return at >= line.size() || IsBlank(line[at]);
}

enum class Switch { Unknown, Run, RunAll, Settings, Log, Usage };

Switch SwitchNamed(std::wstring_view name) {
  const std::wstring upper = UpperCase(name);
  if (upper == L"RUN") return Switch::Run;
  if (upper == L"RUNALL") return Switch::RunAll;
  if (upper == L"SETTINGS") return Switch::Settings;
  if (upper == L"LOG") return Switch::Log;
  if (upper == L"?") return Switch::Usage;
  return Switch::Unknown;
}

bool IsSwitch(const CommandLineWord& word) {
  return !word.quoted && !word.text.empty() && (word.text[0] == L'/' || word.text[0] == L'-');
}

std::wstring Quoted(std::wstring_view text) {
  return L"\"" + std::wstring(text) + L"\"";
}

}  // namespace

std::vector<CommandLineWord> SplitCommandLine(std::wstring_view line) {
  std::vector<CommandLineWord> words;
  std::size_t i = AfterProgramName(line);
  for (;;) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    if (i >= line.size()) break;
    CommandLineWord word;
    word.quoted = line[i] == L'"';
    bool inQuotes = false;
    while (i < line.size() && (inQuotes || !IsBlank(line[i]))) {
      const wchar_t c = line[i];
      if (c == L'\\') {
        std::size_t run = 0;
        while (i + run < line.size() && line[i + run] == L'\\') ++run;
        const std::size_t after = i + run;
        if (after >= line.size() || line[after] != L'"') {
          word.text.append(run, L'\\');
          i = after;
          continue;
        }
        if (inQuotes && run % 2 == 1 && EndsWord(line, after + 1)) {
          // "D:\logs\": the quote closes the value; the backslashes are the folder's.
          word.text.append(run, L'\\');
          inQuotes = false;
          i = after + 1;
          continue;
        }
        word.text.append(run / 2, L'\\');
        if (run % 2 == 1) {
          word.text.push_back(L'"');
          i = after + 1;
        } else {
          i = after;  // the quote toggles quoting, below
        }
        continue;
      }
      if (c == L'"') {
        if (inQuotes && i + 1 < line.size() && line[i + 1] == L'"') {
          word.text.push_back(L'"');
          i += 2;
          continue;
        }
        inQuotes = !inQuotes;
        ++i;
        continue;
      }
      word.text.push_back(c);
      ++i;
    }
    words.push_back(std::move(word));
  }
  return words;
}

CommandLine ParseCommandLine(std::wstring_view commandLine) {
  CommandLine result;
  const std::vector<CommandLineWord> words = SplitCommandLine(commandLine);
  bool settingsGiven = false;
  bool logGiven = false;
  auto fail = [&](std::wstring text) {
    if (result.error.empty()) result.error = std::move(text);
  };
  for (std::size_t i = 0; i < words.size(); ++i) {
    const CommandLineWord& word = words[i];
    if (!IsSwitch(word)) {
      fail(L"Лишний параметр командной строки: " + Quoted(word.text));
      continue;
    }
    const std::wstring& written = word.text;  // as the user wrote it, for the messages
    const Switch which = SwitchNamed(std::wstring_view(written).substr(1));
    if (which == Switch::Unknown) {
      fail(L"Неизвестный ключ командной строки: " + written);
      continue;
    }
    if (which == Switch::Usage) {
      result.usage = true;
      continue;
    }
    if (which == Switch::RunAll) {
      result.runAll = true;
      continue;
    }
    // The switches with a value: the next word, unless that is a switch itself.
    std::wstring value;
    if (i + 1 < words.size() && !IsSwitch(words[i + 1])) value = Trim(words[++i].text);
    if (which == Switch::Run) {
      if (value.empty())
        fail(L"После ключа " + written + L" не указано имя действия");
      else
        result.runNames.push_back(value);
      continue;
    }
    const bool settings = which == Switch::Settings;
    bool& given = settings ? settingsGiven : logGiven;
    if (value.empty()) {
      fail(L"После ключа " + written +
           (settings ? L" не указан файл настроек" : L" не указан файл журнала"));
      continue;
    }
    if (given) {
      fail(L"Ключ " + written + L" указан больше одного раза");
      continue;
    }
    given = true;
    (settings ? result.settingsFile : result.logFile) = value;
  }
  if (result.runAll && !result.runNames.empty())
    fail(L"Ключи /run и /runall нельзя указывать вместе");
  return result;
}

ActionChoice ChooseActions(const std::vector<Action>& list, const CommandLine& line) {
  ActionChoice choice;
  if (line.runAll) {
    for (std::size_t i = 0; i < list.size(); ++i) choice.actions.push_back(i);
    if (list.empty()) choice.error = L"В файле настроек нет ни одного действия";
    return choice;
  }
  std::vector<std::wstring> problems;
  for (const std::wstring& name : line.runNames) {
    const std::wstring wanted = UpperCase(Trim(name));
    std::size_t found = list.size();
    int matches = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (UpperCase(Trim(list[i].name)) != wanted) continue;
      if (matches++ == 0) found = i;
    }
    if (matches == 1) {
      choice.actions.push_back(found);
      continue;
    }
    const std::wstring problem = matches == 0 ? L"нет действия " + Quoted(name)
                                              : L"действий с именем " + Quoted(name) +
                                                    L" несколько (" + IntToText(matches) + L")";
    // A name given twice is reported once.
    if (std::find(problems.begin(), problems.end(), problem) == problems.end())
      problems.push_back(problem);
  }
  if (problems.empty()) return choice;
  choice.actions.clear();
  choice.error = L"В файле настроек ";
  for (std::size_t i = 0; i < problems.size(); ++i) {
    if (i > 0) choice.error += L"; ";
    choice.error += problems[i];
  }
  return choice;
}

std::wstring SettingsMissingText(std::wstring_view path) {
  return L"Файл настроек " + std::wstring(path) + L" не найден";
}

std::wstring SettingsBadFormatText(std::wstring_view path) {
  return L"Неверный формат файла настроек " + std::wstring(path) + L": в нем нет раздела " +
         Quoted(L"ДЕЙСТВИЯ") + L" с действиями";
}

const wchar_t* const kUsageText =
    L"Выполнение действий без участия человека (например, из Планировщика заданий):\n"
    L"\n"
    L"vedaris.exe [/settings \"файл.ini\"] /run \"Имя действия\" [/run \"Другое\"]... "
    L"[/log \"файл.log\"]\n"
    L"vedaris.exe [/settings \"файл.ini\"] /runall [/log \"файл.log\"]\n"
    L"\n"
    L"/run \"Имя\" — выполнить действие с этим именем (как в списке действий). Ключ можно "
    L"повторять: действия выполняются в указанном порядке.\n"
    L"/runall — выполнить все действия по порядку списка.\n"
    L"/settings \"файл\" — файл настроек вместо default.ini рядом с программой. Без /run и "
    L"/runall открывает главное окно с этим файлом.\n"
    L"/log \"файл\" — дописывать журнал выполнения в этот файл. Без ключа журнал каждого "
    L"запуска пишется в папку logs рядом с файлом настроек; путь, оканчивающийся на \\, — "
    L"папка для таких журналов.\n"
    L"/? — эта справка.\n"
    L"\n"
    L"Ключи начинаются с / или -, регистр букв не важен. Значения с пробелами заключаются в "
    L"кавычки.\n"
    L"\n"
    L"Код завершения:\n"
    L"0 — все действия выполнены без ошибок;\n"
    L"1 — выполнение завершено, но с ошибками;\n"
    L"2 — выполнение прервано из-за ошибок;\n"
    L"3 — выполнение прервано пользователем;\n"
    L"4 — ничего не выполнено: неверная командная строка, нет файла настроек или действия;\n"
    L"5 — ничего не выполнено: уже идёт другой запуск из командной строки.";

}  // namespace vedaris
