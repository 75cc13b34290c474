#pragma once

// Functions of the system libraries that the program needs only now and then: the file and
// folder dialogs, the mail program, the protection of passwords. Each is looked up at its first
// use, so that starting the program does not load those libraries. Each use names the oldest
// Windows that has the function and what the program does without it (Windows 7 is the oldest
// system the program runs on; a function of a newer one is only ever looked up this way).
//
//   static const auto open = SystemFunction<decltype(GetOpenFileNameW)>(L"comdlg32.dll",
//                                                                      "GetOpenFileNameW");
//   if (!open) ...  // the library or the function is missing: treat as the call failing
//   open(&ofn);

#include <windows.h>

namespace vedaris {

// The address of `name` in the system library `library`, loaded from the system folder only
// (never from the program's or the current folder); nullptr when either is missing. The library
// stays loaded until the program ends.
FARPROC FindSystemFunction(const wchar_t* library, const char* name);

template <typename Function>
Function* SystemFunction(const wchar_t* library, const char* name) {
  // Through the generic function pointer type, which converts to every other one.
  return reinterpret_cast<Function*>(
      reinterpret_cast<void (*)()>(FindSystemFunction(library, name)));
}

}  // namespace vedaris
