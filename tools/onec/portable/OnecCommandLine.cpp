/*
 * Reads the command line that started the process into a CommandLine and prepares a copy of it fit
 * for the journal. ArgumentsPart cuts off the program's name, and ParseCommandLine walks the rest
 * from left to right, one switch or word at a time. While parsing it notes where each password
 * value stands; MaskPassword runs both steps and uses those offsets to replace the values in the
 * raw text. Input that is not recognised is collected in the result and is not an error.
 */
#include "tools/onec/portable/OnecCommandLine.h"

#include "core/Text.h"

namespace vedaris::onec {
namespace {

bool IsBlank(wchar_t c) {
  return c == L' ' || c == L'\t';
}

// A /n or /p value runs to the first blank after which the next non-blank character starts a new
// switch ("/") or the text ends, so user names with blanks in them stay whole.
std::size_t SwitchValueEnd(std::wstring_view text, std::size_t from) {
  // In "/nAnna Maria /p12" the value starts at 2. The blank at 6 is followed by "M", so the scan
  // goes on; the one at 12 is followed by "/", so the value is [2, 12), "Anna Maria".
  for (std::size_t k = from; k < text.size(); ++k) {
    if (!IsBlank(text[k])) continue;
    std::size_t next = k;
    while (next < text.size() && IsBlank(text[next])) ++next;
    if (next == text.size() || text[next] == L'/') return k;
  }
  return text.size();
}

std::size_t WordEnd(std::wstring_view text, std::size_t from) {
  while (from < text.size() && !IsBlank(text[from])) ++from;
  return from;
}

}  // namespace

// The result is a tail of the given text, blanks in front included. MaskPassword relies on this
// when it gets the offset by subtracting sizes.
std::wstring_view ArgumentsPart(std::wstring_view raw) {
  std::size_t i = 0;
  while (i < raw.size() && IsBlank(raw[i])) ++i;
  if (i < raw.size() && raw[i] == L'"') {
    std::size_t close = raw.find(L'"', i + 1);
    return close == std::wstring_view::npos ? std::wstring_view() : raw.substr(close + 1);
  }
  return raw.substr(WordEnd(raw, i));
}

CommandLine ParseCommandLine(std::wstring_view text) {
  CommandLine result;
  std::size_t i = 0;
  while (true) {
    while (i < text.size() && IsBlank(text[i])) ++i;
    if (i >= text.size()) break;
    // A lone "/" at the very end has no letter to test and is handled as a word below.
    if (text[i] == L'/' && i + 1 < text.size()) {
      const wchar_t letter = UpperChar(text[i + 1]);
      const std::size_t valueBegin = i + 2;
      if (letter == L'D') {
        result.hasBaseDir = true;
        if (valueBegin < text.size() && text[valueBegin] == L'"') {
          std::size_t close = text.find(L'"', valueBegin + 1);
          // A missing closing quote makes the folder run to the end of the text. The position then
          // becomes one past the end, which the check at the top of the loop allows for.
          if (close == std::wstring_view::npos) close = text.size();
          result.baseDir = std::wstring(text.substr(valueBegin + 1, close - valueBegin - 1));
          i = close + 1;
        } else {
          // The value must follow the letter directly: "/d C:\Base" gives an empty folder, and
          // "C:\Base" lands in the unknown words.
          const std::size_t end = WordEnd(text, valueBegin);
          result.baseDir = std::wstring(text.substr(valueBegin, end - valueBegin));
          i = end;
        }
        continue;
      }
      if (letter == L'N' || letter == L'P') {
        const std::size_t end = SwitchValueEnd(text, valueBegin);
        std::wstring value(text.substr(valueBegin, end - valueBegin));
        if (letter == L'N') {
          result.hasUser = true;
          // The user name is trimmed, but the password keeps its blanks: "/p abc" means " abc".
          // When a switch is repeated the last value wins, while each password span is kept for
          // masking.
          result.user = Trim(value);
        } else {
          result.hasPassword = true;
          result.password = value;
          result.passwordSpans.emplace_back(valueBegin, end);
        }
        i = end;
        continue;
      }
      // Counts only when it stands alone; "/Mx" falls through to the unknown words.
      if (letter == L'M' && (valueBegin == text.size() || IsBlank(text[valueBegin]))) {
        result.exclusive = true;
        i = valueBegin;
        continue;
      }
    }
    const std::size_t end = WordEnd(text, i);
    const std::wstring_view word = text.substr(i, end - i);
    if (EqualsNoCase(word, L"ENTERPRISE")) {
      result.mode = Mode::Enterprise;
    } else if (EqualsNoCase(word, L"CONFIG")) {
      result.mode = Mode::Config;
    } else if (EqualsNoCase(word, L"MONITOR")) {
      result.mode = Mode::Monitor;
    } else {
      result.unknown.emplace_back(word);
    }
    i = end;
  }
  return result;
}

std::wstring MaskPassword(std::wstring_view raw) {
  const std::wstring_view arguments = ArgumentsPart(raw);
  const std::size_t offset = raw.size() - arguments.size();
  const CommandLine parsed = ParseCommandLine(arguments);
  std::wstring masked;
  std::size_t copied = 0;
  for (const auto& [begin, end] : parsed.passwordSpans) {
    // The spans come in ascending order without overlap, so this length cannot go below zero. For
    // "1cv7.exe CONFIG /pabc" the offset is 8 and the span [10, 13): 18 characters are copied,
    // "***" is added, and copying resumes at 21.
    masked.append(raw.substr(copied, offset + begin - copied));
    masked.append(L"***");
    copied = offset + end;
  }
  masked.append(raw.substr(copied));
  return masked;
}

const wchar_t* ModeWord(Mode mode) {
  switch (mode) {
    case Mode::Enterprise:
      return L"ENTERPRISE";
    case Mode::Config:
      return L"CONFIG";
    case Mode::Monitor:
      return L"MONITOR";
    case Mode::None:
      break;
  }
  return L"NONE";
}

}  // namespace vedaris::onec
