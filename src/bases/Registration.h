#pragma once

#include <string>

#include "bases/BaseList.h"

namespace vedaris {

// The fields of the registration dialog; the one at fault takes the focus when it opens again.
enum class RegistrationField { None, Title, Path };

// What the registration dialog's entry amounts to.
struct RegistrationCheck {
  RegistrationField fieldAtFault = RegistrationField::None;  // None: accepted
  std::wstring path;  // when accepted: the path trimmed, with a final "\"
};

// Checks a title and a path typed into the registration dialog against the list, skipping the
// base being changed (`skip`, -1 when registering): a title another base has (letter case
// ignored) goes back to the title; an empty path, or one another base has once its final "\" is
// added, goes back to the path.
RegistrationCheck CheckRegistration(const BaseList& list, const std::wstring& title,
                                    const std::wstring& pathText, int skip);

// A folder chosen in the folder dialog, as the path field shows it: with a final "\".
std::wstring FolderWithBackslash(const std::wstring& folder);

}  // namespace vedaris
