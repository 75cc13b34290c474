#include "bases/StartOneC.h"

#include "core/Text.h"

namespace vedaris {

std::wstring OneCStartParameters(int modeIndex, bool exclusive, const std::wstring& basePath) {
  static const wchar_t* const kKeywords[3] = {L" ENTERPRISE ", L" CONFIG ", L" MONITOR "};
  if (modeIndex < 0 || modeIndex > 2) modeIndex = 0;
  std::wstring parameters = kKeywords[modeIndex];
  if (modeIndex == 0 && exclusive) parameters += L"/M ";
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

bool LooksLikeOneCExecutable(const std::wstring& path) {
  const std::wstring name = UpperCase(FileNamePart(path));
  return name.compare(0, 4, L"1CV7") == 0 && UpperCase(ExtensionPart(path)) == L".EXE";
}

}  // namespace vedaris
