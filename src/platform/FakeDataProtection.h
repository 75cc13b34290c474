#pragma once

#include <string>

#include "platform/DataProtection.h"

namespace vedaris {

// Data protection for tests: reversible scrambling keyed by a user name, in the same marked text
// form as the real one. A value protected for one user does not open for another, and a damaged
// value opens for nobody, as with the Windows functions. The plain text never shows in the
// protected form.
class FakeDataProtection : public DataProtection {
 public:
  explicit FakeDataProtection(std::wstring user = L"user") : user_(std::move(user)) {}

  std::wstring Protect(std::wstring_view plain) override;
  std::optional<std::wstring> Unprotect(std::wstring_view text) override;

  // When set, Protect throws Error, as when the system refuses.
  bool refuse = false;

 private:
  std::wstring user_;
};

}  // namespace vedaris
