#include "ui/FolderDialog.h"

#include <objbase.h>
#include <shlobj.h>
#include <windows.h>

#include <vector>

#include "core/Error.h"
#include "platform/win/Files.h"
#include "platform/win/SystemLibrary.h"
#include "ui/Form.h"

namespace vedaris::ui {

namespace {

int CALLBACK BrowseCallback(HWND dialog, UINT msg, LPARAM, LPARAM data) {
  if (msg == BFFM_INITIALIZED && data) {
    const auto* start = reinterpret_cast<const std::wstring*>(data);
    if (SystemFiles().FolderExists(*start))
      SendMessageW(dialog, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(start->c_str()));
  }
  return 0;
}

// The dialog's functions, found at the first use: ole32 and shell32 (the new dialog style of
// shell32 5.0), Windows 2000 and later. Without one of them the dialog fails to open, as an error.
struct FolderFunctions {
  decltype(CoInitializeEx)* initialize =
      SystemFunction<decltype(CoInitializeEx)>(L"ole32.dll", "CoInitializeEx");
  decltype(CoUninitialize)* uninitialize =
      SystemFunction<decltype(CoUninitialize)>(L"ole32.dll", "CoUninitialize");
  decltype(CoTaskMemFree)* free =
      SystemFunction<decltype(CoTaskMemFree)>(L"ole32.dll", "CoTaskMemFree");
  decltype(SHBrowseForFolderW)* browse =
      SystemFunction<decltype(SHBrowseForFolderW)>(L"shell32.dll", "SHBrowseForFolderW");
  decltype(SHGetPathFromIDListW)* pathOf =
      SystemFunction<decltype(SHGetPathFromIDListW)>(L"shell32.dll", "SHGetPathFromIDListW");
  bool Complete() const { return initialize && uninitialize && free && browse && pathOf; }
};

const FolderFunctions& Functions() {
  static const FolderFunctions functions;
  return functions;
}

// The new dialog style needs COM on this thread; a thread that has it already keeps its own.
class ComScope {
 public:
  ComScope()
      : result_(
            Functions().initialize(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)) {}
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;
  ~ComScope() {
    if (SUCCEEDED(result_)) Functions().uninitialize();
  }

 private:
  HRESULT result_;
};

}  // namespace

bool FolderDialog::Execute(Form* owner) {
  if (!Functions().Complete()) throw vedaris::Error(L"Не удалось открыть окно выбора папки");
  ComScope com;
  std::wstring start = folder;
  std::vector<wchar_t> display(MAX_PATH, L'\0');
  BROWSEINFOW info{};
  info.hwndOwner = Form::DialogOwner(owner);
  info.pszDisplayName = display.data();
  info.lpszTitle = title.empty() ? nullptr : title.c_str();
  info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
  info.lpfn = &BrowseCallback;
  info.lParam = reinterpret_cast<LPARAM>(&start);
  PIDLIST_ABSOLUTE chosen = Functions().browse(&info);
  if (!chosen) return false;
  // Paths longer than MAX_PATH do not come out of SHGetPathFromIDListW.
  std::vector<wchar_t> path(MAX_PATH + 1, L'\0');
  BOOL isFolder = Functions().pathOf(chosen, path.data());
  Functions().free(chosen);
  if (!isFolder || path[0] == L'\0') return false;
  folder = path.data();
  return true;
}

}  // namespace vedaris::ui
