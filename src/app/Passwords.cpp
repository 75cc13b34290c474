#include "app/Passwords.h"

#include <string>

#include "core/Text.h"
#include "platform/DataProtection.h"

namespace vedaris {

bool IsPasswordKey(std::wstring_view key) {
  constexpr std::wstring_view kPassword = L"Пароль";
  constexpr std::wstring_view kArchivePassword = L"ПарольНаАрхив";
  return EqualsNoCase(key, kPassword) || EqualsNoCase(key, kArchivePassword);
}

namespace {

// Rebuilds `params` with the value of each password line that `change` gives a new one for.
template <typename Change>
ActionParams ChangedPasswords(const ActionParams& params, Change change) {
  ActionParams changed;
  for (std::size_t i = 0; i < params.Count(); ++i) {
    const std::wstring_view line = params.Line(i);
    const std::size_t eq = line.find(L'=');
    if (eq == std::wstring_view::npos || !IsPasswordKey(line.substr(0, eq))) {
      changed.AddLine(line);
      continue;
    }
    changed.Add(line.substr(0, eq), change(line.substr(eq + 1)));
  }
  return changed;
}

}  // namespace

ActionParams OpenPasswords(const ActionParams& params, DataProtection& protection) {
  return ChangedPasswords(params, [&](std::wstring_view value) {
    if (!DataProtection::IsProtected(value)) return std::wstring(value);
    return protection.Unprotect(value).value_or(std::wstring());
  });
}

void ProtectPasswords(ActionParams& params, DataProtection& protection) {
  params = ChangedPasswords(params, [&](std::wstring_view value) {
    return value.empty() ? std::wstring() : protection.Protect(value);
  });
}

}  // namespace vedaris
