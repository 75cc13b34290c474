#include "platform/Passwords.h"

#include <optional>
#include <string>

#include "core/Text.h"
#include "platform/DataProtection.h"

namespace vedaris {

namespace {

constexpr std::wstring_view kPassword = L"Пароль";
constexpr std::wstring_view kArchivePassword = L"ПарольНаАрхив";

// Rebuilds `params` with the value of each password line that `change` (key, value) gives a new
// one for.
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
    changed.Add(line.substr(0, eq), change(line.substr(0, eq), line.substr(eq + 1)));
  }
  return changed;
}

}  // namespace

bool IsPasswordKey(std::wstring_view key) {
  return EqualsNoCase(key, kPassword) || EqualsNoCase(key, kArchivePassword);
}

ActionParams OpenPasswords(const ActionParams& params, DataProtection& protection,
                           SealedPasswords* sealed) {
  SealedPasswords found;
  bool passwordSeen = false, archivePasswordSeen = false;
  ActionParams opened =
      ChangedPasswords(params, [&](std::wstring_view key, std::wstring_view value) {
        const bool archive = EqualsNoCase(key, kArchivePassword);
        bool& seen = archive ? archivePasswordSeen : passwordSeen;
        const bool first = !seen;
        seen = true;
        if (!DataProtection::IsProtected(value)) return std::wstring(value);
        std::optional<std::wstring> plain = protection.Unprotect(value);
        if (!plain && first) (archive ? found.archivePassword : found.password) = true;
        return plain.value_or(std::wstring());
      });
  if (sealed) *sealed = found;
  return opened;
}

void ProtectPasswords(ActionParams& params, DataProtection& protection) {
  params = ChangedPasswords(params, [&](std::wstring_view, std::wstring_view value) {
    return value.empty() ? std::wstring() : protection.Protect(value);
  });
}

}  // namespace vedaris
