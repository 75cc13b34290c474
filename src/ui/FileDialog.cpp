#include "ui/FileDialog.h"

#include <windows.h>

#include <cderr.h>
#include <commdlg.h>

#include <algorithm>
#include <vector>

#include "core/Error.h"
#include "platform/win/SystemLibrary.h"
#include "ui/Form.h"

namespace vedaris::ui {

std::wstring FileDialog::DialogFilter(std::wstring_view filter) {
  std::wstring result(filter);
  for (wchar_t& c : result)
    if (c == L'|') c = L'\0';
  result.push_back(L'\0');
  result.push_back(L'\0');
  return result;
}

bool FileDialog::Execute(Form* owner, FileDialogKind kind) {
  constexpr std::size_t kBufferSize = 32768;
  std::vector<wchar_t> buffer(kBufferSize, L'\0');
  fileName.copy(buffer.data(), std::min(fileName.size(), kBufferSize - 1));
  std::wstring filterText = DialogFilter(filter);
  // Another user of the dialog set other filters: the kept index means nothing for them.
  if (filter != usedFilter_) filterIndex = 1;
  usedFilter_ = filter;

  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof(ofn);
  ofn.hwndOwner = Form::DialogOwner(owner);
  ofn.lpstrFilter = filter.empty() ? nullptr : filterText.c_str();
  ofn.nFilterIndex = static_cast<DWORD>(filterIndex);
  ofn.lpstrFile = buffer.data();
  ofn.nMaxFile = static_cast<DWORD>(kBufferSize);
  ofn.lpstrInitialDir = initialDir.empty() ? nullptr : initialDir.c_str();
  ofn.lpstrTitle = title.empty() ? nullptr : title.c_str();
  ofn.lpstrDefExt = defaultExt.empty() ? nullptr : defaultExt.c_str();
  // OFN_NOCHANGEDIR: the program's current folder stays where it was.
  ofn.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_NOCHANGEDIR;
  if (fileMustExist) ofn.Flags |= OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST;
  if (overwritePrompt) ofn.Flags |= OFN_OVERWRITEPROMPT;

  // comdlg32, Windows 2000 and later; without them the dialog fails to open, as an error.
  using ChooseFunction = decltype(GetOpenFileNameW);
  static ChooseFunction* const open =
      SystemFunction<ChooseFunction>(L"comdlg32.dll", "GetOpenFileNameW");
  static ChooseFunction* const save =
      SystemFunction<ChooseFunction>(L"comdlg32.dll", "GetSaveFileNameW");
  static auto* const extendedError =
      SystemFunction<decltype(CommDlgExtendedError)>(L"comdlg32.dll", "CommDlgExtendedError");
  ChooseFunction* const choose = kind == FileDialogKind::Save ? save : open;
  if (!choose || !extendedError) throw vedaris::Error(L"Не удалось открыть окно выбора файла");
  BOOL chosen = choose(&ofn);
  if (!chosen) {
    DWORD error = extendedError();
    if (error == FNERR_INVALIDFILENAME && !fileName.empty()) {
      // A kept name the dialog refuses (a folder that is gone): offer the dialog afresh.
      std::wstring kept = fileName;
      fileName.clear();
      bool result = Execute(owner, kind);
      if (!result) fileName = kept;
      return result;
    }
    if (error != 0) throw vedaris::Error(L"Не удалось открыть окно выбора файла");
    return false;
  }
  fileName = buffer.data();
  filterIndex = static_cast<int>(ofn.nFilterIndex);
  return true;
}

}  // namespace vedaris::ui
