#include "tools/onec/portable/OnecFaultPlan.h"

#include <algorithm>

#include "core/Text.h"

namespace vedaris::onec {
namespace {

const wchar_t* const kSteps[] = {L"start", L"menu",     L"save",  L"unload",      L"password",
                                 L"load",  L"analysis", L"merge", L"restructure", L"close"};
const wchar_t* const kDialogs[] = {L"save",  L"unload",  L"password", L"open_file",
                                   L"merge", L"merging", L"question", L"restructure"};

template <std::size_t N>
bool Known(const wchar_t* const (&names)[N], std::wstring_view name) {
  return std::any_of(std::begin(names), std::end(names),
                     [&](const wchar_t* known) { return name == known; });
}

std::wstring LowerAscii(std::wstring_view text) {
  std::wstring out(text);
  for (wchar_t& c : out) {
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
  }
  return out;
}

std::wstring Unescape(std::wstring_view value) {
  std::wstring out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] == L'\\' && i + 1 < value.size() && value[i + 1] == L'n') {
      out += L'\n';
      ++i;
    } else {
      out += value[i];
    }
  }
  return out;
}

}  // namespace

int FaultPlan::DelayAt(std::wstring_view step, int otherwise) const {
  auto found = delays.find(std::wstring(step));
  return found == delays.end() ? otherwise : found->second;
}

bool FaultPlan::Withholds(std::wstring_view dialog) const {
  return std::find(dialogsThatNeverCome.begin(), dialogsThatNeverCome.end(), dialog) !=
         dialogsThatNeverCome.end();
}

bool FaultPlan::Hangs(std::wstring_view dialog) const {
  return std::find(dialogsThatHang.begin(), dialogsThatHang.end(), dialog) != dialogsThatHang.end();
}

bool FaultPlan::HasCommand(int menu, int item) const {
  return std::find(menuWithoutCommand.begin(), menuWithoutCommand.end(),
                   std::make_pair(menu, item)) == menuWithoutCommand.end();
}

bool FaultPlan::ArchiveFaultsFor(std::wstring_view title) const {
  return archiveFaultsBase.empty() || EqualsNoCase(archiveFaultsBase, title);
}

bool FaultPlan::SameEntry(std::wstring_view name, std::wstring_view planned) {
  if (planned.empty() || name.size() != planned.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const bool slashes =
        (name[i] == L'\\' || name[i] == L'/') && (planned[i] == L'\\' || planned[i] == L'/');
    if (!slashes && UpperChar(name[i]) != UpperChar(planned[i])) return false;
  }
  return true;
}

FaultPlan ParseFaultPlan(std::wstring_view text) {
  FaultPlan plan;
  std::wstring rest(text);
  if (!rest.empty() && rest.front() == L'\uFEFF') rest.erase(0, 1);
  while (!rest.empty()) {
    const std::wstring line = Trim(SplitToken(rest, L"\n"));
    if (line.empty() || line.front() == L'#' || line.front() == L';') continue;
    const std::size_t eq = line.find(L'=');
    if (eq == std::wstring::npos) {
      plan.problems.push_back(line);
      continue;
    }
    const std::wstring key = LowerAscii(Trim(line.substr(0, eq)));
    const std::wstring value = Trim(line.substr(eq + 1));
    bool understood = true;
    if (key.rfind(L"delay.", 0) == 0) {
      const std::wstring step = LowerAscii(key.substr(6));
      long long ms = 0;
      understood = Known(kSteps, step) && TryParseInt(value, ms) && ms >= 0 && ms <= 3600000;
      if (understood) plan.delays[step] = static_cast<int>(ms);
    } else if (key == L"existing_archive_question") {
      plan.existingArchiveQuestion = value == L"1";
    } else if (key == L"save_complaint") {
      plan.saveComplaint = Unescape(value);
    } else if (key == L"save_failure") {
      plan.saveFailure = Unescape(value);
    } else if (key == L"merge_refusal") {
      plan.mergeRefusal = Unescape(value);
    } else if (key == L"open_file_without_edit") {
      plan.openFileWithoutEdit = value == L"1";
    } else if (key == L"merge_without_buttons") {
      plan.mergeWithoutButtons = value == L"1";
    } else if (key == L"restructure_without_accept") {
      plan.restructureWithoutAccept = value == L"1";
    } else if (key == L"crash_at") {
      plan.crashAt = LowerAscii(value);
      understood = Known(kSteps, plan.crashAt);
      if (!understood) plan.crashAt.clear();
    } else if (key == L"menu_without_command") {
      std::wstring items = value;
      while (understood && !items.empty()) {
        std::wstring pair = SplitToken(items, L";");
        const std::wstring menu = Trim(SplitToken(pair, L","));
        long long m = 0;
        long long i = 0;
        understood = TryParseInt(menu, m) && TryParseInt(Trim(pair), i) && m >= 0 && i >= 0;
        if (understood)
          plan.menuWithoutCommand.emplace_back(static_cast<int>(m), static_cast<int>(i));
      }
    } else if (key == L"dialog_never_comes" || key == L"dialog_hangs") {
      std::vector<std::wstring>& dialogs =
          key == L"dialog_hangs" ? plan.dialogsThatHang : plan.dialogsThatNeverCome;
      std::wstring names = value;
      while (understood && !names.empty()) {
        const std::wstring name = LowerAscii(Trim(SplitToken(names, L",")));
        understood = Known(kDialogs, name);
        if (understood) dialogs.push_back(name);
      }
    } else if (key == L"close_question") {
      plan.closeQuestion = value == L"1";
    } else if (key == L"archive_method") {
      const std::wstring method = LowerAscii(value);
      understood = method == L"deflate" || method == L"stored";
      plan.archiveDeflated = method == L"deflate";
    } else if (key == L"archive_not_written") {
      plan.archiveNotWritten = value == L"1";
    } else if (key == L"archive_truncated") {
      plan.archiveTruncated = value == L"1";
    } else if (key == L"archive_corrupted") {
      plan.archiveCorrupted = value;
    } else if (key == L"archive_left_out") {
      plan.archiveLeftOut = value;
    } else if (key == L"archive_faults_base") {
      plan.archiveFaultsBase = value;
    } else {
      understood = false;
    }
    if (!understood) plan.problems.push_back(line);
  }
  return plan;
}

}  // namespace vedaris::onec
