#pragma once

#include <optional>
#include <string>

#include "platform/Registry.h"

namespace vedaris {

// Where 1C:Enterprise 7.7 registers its executable: under HKEY_LOCAL_MACHINE, the first subkey of
// this key (in the registry's order) whose name begins with "1С:" (digit one, Cyrillic Es, colon)
// holds the path in its string value "1CPath".
inline constexpr std::wstring_view kOneCVersionsKey = L"\\Software\\1C\\1Cv7\\7.7";
inline constexpr std::wstring_view kOneCSubkeyPrefix = L"1С:";
inline constexpr std::wstring_view kOneCPathValue = L"1CPath";

// The registered 1C:Enterprise executable, or nullopt when the key, a matching subkey or its
// value is missing. Only the first matching subkey is looked at.
std::optional<std::wstring> FindOneCExecutable(Registry& registry);

}  // namespace vedaris
