#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vedaris {

// Protection of secrets for the current Windows user: the passwords that the settings file keeps
// (`Пароль`, `ПарольНаАрхив`). A protected value is text: kProtectedMark followed by the base64 of
// the protected data, so it survives the settings file's code page and its blank trimming, and it
// is told apart from a plain password of an older file by the mark.
//
// Two implementations: the Windows data protection functions (platform/win/DataProtection.h) and
// a fake for tests (platform/FakeDataProtection.h).
inline constexpr std::wstring_view kProtectedMark = L"DPAPI:";

class DataProtection {
 public:
  DataProtection() = default;
  DataProtection(const DataProtection&) = delete;
  DataProtection& operator=(const DataProtection&) = delete;
  virtual ~DataProtection() = default;

  // The protected text form of `plain`. Throws Error when the system refuses to protect it.
  virtual std::wstring Protect(std::wstring_view plain) = 0;
  // The plain text of a protected form; null when it cannot be opened here (written by another
  // user or on another machine, or damaged). Never throws.
  virtual std::optional<std::wstring> Unprotect(std::wstring_view text) = 0;

  // True when the text carries the mark of a protected value.
  static bool IsProtected(std::wstring_view text) { return text.starts_with(kProtectedMark); }
};

}  // namespace vedaris
