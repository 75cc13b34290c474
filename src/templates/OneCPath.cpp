#include "templates/OneCPath.h"

#include <vector>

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

}  // namespace vedaris
