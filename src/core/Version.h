#pragma once

namespace vedaris {

// The program's own title and version, as the user sees them.
inline constexpr const wchar_t* kProgramTitle = L"Ведарис";
inline constexpr const wchar_t* kProgramVersion = L"1.15.1";

}  // namespace vedaris
