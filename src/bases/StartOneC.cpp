#include "bases/StartOneC.h"

namespace vedaris {

std::wstring OneCStartParameters(int modeIndex, bool exclusive, const std::wstring& basePath) {
  static const wchar_t* const kKeywords[3] = {L" ENTERPRISE ", L" CONFIG ", L" MONITOR "};
  if (modeIndex < 0 || modeIndex > 2) modeIndex = 0;
  std::wstring parameters = kKeywords[modeIndex];
  if (modeIndex == kUserModeItem && exclusive) parameters += L"/M ";
  parameters += L"/D\"" + basePath + L"\"";
  return parameters;
}

bool CanQuoteBasePath(const std::wstring& basePath) {
  return basePath.find(L'"') == std::wstring::npos;
}

std::wstring UnquotableBasePathMessage(const std::wstring& basePath) {
  return L"Путь к информационной базе содержит двойную кавычку, его нельзя передать "
         L"1С:Предприятию в командной строке:\n" +
         basePath + L"\nИзмените путь базы.";
}

bool ExclusiveForMode(int modeIndex, bool exclusive) {
  if (modeIndex == kConfiguratorItem) return true;
  if (modeIndex == kMonitorItem) return false;
  return exclusive;
}

}  // namespace vedaris
