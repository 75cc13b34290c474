#include "tools/onec/portable/OnecJournal.h"

#include <cstdio>

#include "core/Utf8.h"

namespace vedaris::onec {
namespace {

bool NeedsQuotes(std::wstring_view value) {
  if (value.empty()) return true;
  for (wchar_t c : value) {
    if (c == L' ' || c == L'"' || c == L'=' || c < L' ') return true;
  }
  return false;
}

void AppendValue(std::wstring& line, std::wstring_view value) {
  const bool quoted = NeedsQuotes(value);
  if (quoted) line += L'"';
  for (wchar_t c : value) {
    if (c < L' ') {
      line += L' ';
    } else if (c == L'"') {
      line += L"\"\"";
    } else {
      line += c;
    }
  }
  if (quoted) line += L'"';
}

}  // namespace

std::wstring JournalLine::Field(std::wstring_view key) const {
  for (const auto& [k, v] : fields) {
    if (k == key) return v;
  }
  return {};
}

bool JournalLine::HasField(std::wstring_view key) const {
  for (const auto& field : fields) {
    if (field.first == key) return true;
  }
  return false;
}

std::wstring FormatTimestamp(std::uint64_t fileTime) {
  const std::uint64_t ms = fileTime / 10000;
  const std::uint64_t secondsTotal = ms / 1000;
  const long long days = static_cast<long long>(secondsTotal / 86400);
  const unsigned secondOfDay = static_cast<unsigned>(secondsTotal % 86400);
  // Days since 1601-01-01 to days since 1970-01-01, then the civil date of that day count.
  long long z = days - 134774 + 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  long long year = static_cast<long long>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned day = doy - (153 * mp + 2) / 5 + 1;
  const unsigned month = mp < 10 ? mp + 3 : mp - 9;
  if (month <= 2) ++year;
  wchar_t buffer[40];
  std::swprintf(buffer, 40, L"%04d-%02u-%02u %02u:%02u:%02u.%03u", static_cast<int>(year), month,
                day, secondOfDay / 3600, secondOfDay / 60 % 60, secondOfDay % 60,
                static_cast<unsigned>(ms % 1000));
  return buffer;
}

std::string FormatJournalLine(std::uint64_t fileTime, unsigned long pid, std::wstring_view event,
                              const JournalFields& fields) {
  std::wstring line = FormatTimestamp(fileTime);
  line += L" [" + std::to_wstring(pid) + L"] ";
  line += event;
  for (const auto& [key, value] : fields) {
    line += L' ';
    line += key;
    line += L'=';
    AppendValue(line, value);
  }
  line += L'\n';
  return EncodeUtf8(line);
}

bool ParseJournalLine(std::string_view utf8Line, JournalLine& out) {
  std::wstring line = DecodeUtf8(utf8Line);
  while (!line.empty() && (line.back() == L'\n' || line.back() == L'\r')) line.pop_back();
  // "YYYY-MM-DD hh:mm:ss.mmm [pid] event ..."
  if (line.size() < 23 + 4 || line[23] != L' ' || line[24] != L'[') return false;
  JournalLine result;
  result.time = line.substr(0, 23);
  std::size_t close = line.find(L']', 25);
  if (close == std::wstring::npos || close == 25) return false;
  for (std::size_t k = 25; k < close; ++k) {
    if (line[k] < L'0' || line[k] > L'9') return false;
    result.pid = result.pid * 10 + static_cast<unsigned long>(line[k] - L'0');
  }
  std::size_t i = close + 1;
  if (i >= line.size() || line[i] != L' ') return false;
  ++i;
  std::size_t eventEnd = line.find(L' ', i);
  if (eventEnd == std::wstring::npos) eventEnd = line.size();
  result.event = line.substr(i, eventEnd - i);
  if (result.event.empty()) return false;
  i = eventEnd;
  while (i < line.size()) {
    while (i < line.size() && line[i] == L' ') ++i;
    if (i >= line.size()) break;
    std::size_t eq = line.find(L'=', i);
    if (eq == std::wstring::npos) return false;
    std::wstring key = line.substr(i, eq - i);
    std::wstring value;
    i = eq + 1;
    if (i < line.size() && line[i] == L'"') {
      ++i;
      while (i < line.size()) {
        if (line[i] == L'"') {
          if (i + 1 < line.size() && line[i + 1] == L'"') {
            value += L'"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        value += line[i++];
      }
    } else {
      std::size_t end = line.find(L' ', i);
      if (end == std::wstring::npos) end = line.size();
      value = line.substr(i, end - i);
      i = end;
    }
    result.fields.emplace_back(std::move(key), std::move(value));
  }
  out = std::move(result);
  return true;
}

std::vector<JournalLine> ParseJournal(std::string_view utf8) {
  std::vector<JournalLine> lines;
  std::size_t at = 0;
  while (at < utf8.size()) {
    std::size_t end = utf8.find('\n', at);
    if (end == std::string_view::npos) end = utf8.size();
    JournalLine line;
    if (ParseJournalLine(utf8.substr(at, end - at), line)) lines.push_back(std::move(line));
    at = end + 1;
  }
  return lines;
}

}  // namespace vedaris::onec
