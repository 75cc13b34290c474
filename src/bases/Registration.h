#pragma once

#include <string>

#include "bases/BaseList.h"

namespace vedaris {

// What the registration dialog's entry amounts to. The dialog's form Tag names the field to
// focus when it opens again: 1 the title, 2 the path.
struct RegistrationCheck {
  int focusTag = 0;   // 0: accepted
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
