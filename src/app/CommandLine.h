#pragma once

// The program's command line, for runs without a person (the task scheduler, a batch file):
//
//   vedaris.exe [/settings "D:\путь\файл.ini"] (/run "Имя действия")... | /runall [/log "файл"]
//   vedaris.exe /?
//
// Switches start with "/" or "-"; their names compare after our upper-casing, so /RUN, -Run and
// /run are one switch. A value is the word after its switch; a value that itself starts with "/"
// or "-" is written in double quotes.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "app/Action.h"

namespace vedaris {

// One word of a command line, as a Windows program's own start-up code would cut it, and whether
// it began with a double quote (then it is a value even when it starts with "/" or "-").
struct CommandLineWord {
  std::wstring text;
  bool quoted = false;
  bool operator==(const CommandLineWord&) const = default;
};

// Cuts a command line as GetCommandLineW gives it into words, leaving out the program name that
// comes first (quoted: up to the next double quote; otherwise up to the first blank). The rules are
// those of the C runtime of Windows:
// - blanks and tabs outside double quotes separate words; a double quote starts or ends quoting;
// - inside quotes, two double quotes in a row stand for one;
// - 2n backslashes before a double quote give n backslashes and the quote starts or ends quoting;
//   2n+1 backslashes before one give n backslashes and a literal double quote; backslashes before
//   anything else stay as they are.
// One exception, because administrators write folders that way: inside quotes, a double quote
// after an odd run of backslashes that is followed by a blank or the end of the line ends the
// quoting, and the backslashes stay as written. So "D:\logs\" reads as D:\logs\ and not as
// D:\logs" with the rest of the line glued to it, while "a\"b" is still a"b.
std::vector<CommandLineWord> SplitCommandLine(std::wstring_view commandLine);

// What the command line asks for.
struct CommandLine {
  // /run: the action names in the order given (a name given twice runs twice), trimmed.
  std::vector<std::wstring> runNames;
  bool runAll = false;        // /runall: every action in list order
  std::wstring settingsFile;  // /settings; "" for default.ini beside the program
  // /log; "" for a new file per run in the folder "logs" beside the settings file. A value that
  // ends with "\" names a folder that takes those per-run files instead.
  std::wstring logFile;
  bool usage = false;  // /? anywhere: show the usage and exit 0, whatever else the line holds
  // Why nothing may run: an unknown switch, a word that belongs to no switch, a switch without its
  // value, /settings or /log given twice, /run together with /runall. The first fault found; ""
  // when the line is sound.
  std::wstring error;

  // The line asks for a run without a person (the main window never shows).
  bool RunsActions() const { return runAll || !runNames.empty(); }
  bool operator==(const CommandLine&) const = default;
};

CommandLine ParseCommandLine(std::wstring_view commandLine);

// The actions a run by command line runs: indexes into the loaded list, in run order.
struct ActionChoice {
  std::vector<std::size_t> actions;
  // "" when the run may start; otherwise every name that was not found (or that names more than
  // one action of the list), and nothing runs.
  std::wstring error;
};

// /runall takes the whole list in its order; /run takes the action whose display name equals
// each given name, trimmed and compared after our upper-casing, in the order the names were
// given. A name given twice runs twice: the command line says exactly what runs and in which
// order. A name that more than one action of the list carries is an error like an unknown one:
// which of them was meant cannot be told, and guessing would run the wrong action every night.
ActionChoice ChooseActions(const std::vector<Action>& list, const CommandLine& line);

// Why a run by command line runs nothing, as its log says it.
inline constexpr const wchar_t* kAnotherRunText =
    L"В этом сеансе Windows уже идет другой запуск программы из командной строки: ничего не "
    L"выполнено";
std::wstring SettingsMissingText(std::wstring_view path);
std::wstring SettingsBadFormatText(std::wstring_view path);

inline constexpr const wchar_t* kUsageCaption = L"Ведарис";
// The text of /?, shown in a message box.
extern const wchar_t* const kUsageText;

}  // namespace vedaris
