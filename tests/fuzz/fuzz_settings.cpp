// The settings file: any bytes load without harm, and a loaded list saved and loaded again gives
// the same actions (only characters outside code page 1251 change, and only in the first round);
// loading what that writes gives the same list once more.

#include <vector>

#include "FuzzCheck.h"
#include "app/Settings.h"
#include "core/Error.h"
#include "core/SettingsFile.h"
#include "platform/FakeDataProtection.h"

using namespace vedaris;

namespace {

// What a key or value comes back as: the same text, but for characters outside code page 1251.
std::wstring Reread(const std::wstring& text) {
  return DecodeCp1251(EncodeCp1251(text));
}

// A password travels protected, so it opens to what it was; the test protection keeps 16 bits of
// a character, all that a Windows wchar_t has.
std::wstring RereadPassword(const std::wstring& value) {
  std::wstring text = value;
  for (wchar_t& c : text) c = static_cast<wchar_t>(static_cast<unsigned>(c) & 0xFFFF);
  return text;
}

std::vector<Action> Expected(const std::vector<Action>& loaded) {
  std::vector<Action> expected;
  for (const Action& action : loaded) {
    Action next;
    next.name = Reread(action.name);
    for (const std::wstring& line : action.params.Lines()) {
      const std::wstring key = ActionParams::KeyOf(line);
      const std::wstring value = ActionParams::ValueOf(line);
      next.params.Add(Reread(key), IsPasswordKey(key) ? RereadPassword(value) : Reread(value));
    }
    expected.push_back(std::move(next));
  }
  return expected;
}

// The list with every password opened, as a run or the wizard sees it.
std::vector<Action> Opened(const std::vector<Action>& list, DataProtection& protection) {
  std::vector<Action> opened = list;
  for (Action& action : opened) action.params = OpenPasswords(action.params, protection);
  return opened;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  const std::string_view file(reinterpret_cast<const char*>(bytes), size);

  // The file level first: every value within the limit, and no section without its entries among
  // those a lookup finds.
  const SettingsFile parsed = SettingsFile::Parse(file);
  for (const SettingsFile::Section& section : parsed.Sections()) {
    for (const SettingsFile::Entry& entry : section.entries) {
      FUZZ_CHECK(entry.value.size() <= SettingsFile::kMaxValueLength);
    }
    FUZZ_CHECK(parsed.FindSection(section.name) == (section.entries.empty() ? nullptr : &section));
  }

  FakeDataProtection protection;
  std::vector<Action> first;
  if (!ParseActions(file, first)) return 0;
  // Only a section named by several entries is in the list more than once, and its repeats stop
  // at four times the file's size and a little more.
  std::size_t listSize = 0;
  for (const Action& action : first) {
    FUZZ_CHECK(!action.checked);
    FUZZ_CHECK(!action.params.Empty());
    listSize += action.name.size();
    for (const std::wstring& line : action.params.Lines()) listSize += line.size();
  }
  FUZZ_CHECK(listSize <= 5 * size + 4097);
  if (first.empty()) return 0;  // saving an empty list deletes the file instead

  std::string saved;
  try {
    saved = SerializeActions(first, protection);
  } catch (const Error& error) {
    // Only a password too long for the file once protected is refused, and the message names it.
    FUZZ_CHECK(error.Message().find(L"Пароль") != std::wstring::npos);
    return 0;
  }

  std::vector<Action> second;
  FUZZ_CHECK(ParseActions(saved, second));
  // Every password is in the file protected (or empty), and opens to what it opened to before.
  for (const Action& action : second) {
    for (std::size_t i = 0; i < action.params.Count(); ++i) {
      const std::wstring_view line = action.params.Line(i);
      const std::wstring value = ActionParams::ValueOf(line);
      if (IsPasswordKey(ActionParams::KeyOf(line))) {
        FUZZ_CHECK(value.empty() || DataProtection::IsProtected(value));
      }
    }
  }
  FUZZ_CHECK(Opened(second, protection) == Expected(Opened(first, protection)));

  std::vector<Action> third;
  const std::string savedAgain = SerializeActions(second, protection);
  FUZZ_CHECK(ParseActions(savedAgain, third));
  // Saving is a function of the list alone, so equal lists also save to the same bytes.
  FUZZ_CHECK(third == second);
  return 0;
}
