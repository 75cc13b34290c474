// A report program for tests: writes the files packed at its own end (ReportPack.h) into its
// working folder and ends. It shows no window.

#include <windows.h>

#include <string>

#include "tools/reportfix/ReportPack.h"

namespace {

std::string ReadOwnFile() {
  wchar_t path[MAX_PATH * 2] = {};
  if (!GetModuleFileNameW(nullptr, path, MAX_PATH * 2)) return {};
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  std::string bytes;
  LARGE_INTEGER size{};
  if (GetFileSizeEx(file, &size) && size.QuadPart < (1 << 28)) {
    bytes.resize(static_cast<std::size_t>(size.QuadPart));
    DWORD read = 0;
    if (!ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) ||
        read != bytes.size()) {
      bytes.clear();
    }
  }
  CloseHandle(file);
  return bytes;
}

bool WriteOne(const vedaris::reportfix::PackedFile& packed) {
  // A plain name only: the files land in the working folder and nowhere else.
  if (packed.name.empty() || packed.name.find_first_of(L"\\/:") != std::wstring::npos) return false;
  HANDLE file = CreateFileW(packed.name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool ok = WriteFile(file, packed.data.data(), static_cast<DWORD>(packed.data.size()),
                            &written, nullptr) &&
                  written == packed.data.size();
  CloseHandle(file);
  return ok;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  int failed = 0;
  for (const vedaris::reportfix::PackedFile& file :
       vedaris::reportfix::UnpackFiles(ReadOwnFile())) {
    if (!WriteOne(file)) ++failed;
  }
  return failed;
}
