#pragma once

#include "platform/Registry.h"

namespace vedaris {

// The Windows registry. Keys are opened in the 32-bit view (KEY_WOW64_32KEY): 1C:Enterprise 7.7
// is a 32-bit program, and on 64-bit Windows its HKEY_LOCAL_MACHINE entries live there, so a
// 64-bit build of ours sees what it wrote. Under HKEY_CURRENT_USER\Software both views are one.
class WinRegistry : public Registry {
 public:
  std::unique_ptr<RegistryKey> OpenKey(RegistryRoot root, std::wstring_view path,
                                       KeyAccess access) override;

 private:
  class Key;
  void Fail(long code);
};

// The program's registry, created at first use.
WinRegistry& SystemRegistry();

}  // namespace vedaris
