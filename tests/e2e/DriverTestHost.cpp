/*
 * Turns the test executable into a small window program when its command line asks for one. The
 * initializer of a constant parses the arguments at start-up and, on a match, passes the titles to
 * RunHost and ends the process with its result. RunHost builds the window and pumps messages;
 * button clicks, list changes and accelerators reach HostProc as WM_COMMAND, and OnCommand writes
 * their effect into kHostStatus or the status bar. hostWindow must be set before that, since
 * ShowStatus finds the text control through it.
 */
#include "DriverTestHost.h"

#include <windows.h>
// After <windows.h>, which they need.
#include <commctrl.h>
#include <shellapi.h>

#include <string>

namespace vedaris::e2e {

namespace {

HWND hostWindow = nullptr;
int presses = 0;

void ShowStatus(const std::wstring& text) {
  SetDlgItemTextW(hostWindow, kHostStatus, text.c_str());
}

void OnCommand(HWND window, int id, int code) {
  switch (id) {
    case kHostPress: {
      // Counts up before printing, so the first press turns "Нажатий: 0" into "Нажатий: 1".
      ShowStatus(L"Нажатий: " + std::to_wstring(++presses));
      wchar_t text[256] = {};
      GetDlgItemTextW(hostWindow, kHostEdit, text, 256);
      // Parts count from 0, so 1 is the second panel; the buffer has already cut the text to 255
      // characters.
      SendDlgItemMessageW(hostWindow, kHostStatusBar, SB_SETTEXTW, 1,
                          reinterpret_cast<LPARAM>(text));
      break;
    }
    case kHostDisabled:
      ShowStatus(L"Нажата недоступная");
      break;
    case kHostAsk: {
      // MessageBoxW runs its own message loop, so OnCommand goes on only after the answer, and
      // RunHost's accelerators are not translated meanwhile.
      const int answer =
          MessageBoxW(window, L"Продолжить работу?", L"Вопрос хоста", MB_YESNO | MB_ICONQUESTION);
      ShowStatus(answer == IDYES ? L"Ответ: да" : L"Ответ: нет");
      break;
    }
    case kHostList:
      // With LBS_NOTIFY the list also reports focus changes under the same id, and these must not
      // overwrite the status. The list is a child of the panel, so it is looked up there; its
      // index counts from 0, so "второй" shows "Выбран: 1".
      if (code == LBN_SELCHANGE)
        ShowStatus(L"Выбран: " +
                   std::to_wstring(SendDlgItemMessageW(GetDlgItem(window, kHostPanel), kHostList,
                                                       LB_GETCURSEL, 0, 0)));
      break;
    case kHostSave:
      ShowStatus(L"Ctrl+S");
      break;
    case kHostDelete:
      ShowStatus(L"Del");
      break;
    case kHostCommand:
      ShowStatus(L"Команда");
      break;
  }
}

LRESULT CALLBACK PanelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The list's notifications go on to the host window, as a form's panel hands them on.
  if (message == WM_COMMAND) return SendMessageW(GetParent(window), message, wParam, lParam);
  return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      OnCommand(window, LOWORD(wParam), HIWORD(wParam));
      return 0;
    case WM_DESTROY:
      // The code travels as WM_QUIT's wParam, which RunHost returns.
      PostQuitMessage(kHostExitCode);
      return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

HWND Control(HWND parent, const wchar_t* className, const wchar_t* text, DWORD style, int x, int y,
             int width, int height, int id) {
  // For a child window the menu parameter carries the control id, which comes back in WM_COMMAND
  // and which GetDlgItem looks for.
  return CreateWindowExW(0, className, text, WS_CHILD | WS_VISIBLE | style, x, y, width, height,
                         parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                         GetModuleHandleW(nullptr), nullptr);
}

int RunHost(const std::wstring& title, const std::wstring& childTitle) {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  if (!childTitle.empty()) {
    wchar_t exe[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    // The second host gets one title only, so its own childTitle is empty and the chain stops
    // there. CreateProcessW may write to the command line, hence the mutable buffer.
    std::wstring commandLine =
        L"\"" + std::wstring(exe) + L"\" --driver-host \"" + childTitle + L"\"";
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info = {};
    if (CreateProcessW(exe, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                       &startup, &info)) {
      // Closing the handles does not end the second host; it runs on independently.
      CloseHandle(info.hThread);
      CloseHandle(info.hProcess);
    }
  }

  WNDCLASSEXW hostClass = {};
  hostClass.cbSize = sizeof hostClass;
  hostClass.lpfnWndProc = HostProc;
  hostClass.hInstance = instance;
  hostClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  hostClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  hostClass.lpszClassName = L"VedarisDriverHost";
  RegisterClassExW(&hostClass);
  WNDCLASSEXW panelClass = hostClass;
  panelClass.lpfnWndProc = PanelProc;
  panelClass.lpszClassName = L"VedarisDriverPanel";
  RegisterClassExW(&panelClass);

  hostWindow = CreateWindowExW(0, L"VedarisDriverHost", title.c_str(),
                               WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 100, 100,
                               420, 300, nullptr, nullptr, instance, nullptr);
  Control(hostWindow, L"Edit", L"исходный текст", WS_BORDER | ES_AUTOHSCROLL, 10, 10, 200, 22,
          kHostEdit);
  Control(hostWindow, L"Button", L"&Нажать", BS_PUSHBUTTON, 10, 40, 90, 25, kHostPress);
  Control(hostWindow, L"Button", L"Вопрос", BS_PUSHBUTTON, 110, 40, 90, 25, kHostAsk);
  Control(hostWindow, L"Button", L"Флажок", BS_AUTOCHECKBOX, 210, 40, 90, 25, kHostCheck);
  HWND disabled =
      Control(hostWindow, L"Button", L"Недоступна", BS_PUSHBUTTON, 310, 40, 90, 25, kHostDisabled);
  EnableWindow(disabled, FALSE);
  Control(hostWindow, L"Static", L"Нажатий: 0", 0, 10, 75, 300, 20, kHostStatus);
  HWND panel = Control(hostWindow, L"VedarisDriverPanel", L"", 0, 10, 100, 200, 100, kHostPanel);
  HWND list = Control(panel, L"ListBox", L"", WS_BORDER | LBS_NOTIFY | LBS_HASSTRINGS, 0, 0, 200,
                      90, kHostList);
  for (const wchar_t* item : {L"первый", L"второй", L"третий"})
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));

