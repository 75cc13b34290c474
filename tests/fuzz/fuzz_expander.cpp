// The template expander over scripted services: every clock reading, system value, dialog answer,
// base list, configuration file and selection window answer comes from the input. The expander
// never asks a dialog in a non-interactive expansion, nor throws there, opens at most one dialog
// per template, changes its memory only on a confirmed dialog, leaves a text without templates as
// it is, and its result is never longer than the text with every template replaced by the longest
// answer it could have been given (%БАЗЫ% and %ВСЕБАЗЫ% give at most the list of all bases).

#include <algorithm>
#include <vector>

#include "FuzzCheck.h"
#include "core/Error.h"
#include "templates/Expander.h"

using namespace vedaris;

namespace {

constexpr std::size_t kAnswerBytes = 80;

struct Script {
  explicit Script(FuzzedDataProvider& data) : data_(data) {}

  std::optional<std::wstring> Answer() {
    const std::wstring text = fuzz::Text(data_, kAnswerBytes);
    Seen(text.size());
    if (data_.ConsumeBool()) return std::nullopt;
    return text;
  }
  // Every answer handed out, so the bound on the result covers it.
  void Seen(std::size_t length) { longest_ = std::max(longest_, length); }
  std::size_t Longest() const { return longest_; }

  FuzzedDataProvider& data_;
  std::size_t longest_ = 0;
  int dialogs = 0;    // dialogs and selection windows shown
  int confirmed = 0;  // of them, closed with a choice
};

class ScriptedClock : public Clock {
 public:
  explicit ScriptedClock(Script& s) : s_(s) {}
  LocalDateTime Now() override {
    // The fields of a SYSTEMTIME, which are 16-bit.
    auto field = [&] { return s_.data_.ConsumeIntegralInRange<int>(0, 65535); };
    return LocalDateTime{field(), field(), field(), field(), field(), field()};
  }

 private:
  Script& s_;
};

class ScriptedSystem : public SystemValues {
 public:
  explicit ScriptedSystem(Script& s) : s_(s) {}
  std::optional<std::wstring> Query(SystemValueKind) override { return s_.Answer(); }
  std::wstring ExecutablePath() override { return s_.Answer().value_or(L""); }
  std::optional<std::wstring> OneCExecutable() override { return s_.Answer(); }

 private:
  Script& s_;
};

class ScriptedDialogs : public FileDialogs {
 public:
  explicit ScriptedDialogs(Script& s) : s_(s) {}
  std::optional<std::wstring> ChooseFolder(const std::wstring&, const std::wstring&) override {
    return Ask();
  }
  std::optional<std::wstring> ChooseFile(const std::wstring&, const std::wstring&,
                                         const std::wstring&) override {
    return Ask();
  }

 private:
  std::optional<std::wstring> Ask() {
    ++s_.dialogs;
    std::optional<std::wstring> answer = s_.Answer();
    if (answer && !answer->empty()) ++s_.confirmed;
    return answer;
  }
  Script& s_;
};

class ScriptedBases : public RegisteredBases, public BaseSelectionWindow {
 public:
  explicit ScriptedBases(Script& s) : s_(s) {
    const int count = s.data_.ConsumeIntegralInRange<int>(0, 6);
    for (int i = 0; i < count; ++i) {
      RegisteredBase base;
      base.path = s.Answer().value_or(L"");
      base.title = s.Answer().value_or(L"");
      // A row without a base (a heading or the empty row) now and then.
      rows_.push_back(s.data_.ConsumeBool() ? std::optional<std::wstring>(base.path)
                                            : std::nullopt);
      marks_.push_back(false);
      bases_.push_back(std::move(base));
    }
    // %БАЗЫ% writes every marked path as a comma list: at most twice each path and three
    // characters more.
    std::size_t list = 0;
    for (const RegisteredBase& base : bases_) list += 2 * base.path.size() + 3;
    s.Seen(list);
  }

  std::vector<RegisteredBase> Bases() override { return bases_; }

