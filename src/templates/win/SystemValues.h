#pragma once

#include "platform/Registry.h"
#include "templates/ExpanderServices.h"

namespace vedaris {

// The system values of the templates through the Windows calls, each into a buffer of
// kSystemValueBufferChars characters; the 1C:Enterprise path from HKEY_LOCAL_MACHINE of
// `registry` (not owned).
class WinSystemValues : public SystemValues {
 public:
  explicit WinSystemValues(Registry& registry) : registry_(registry) {}
  std::optional<std::wstring> Query(SystemValueKind kind) override;
  std::wstring ExecutablePath() override;
  std::optional<std::wstring> OneCExecutable() override;

 private:
  Registry& registry_;
};

// The local clock (GetLocalTime).
class WinClock : public Clock {
 public:
  LocalDateTime Now() override;
};

// The configuration files of the update configuration box, read without denying 1C:Enterprise
// its own access to them.
class WinConfigurationReader : public ConfigurationReader {
 public:
  CfgInfo ReadCfgInfo(const std::wstring& file) override;
};

}  // namespace vedaris
