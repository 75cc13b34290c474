#pragma once

#include <string>
#include <string_view>

namespace vedaris::e2e {

// UTF-8, for failure messages and the names of gtest.
std::string Narrow(std::wstring_view text);
std::wstring Widen(std::string_view utf8);

// A control's caption as the user reads it: "&Да" and "Да" are the same caption ("&&" stays "&").
std::wstring WithoutMnemonic(std::wstring_view caption);

}  // namespace vedaris::e2e
