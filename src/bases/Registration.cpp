#include "bases/Registration.h"

#include "core/Text.h"

namespace vedaris {

RegistrationCheck CheckRegistration(const BaseList& list, const std::wstring& title,
                                    const std::wstring& pathText, int skip) {
  if (list.FindTitle(title, skip) >= 0) return {RegistrationField::Title, L""};
  const std::wstring path = Trim(pathText);
  if (path.empty()) return {RegistrationField::Path, L""};
  const std::wstring withSlash = FolderWithBackslash(path);
  if (list.FindPath(withSlash, skip) >= 0) return {RegistrationField::Path, L""};
  return {RegistrationField::None, withSlash};
}

std::wstring FolderWithBackslash(const std::wstring& folder) {
  if (!folder.empty() && folder.back() == L'\\') return folder;
  return folder + L"\\";
}

}  // namespace vedaris
