// The command line: any text is cut into words and parsed without a fault; words written back in
// quotes (two quotes for a quote inside, backslashes doubled before a quote) are cut into the same
// words again; and a line that parses cleanly, written back that way, asks for the same run.

#include <vector>

#include "FuzzCheck.h"
#include "app/CommandLine.h"

using namespace vedaris;

namespace {

std::wstring QuoteWord(const std::wstring& word) {
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (wchar_t c : word) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    if (c == L'"') {
      quoted.append(2 * backslashes, L'\\');
      quoted += L"\"\"";
    } else {
      quoted.append(backslashes, L'\\');
      quoted += c;
    }
    backslashes = 0;
  }
  quoted.append(2 * backslashes, L'\\');
  return quoted + L"\"";
}

std::wstring LineOf(const std::vector<std::wstring>& words) {
  std::wstring line = L"\"C:\\Program Files\\Ведарис\\vedaris.exe\"";
  for (const std::wstring& word : words) line += L" " + QuoteWord(word);
  return line;
}

std::vector<std::wstring> TextsOf(const std::vector<CommandLineWord>& words) {
  std::vector<std::wstring> texts;
  for (const CommandLineWord& word : words) texts.push_back(word.text);
  return texts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  FuzzedDataProvider data(bytes, size);

  std::vector<std::wstring> words(data.ConsumeIntegralInRange<std::size_t>(0, 8));
  for (std::wstring& word : words) word = fuzz::Text(data, 48);
  const std::vector<CommandLineWord> split = SplitCommandLine(LineOf(words));
  FUZZ_CHECK(TextsOf(split) == words);
  for (const CommandLineWord& word : split) FUZZ_CHECK(word.quoted);

  const std::wstring raw = fuzz::RestText(data);
  const std::vector<std::wstring> texts = TextsOf(SplitCommandLine(raw));
  FUZZ_CHECK(TextsOf(SplitCommandLine(LineOf(texts))) == texts);

  const CommandLine parsed = ParseCommandLine(raw);
  if (!parsed.error.empty() || parsed.usage) return 0;
  // The switches go back bare, every value in quotes: a quoted word is always a value.
  std::wstring line = L"vedaris.exe";
  auto add = [&](const wchar_t* name, const std::wstring& value) {
    line += L" ";
    line += name;
    line += L" " + QuoteWord(value);
  };
  for (const std::wstring& name : parsed.runNames) add(L"/run", name);
  if (parsed.runAll) line += L" /runall";
  if (!parsed.settingsFile.empty()) add(L"-SETTINGS", parsed.settingsFile);
  if (!parsed.logFile.empty()) add(L"/Log", parsed.logFile);
  FUZZ_CHECK(ParseCommandLine(line) == parsed);
  return 0;
}
