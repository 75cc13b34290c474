#include "driver/SecretScan.h"

#include <commctrl.h>

#include <utility>

#include "core/Cp1251.h"
#include "core/Text.h"
#include "core/Utf8.h"
#include "driver/Files.h"
#include "driver/Registry.h"
#include "driver/Text.h"
#include "driver/Window.h"

namespace vedaris::e2e {
namespace {

constexpr UINT kAnswerTimeoutMs = 3000;

LRESULT AskOr(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT otherwise) {
  DWORD_PTR result = 0;
  return SendMessageTimeoutW(window, message, wParam, lParam, SMTO_ABORTIFHUNG | SMTO_BLOCK,
                             kAnswerTimeoutMs, &result) != 0
             ? static_cast<LRESULT>(result)
             : otherwise;
}

std::wstring Utf16Le(std::string_view bytes) {
  std::wstring text(bytes.size() / 2, L'\0');
  for (std::size_t i = 0; i < text.size(); ++i)
    text[i] = static_cast<wchar_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                   static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
  return text;
}

std::wstring Where(HWND window) {
  return L"окно " + WindowClass(window) + L" \"" + WindowText(GetAncestor(window, GA_ROOT)) +
         L"\" процесса " + std::to_wstring(WindowProcessId(window));
}

BOOL CALLBACK CollectTop(HWND window, LPARAM list) {
  reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
  return TRUE;
}

BOOL CALLBACK CollectChild(HWND window, LPARAM list) {
  reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
  return TRUE;
}

std::vector<std::wstring> ComboItems(HWND combo) {
  std::vector<std::wstring> items;
  const LRESULT count = AskOr(combo, CB_GETCOUNT, 0, 0, 0);
  for (LRESULT i = 0; i < count && i < 10000; ++i) {
    const LRESULT length = AskOr(combo, CB_GETLBTEXTLEN, i, 0, CB_ERR);
    if (length == CB_ERR || length < 0) continue;
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const LRESULT copied =
        AskOr(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text.data()), CB_ERR);
    text.resize(copied > 0 ? static_cast<std::size_t>(copied) : 0);
    items.push_back(std::move(text));
  }
  return items;
}

}  // namespace

SecretScan::SecretScan(std::wstring marker) : marker_(std::move(marker)) {}

void SecretScan::Text(std::wstring_view where, std::wstring_view text) {
  ++looked_;
  if (FindNoCase(text, marker_) != std::wstring_view::npos) findings_.emplace_back(where);
}

void SecretScan::Bytes(std::wstring_view where, std::string_view bytes) {
  const std::wstring place(where);
  Text(place + L" (1251)", DecodeCp1251(bytes));
  Text(place + L" (UTF-8)", DecodeUtf8(bytes));
  Text(place + L" (UTF-16)", Utf16Le(bytes));
  if (bytes.size() > 1) Text(place + L" (UTF-16, со второго байта)", Utf16Le(bytes.substr(1)));
}

