#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vedaris::onec {

// The stand-in's journal: one UTF-8 line per event,
//
//   2026-12-22 06:15:27.123 [1234] event key=value key="value with blanks"
//
// The time is UTC with milliseconds, from one clock (the system time as a FILETIME), so lines of
// several processes sort by time. A value is quoted when it is empty or holds a blank, a quote or
// "="; a quote inside is doubled. Control characters inside a value become blanks, so one event is
// always one line. Passwords never reach the journal: callers write "set" or "empty" instead.

using JournalField = std::pair<std::wstring, std::wstring>;
using JournalFields = std::vector<JournalField>;

struct JournalLine {
  std::wstring time;  // "YYYY-MM-DD hh:mm:ss.mmm"
  unsigned long pid = 0;
  std::wstring event;
  JournalFields fields;

  // The value of the first field with this key, or empty text.
  std::wstring Field(std::wstring_view key) const;
  bool HasField(std::wstring_view key) const;
};

// 100-nanosecond intervals since 1601-01-01 UTC (a FILETIME) as "YYYY-MM-DD hh:mm:ss.mmm".
std::wstring FormatTimestamp(std::uint64_t fileTime);

std::string FormatJournalLine(std::uint64_t fileTime, unsigned long pid, std::wstring_view event,
                              const JournalFields& fields);
// False for a line that is not in the journal's form.
bool ParseJournalLine(std::string_view utf8Line, JournalLine& out);
// Every well-formed line of a journal file's content, in file order.
std::vector<JournalLine> ParseJournal(std::string_view utf8);

}  // namespace vedaris::onec
