#pragma once

#include "platform/DataProtection.h"

namespace vedaris {

// CryptProtectData and CryptUnprotectData in the current user's scope, never with a prompt
// (CRYPTPROTECT_UI_FORBIDDEN). The protected data is the password's UTF-16 text; a fixed
// additional secret of the program keeps blobs of other programs from opening as passwords.
class WinDataProtection : public DataProtection {
 public:
  std::wstring Protect(std::wstring_view plain) override;
  std::optional<std::wstring> Unprotect(std::wstring_view text) override;
};

// The program's data protection.
WinDataProtection& SystemDataProtection();

}  // namespace vedaris
