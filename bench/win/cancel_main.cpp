// bench_cancel: the reference of the cancel figure. A window like the execution window with one
// "Отмена" button that waits on a process the plain way: 500 ms on the process, only then a look
// at its message queue, and after a click there the same question box as the program's.
//   bench_cancel.exe PID    waits on process PID until it ends or the question is answered Yes

#include <windows.h>

#include <cwchar>

namespace {

constexpr int kCancelId = 1;
constexpr DWORD kStepMs = 500;
bool cancelAsked = false;

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND && LOWORD(wParam) == kCancelId) {
    cancelAsked = true;
    return 0;
  }
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int show) {
  const DWORD processId = static_cast<DWORD>(std::wcstoul(commandLine, nullptr, 10));
  HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, processId);
  if (process == nullptr) return 1;
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = L"VedarisBenchCancel";
  if (!RegisterClassExW(&windowClass)) return 1;
  HWND window =
      CreateWindowExW(0, windowClass.lpszClassName, L"Выполнение действий...", WS_OVERLAPPEDWINDOW,
                      CW_USEDEFAULT, CW_USEDEFAULT, 480, 320, nullptr, nullptr, instance, nullptr);
  if (window == nullptr) return 1;
  CreateWindowExW(0, L"BUTTON", L"Отмена", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 370, 250, 90, 26,
                  window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kCancelId)), instance,
                  nullptr);
  ShowWindow(window, show);
  UpdateWindow(window);
  for (;;) {
    if (WaitForSingleObject(process, kStepMs) != WAIT_TIMEOUT) break;
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) return 0;
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    if (cancelAsked) {
      cancelAsked = false;
      if (MessageBoxW(window, L"Вы уверены что хотите прервать выполнение действий?", L"Выполнение",
                      MB_YESNO | MB_ICONQUESTION) == IDYES)
        break;
    }
  }
  CloseHandle(process);
  DestroyWindow(window);
  return 0;
}