  // Registers the tree view and status bar classes, which must exist before those controls are
  // created.
  INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_TREEVIEW_CLASSES | ICC_BAR_CLASSES};
  InitCommonControlsEx(&controls);
  HWND tree = Control(hostWindow, WC_TREEVIEWW, L"", WS_BORDER | TVS_HASLINES | TVS_HASBUTTONS, 220,
                      100, 180, 150, kHostTree);
  auto add = [&](HTREEITEM parent, const wchar_t* text, int image, LPARAM data) {
    TVINSERTSTRUCTW insert = {};
    insert.hParent = parent;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
    insert.item.pszText = const_cast<wchar_t*>(text);
    insert.item.iImage = insert.item.iSelectedImage = image;
    insert.item.lParam = data;
    return reinterpret_cast<HTREEITEM>(
        SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
  };
  HTREEITEM first = add(TVI_ROOT, L"Первое действие", 16, 1);
  HTREEITEM step = add(first, L"Шаг", 24, 0);
  add(step, L"Подшаг", 25, 1);
  add(TVI_ROOT, L"Второе действие", 5, 0);
  // Comes after the child was added, since an item without children does not expand; "Шаг" stays
  // collapsed.
  SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(first));
  HWND statusBar = Control(hostWindow, STATUSCLASSNAMEW, L"", 0, 0, 0, 0, 0, kHostStatusBar);
  // Right edges, not widths: the panels span 0 to 150, 150 to 300, and 300 to the window's border.
  int parts[] = {150, 300, -1};
  SendMessageW(statusBar, SB_SETPARTS, 3, reinterpret_cast<LPARAM>(parts));
  SendMessageW(statusBar, SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(L"Готово"));
  // For an owner-drawn part the last argument is the owner's data, not a string, so this panel
  // holds no text.
  SendMessageW(statusBar, SB_SETTEXTW, 2 | SBT_OWNERDRAW, 0);

  ACCEL keys[] = {{FCONTROL | FVIRTKEY, 'S', kHostSave}, {FVIRTKEY, VK_DELETE, kHostDelete}};
  HACCEL accelerators = CreateAcceleratorTableW(keys, 2);
  ShowWindow(hostWindow, SW_SHOWNORMAL);
  UpdateWindow(hostWindow);

  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    // A translated key has already been sent as WM_COMMAND and must not be dispatched too. This
    // holds whichever control has the focus, so Del in the edit field shows "Del" and erases
    // nothing.
    if (TranslateAcceleratorW(hostWindow, accelerators, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  DestroyAcceleratorTable(accelerators);
  return static_cast<int>(msg.wParam);
}

// Runs before the test runner's main: a host never reaches the tests.
const bool kHostChecked = [] {
  int count = 0;
  wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &count);
  if (args && count >= 3 && std::wstring(args[1]) == L"--driver-host") {
    // The titles are copied first because LocalFree releases the block that holds all the argument
    // strings.
    const std::wstring title = args[2];
    const std::wstring childTitle = count >= 4 ? args[3] : L"";
    LocalFree(args);
    ExitProcess(static_cast<UINT>(RunHost(title, childTitle)));
  }
  if (args) LocalFree(args);
  return true;
}();

}  // namespace

}  // namespace vedaris::e2e
