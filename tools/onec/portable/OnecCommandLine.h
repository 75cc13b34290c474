#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vedaris::onec {

// The way 1cv7.exe was asked to start.
enum class Mode { None, Enterprise, Config, Monitor };

// What a command line of 1cv7.exe says. The words and switches follow 1C:Enterprise 7.7: a mode
// word in any letter case (ENTERPRISE, CONFIG, MONITOR), /d with the base folder (quoted, or up to
// the next blank), /n with the user name, /p with the password and /M for exclusive mode.
struct CommandLine {
  Mode mode = Mode::None;
  bool hasBaseDir = false;
  std::wstring baseDir;
  bool hasUser = false;
  std::wstring user;
  bool hasPassword = false;
  std::wstring password;
  bool exclusive = false;
  // Words and switches the stand-in does not know, kept for the journal.
  std::vector<std::wstring> unknown;
  // Where the password values stand in the parsed text: [begin, end) offsets.
  std::vector<std::pair<std::size_t, std::size_t>> passwordSpans;
};

// What follows, in a whole process command line, the program's own name (quoted or not).
std::wstring_view ArgumentsPart(std::wstring_view rawCommandLine);

CommandLine ParseCommandLine(std::wstring_view arguments);

// The whole process command line with every /p value replaced by "***", for the journal.
std::wstring MaskPassword(std::wstring_view rawCommandLine);

// "ENTERPRISE", "CONFIG", "MONITOR" or "NONE".
const wchar_t* ModeWord(Mode mode);

}  // namespace vedaris::onec