  void SetCaption(const std::wstring&) override {}
  void SetMultiChoice(bool) override {}
  void ShowChooseButton() override {}
  void SetCancelCaption(const std::wstring&) override {}
  void EnableMarkButtons(bool) override {}
  void SetUpdateConfiguration(const UpdateConfigurationBox& box) override {
    FUZZ_CHECK(box.visible || box == UpdateConfigurationBox());
  }
  int RowCount() override { return static_cast<int>(rows_.size()) + 1; }
  std::optional<std::wstring> RowBasePath(int row) override {
    if (row < 1 || row >= RowCount()) return std::nullopt;
    return rows_[row - 1];
  }
  bool RowMarked(int row) override { return row >= 1 && row < RowCount() && marks_[row - 1]; }
  void SetRowMarked(int row, bool marked) override {
    FUZZ_CHECK(row >= 1 && row < RowCount());
    marks_[row - 1] = marked;
  }
  int CurrentRow() override { return current_; }
  void SetCurrentRow(int row) override {
    FUZZ_CHECK(row >= 1 && row < RowCount());
    current_ = row;
  }
  bool ShowModal() override {
    ++s_.dialogs;
    // The user moves about and marks rows, then closes with OK or Cancel.
    current_ = s_.data_.ConsumeIntegralInRange<int>(-1, RowCount());
    for (std::size_t i = 0; i < marks_.size(); ++i) {
      if (s_.data_.ConsumeBool()) marks_[i] = !marks_[i];
    }
    const bool ok = s_.data_.ConsumeBool();
    if (ok) ++s_.confirmed;
    return ok;
  }

 private:
  Script& s_;
  std::vector<RegisteredBase> bases_;
  std::vector<std::optional<std::wstring>> rows_;
  std::vector<bool> marks_;
  int current_ = 0;
};

class ScriptedConfigurations : public ConfigurationReader {
 public:
  explicit ScriptedConfigurations(Script& s) : s_(s) {}
  CfgInfo ReadCfgInfo(const std::wstring& file) override {
    if (s_.data_.ConsumeBool()) throw FileError(L"Не удалось прочитать файл " + file, file);
    return CfgInfo{s_.Answer().value_or(L""), s_.Answer().value_or(L"")};
  }

 private:
  Script& s_;
};

bool SameChoices(const TemplateMemory& a, const TemplateMemory& b) {
  return a.lastFolder == b.lastFolder && a.lastFile == b.lastFile && a.lastBase == b.lastBase &&
         a.lastBases == b.lastBases && a.currentBase == b.currentBase;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  FuzzedDataProvider data(bytes, size);
  const std::wstring text = fuzz::Text(data, 512);
  const bool interactive = data.ConsumeBool();
  const std::wstring caption = fuzz::Text(data, 16);

  Script script(data);
  ScriptedClock clock(script);
  ScriptedSystem system(script);
  ScriptedDialogs dialogs(script);
  ScriptedBases bases(script);
  ScriptedConfigurations configurations(script);
  ExpanderServices services{&clock, &system, &dialogs, &bases, &bases, &configurations};

  TemplateMemory memory;
  // The executor sets the current base from a registered path, or none is set yet.
  if (data.ConsumeBool() && !bases.Bases().empty()) memory.currentBase = bases.Bases()[0].path;
  Expander expander(memory, services);

  const std::size_t templates = std::count(text.begin(), text.end(), L'%');
  // Two rounds on the same memory: the second one starts from whatever the first remembered.
  for (int round = 0; round < 2; ++round) {
    const TemplateMemory before = memory;
    const int dialogsBefore = script.dialogs;
    const int confirmedBefore = script.confirmed;
    std::wstring result;
    try {
      result = expander.ExpandTemplates(text, interactive, caption);
    } catch (const FileError&) {
      // An update configuration that cannot be read stops a base dialog, and only a dialog:
      // without a person nothing throws (%ВСЕБАЗЫ| takes an unreadable file as no match).
      FUZZ_CHECK(interactive);
      continue;
    }
    const int shown = script.dialogs - dialogsBefore;
    if (!interactive) FUZZ_CHECK(shown == 0);
    FUZZ_CHECK(static_cast<std::size_t>(shown) <= templates);
    if (script.confirmed == confirmedBefore) FUZZ_CHECK(SameChoices(memory, before));
    FUZZ_CHECK(memory.currentBase == before.currentBase);
    if (templates == 0) FUZZ_CHECK(result == text);
    // The longest answer plus what the expander adds to one: a "\" after a folder, the drive
    // and "PROGRAM FILES", the system values' buffer.
    const std::size_t perTemplate = std::max<std::size_t>(script.Longest() + 1, 3 + 13 + 128);
    FUZZ_CHECK(result.size() <= text.size() + templates * perTemplate);
  }
  return 0;
}
