#pragma once

// The version comes from VERSION at the top of the tree, as three numbers that the build defines
// (cmake/Version.cmake); the version resource makes its text of the same numbers.
#if !defined(VEDARIS_VERSION_MAJOR) || !defined(VEDARIS_VERSION_MINOR) || \
    !defined(VEDARIS_VERSION_PATCH)
#error "VEDARIS_VERSION_MAJOR, _MINOR and _PATCH come from cmake/Version.cmake"
#endif
#define VEDARIS_VERSION_TEXT_OF(x) #x
#define VEDARIS_VERSION_TEXT(x) VEDARIS_VERSION_TEXT_OF(x)

namespace vedaris {

// The program's own title and version, as the user sees them.
inline constexpr const wchar_t* kProgramTitle = L"Ведарис";
inline constexpr const wchar_t* kProgramVersion =
    L"" VEDARIS_VERSION_TEXT(VEDARIS_VERSION_MAJOR.VEDARIS_VERSION_MINOR.VEDARIS_VERSION_PATCH);

}  // namespace vedaris
