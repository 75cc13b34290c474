#pragma once

#include <string>

namespace vedaris {

// The three ways the selection window starts 1C:Enterprise, the items of its mode list.
inline constexpr const wchar_t* kOneCModeTexts[3] = {L"1С:Предприятие", L"Конфигуратор",
                                                     L"Монитор"};
inline constexpr int kOneCModeFirstImage = 12;

// The parameters that follow the quoted executable: the mode's keyword (" ENTERPRISE ",
// " CONFIG ", " MONITOR "), "/M " for an exclusive start in user mode only, and /D with the base's
// directory in quotes, exactly as registered.
std::wstring OneCStartParameters(int modeIndex, bool exclusive, const std::wstring& basePath);

// A base directory with a double quote in it cannot be passed in quotes: the quote would end the
// /D argument early and hand the rest to 1C:Enterprise as further words. Such a base is not
// started; the message says why.
bool CanQuoteBasePath(const std::wstring& basePath);
std::wstring UnquotableBasePathMessage(const std::wstring& basePath);

// A file chosen as the 1C:Enterprise executable is taken when its name, upper-cased, begins with
// "1CV7" and its extension is ".EXE" (1cv7.exe, 1cv7l.exe, 1cv7s.exe).
bool LooksLikeOneCExecutable(const std::wstring& path);

}  // namespace vedaris
