#pragma once

#include <windows.h>

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vedaris::e2e {

// What 1C:Enterprise 7.7 keeps in the registry of the test prefix, written and read the way the
// program reads it (the 32-bit view, KEY_WOW64_32KEY):
//   HKEY_LOCAL_MACHINE\Software\1C\1Cv7\7.7\<"1С:" ...>   value 1CPath = the program file
//   HKEY_CURRENT_USER\Software\1C\1Cv7\7.7\Titles         value <base folder> = <base title>
// The guard takes a copy of both "Software\1C" trees before its first change and puts them back
// as they were when it goes, so tests leave the prefix as they found it.
class OnecRegistry {
 public:
  static constexpr const wchar_t* kRootKey = L"Software\\1C";
  static constexpr const wchar_t* kProgramKey = L"Software\\1C\\1Cv7\\7.7";
  static constexpr const wchar_t* kTitlesKey = L"Software\\1C\\1Cv7\\7.7\\Titles";
  static constexpr const wchar_t* kDefaultProgramName = L"1С:Предприятие 7.7";

  OnecRegistry() = default;
  OnecRegistry(const OnecRegistry&) = delete;
  OnecRegistry& operator=(const OnecRegistry&) = delete;
  ~OnecRegistry() { Restore(); }

  // Registers a 1C:Enterprise program file (the stand-in) under the subkey `name`; the program
  // takes the first subkey whose name begins with "1С:" (Cyrillic Es).
  bool RegisterProgram(const std::wstring& exePath, const std::wstring& name = kDefaultProgramName);
  // Removes every program subkey (a machine without 1C:Enterprise).
  bool UnregisterPrograms();

  bool RegisterBase(const std::wstring& folder, const std::wstring& title);
  bool UnregisterBase(const std::wstring& folder);
  // Removes every registered base, and every other value of the key (a test that needs an exact
  // list starts from none).
  bool UnregisterAllBases();
  // The bases as the registry holds them now: (folder, title) in the key's order.
  std::vector<std::pair<std::wstring, std::wstring>> Bases() const;

  // Puts back both trees as they were before the first change.
  void Restore();

 private:
  // Key path below the root -> its string values, for a whole tree.
  using Tree = std::map<std::wstring, std::vector<std::pair<std::wstring, std::wstring>>>;
  void TakeCopy();

  std::optional<Tree> machineBefore_, userBefore_;
};

// The string values of a key (name, data) in the key's order; empty when it is missing.
std::vector<std::pair<std::wstring, std::wstring>> ReadStringValues(HKEY root,
                                                                    const std::wstring& key);
std::vector<std::wstring> ReadSubkeyNames(HKEY root, const std::wstring& key);
bool WriteStringValue(HKEY root, const std::wstring& key, const std::wstring& name,
                      const std::wstring& data);
bool DeleteRegistryValue(HKEY root, const std::wstring& key, const std::wstring& name);
// Removes the key with everything below it; true also when it did not exist.
bool DeleteRegistryTree(HKEY root, const std::wstring& key);

}  // namespace vedaris::e2e
