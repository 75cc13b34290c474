#include "bases/BaseConfiguration.h"

#include "core/Text.h"

namespace vedaris {

bool ReadBaseConfiguration(RBase& base, Files& files, const OpenStreamFn& open) {
  const std::wstring file = base.Path + kBaseConfigurationFile;
  if (!files.Exists(file)) {
    base.HasMd = false;
    return false;
  }
  base.HasMd = true;
  const CfgInfo info = ReadCfgInfo(file, open);
  base.CfgName = info.name;
  base.Release = info.release;
  base.ReleaseNo = ReleaseNumber(info.release);
  return true;
}

std::wstring NameAndRelease(const std::wstring& name, const std::wstring& release,
                            EmptyRelease empty) {
  if (release.empty() && empty == EmptyRelease::Omitted) return name;
  return name + L" (" + release + L")";
}

std::optional<std::wstring> ConfigurationInformation(const std::wstring& file, Files& files,
                                                     const OpenStreamFn& open) {
  if (!files.Exists(file) || UpperCase(ExtensionPart(file)) != L".MD") return std::nullopt;
  const CfgInfo info = ReadCfgInfo(file, open);
  return NameAndRelease(info.name, info.release, EmptyRelease::Omitted);
}

}  // namespace vedaris