void SecretScan::Folder(const std::wstring& folder, const std::wstring& journal) {
  const std::wstring base = WithTrailingBackslash(folder);
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((base + L"*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const std::wstring name = found.cFileName;
    if (name == L"." || name == L"..") continue;
    const std::wstring path = base + name;
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      Folder(path, journal);
    } else if (!journal.empty() && EqualsNoCase(path, journal)) {
      if (std::optional<std::string> bytes = ReadBytes(path))
        Journal(onec::ParseJournal(*bytes), L"журнал " + path);
    } else if (std::optional<std::string> bytes = ReadBytes(path)) {
      Bytes(L"файл " + path, *bytes);
    } else {
      findings_.push_back(L"файл " + path + L" не прочитан");
    }
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

void SecretScan::Journal(const std::vector<onec::JournalLine>& lines, std::wstring_view where) {
  for (const onec::JournalLine& line : lines) {
    const std::wstring place = std::wstring(where) + L", " + line.time + L" " + line.event;
    Text(place, line.event);
    for (const auto& [key, value] : line.fields) {
      // The command line of 1C:Enterprise is where its password belongs.
      if (key == L"cmdline") continue;
      Text(place + L" " + key, key + L"=" + value);
    }
  }
}

void SecretScan::Window(HWND window) {
  const std::wstring kind = WindowClass(window);
  const LONG style = GetWindowLongW(window, GWL_STYLE);
  // The Configurator's own password boxes are where its password belongs.
  if (EqualsNoCase(kind, L"Edit") && (style & ES_PASSWORD) &&
      IsOnecProcess(WindowProcessId(window)))
    return;
  const std::wstring where = Where(window);
  Text(where, WindowText(window));
  if (EqualsNoCase(kind, L"ListBox") || EqualsNoCase(kind, L"ComboLBox")) {
    for (const std::wstring& item : ListItems(window)) Text(where + L", строка списка", item);
  } else if (EqualsNoCase(kind, L"ComboBox")) {
    for (const std::wstring& item : ComboItems(window)) Text(where + L", строка списка", item);
  } else if (EqualsNoCase(kind, WC_TREEVIEWW)) {
    for (const TreeItem& item : TreeItems(window)) Text(where + L", строка дерева", item.text);
  } else if (EqualsNoCase(kind, STATUSCLASSNAMEW)) {
    for (const std::wstring& panel : StatusBarTexts(window)) Text(where + L", панель", panel);
  }
}

void SecretScan::Windows(const std::function<bool(DWORD)>& ownedBy) {
  std::vector<HWND> tops;
  EnumWindows(CollectTop, reinterpret_cast<LPARAM>(&tops));
  for (HWND top : tops) {
    if (!IsWindow(top) || (ownedBy && !ownedBy(WindowProcessId(top)))) continue;
    Window(top);
    std::vector<HWND> children;
    EnumChildWindows(top, CollectChild, reinterpret_cast<LPARAM>(&children));
    for (HWND child : children) Window(child);
  }
}

void SecretScan::Registry(HKEY root, const std::wstring& key) {
  for (const auto& [name, data] : ReadStringValues(root, key))
    Text(L"реестр " + key + L"\\" + name, name + L"=" + data);
  for (const std::wstring& subkey : ReadSubkeyNames(root, key)) {
    Text(L"реестр " + key, subkey);
    Registry(root, key + L"\\" + subkey);
  }
}

std::string SecretScan::Report() const {
  std::string text = "пароль найден в " + std::to_string(findings_.size()) + " местах:";
  for (const std::wstring& place : findings_) text += "\n  " + Narrow(place);
  return text;
}

bool IsOnecProcess(DWORD processId) {
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
  if (!process) return false;
  wchar_t path[MAX_PATH * 4];
  DWORD size = MAX_PATH * 4;
  const bool named = QueryFullProcessImageNameW(process, 0, path, &size) != 0;
  CloseHandle(process);
  return named && EqualsNoCase(FileNamePart(std::wstring(path, size)), L"1cv7.exe");
}

std::vector<std::wstring> StatusBarTexts(HWND statusBar) {
  std::vector<std::wstring> panels;
  const LRESULT count = AskOr(statusBar, SB_GETPARTS, 0, 0, 0);
  if (count <= 0) return panels;
  HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE,
                               WindowProcessId(statusBar));
  if (!process) return panels;
  constexpr std::size_t kChars = 4096;
  void* remote = VirtualAllocEx(process, nullptr, kChars * sizeof(wchar_t),
                                MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  for (LRESULT part = 0; remote && part < count; ++part) {
    const LRESULT answer = AskOr(statusBar, SB_GETTEXTLENGTHW, part, 0, 0);
    const std::size_t length = LOWORD(answer);
    if ((HIWORD(answer) & SBT_OWNERDRAW) || length == 0 || length >= kChars) {
      panels.emplace_back();
      continue;
    }
    AskOr(statusBar, SB_GETTEXTW, part, reinterpret_cast<LPARAM>(remote), 0);
    std::wstring text(length, L'\0');
    SIZE_T read = 0;
    if (!ReadProcessMemory(process, remote, text.data(), length * sizeof(wchar_t), &read))
      text.clear();
    panels.push_back(std::move(text));
  }
  if (remote) VirtualFreeEx(process, remote, 0, MEM_RELEASE);
  CloseHandle(process);
  return panels;
}

}  // namespace vedaris::e2e
