#pragma once

#include <string>

namespace vedaris {

// The three ways the selection window starts 1C:Enterprise, the items of its mode list.
inline constexpr const wchar_t* kOneCModeTexts[3] = {L"1С:Предприятие", L"Конфигуратор",
                                                     L"Монитор"};
inline constexpr int kOneCModeFirstImage = 12;
inline constexpr int kUserModeItem = 0;
inline constexpr int kConfiguratorItem = 1;
inline constexpr int kMonitorItem = 2;

// The parameters that follow the quoted executable: the mode's keyword (" ENTERPRISE ",
// " CONFIG ", " MONITOR "), "/M " for an exclusive start in user mode only, and /D with the base's
// directory in quotes, exactly as registered.
std::wstring OneCStartParameters(int modeIndex, bool exclusive, const std::wstring& basePath);

// A base directory with a double quote in it cannot be passed in quotes: the quote would end the
// /D argument early and hand the rest to 1C:Enterprise as further words. Such a base is not
// started; the message says why.
bool CanQuoteBasePath(const std::wstring& basePath);
std::wstring UnquotableBasePathMessage(const std::wstring& basePath);

// "Монопольно" once the mode list shows `modeIndex`, the box ticked as `exclusive` before: it
// shows how the mode starts, the Configurator always exclusively and the monitor never (the box
// is disabled then); user mode leaves the user's choice. The wizard's start mode follows the same
// rule.
bool ExclusiveForMode(int modeIndex, bool exclusive);
// The box can be changed in user mode only.
inline bool ExclusiveChoosable(int modeIndex) {
  return modeIndex == kUserModeItem;
}

}  // namespace vedaris
