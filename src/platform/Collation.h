#pragma once

#include <functional>
#include <string_view>

namespace vedaris {

// How the user's locale orders two texts with letter case ignored: negative when `a` comes
// first, 0 when the locale holds them equal, positive when `b` comes first. The program asks the
// system under the user's locale (platform/win/Collation.h); tests give a table of their own.
using TextCompare = std::function<int(std::wstring_view a, std::wstring_view b)>;

}  // namespace vedaris
