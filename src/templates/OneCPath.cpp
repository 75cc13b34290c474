#include "templates/OneCPath.h"

#include <vector>

#include "core/Text.h"
#include "templates/Expander.h"

namespace vedaris {

std::optional<std::wstring> FindOneCExecutable(Registry& registry) {
  const std::unique_ptr<RegistryKey> versions =
      registry.OpenKey(RegistryRoot::LocalMachine, kOneCVersionsKey, KeyAccess::Read);
  if (!versions) return std::nullopt;
  std::vector<std::wstring> subkeys;
  if (!versions->SubkeyNames(subkeys)) return std::nullopt;
  for (const std::wstring& subkey : subkeys) {
    // Compared exactly: the prefix is written by 1C:Enterprise itself.
    if (subkey.compare(0, kOneCSubkeyPrefix.size(), kOneCSubkeyPrefix) != 0) continue;
    const std::unique_ptr<RegistryKey> version =
        registry.OpenKey(RegistryRoot::LocalMachine,
                         std::wstring(kOneCVersionsKey) + L"\\" + subkey, KeyAccess::Read);
    if (!version) return std::nullopt;
    std::wstring path;
    if (version->ReadString(kOneCPathValue, path) != ReadStatus::Ok) return std::nullopt;
    return path;
  }
  return std::nullopt;
}

bool LooksLikeOneCExecutable(const std::wstring& path) {
  const std::wstring name = UpperCase(FileNamePart(path));
  return name.compare(0, 4, L"1CV7") == 0 && UpperCase(ExtensionPart(path)) == L".EXE";
}

std::wstring FindOneCProgram(OneCProgramServices& services, RegisteredProgram registered) {
  std::wstring program = services.ExpandTemplate(kOneCPathTemplate);
  if (!program.empty()) {
    if (registered == RegisteredProgram::MustExist && !services.FileExists(program)) return {};
    return program;
  }
  while (std::optional<std::wstring> chosen = services.ChooseOneCProgram()) {
    if (services.FileExists(*chosen) && LooksLikeOneCExecutable(*chosen)) return *chosen;
  }
  return {};
}

std::wstring ExpanderOneCProgramServices::ExpandTemplate(std::wstring_view token) {
  return expander_.ExpandTemplate(token, false, L"");
}

}  // namespace vedaris
