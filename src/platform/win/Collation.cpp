#include "platform/win/Collation.h"

#include <windows.h>

#include "core/Text.h"

namespace vedaris {

int CompareUserLocale(std::wstring_view a, std::wstring_view b) {
  // CompareStringEx is there from Windows Vista on; the program needs Windows 7.
  const int result = CompareStringEx(LOCALE_NAME_USER_DEFAULT, NORM_IGNORECASE, a.data(),
                                     static_cast<int>(a.size()), b.data(),
                                     static_cast<int>(b.size()), nullptr, nullptr, 0);
  if (result == 0) {
    // The system could not compare (it fails only on bad arguments): our upper-casing decides.
    const std::wstring upperA = UpperCase(a), upperB = UpperCase(b);
    return upperA < upperB ? -1 : upperB < upperA ? 1 : 0;
  }
  return result - CSTR_EQUAL;
}

}  // namespace vedaris
