#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  MessageBoxW(nullptr, L"Ведарис", L"Ведарис", MB_OK);
  return 0;
}
