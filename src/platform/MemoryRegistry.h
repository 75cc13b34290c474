#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Registry.h"

namespace vedaris {

// A registry held in memory, for tests. Values keep the order in which they were first written.
// Besides the Registry interface it lets a test act as another program writing the registry, look
// at what the code under test wrote, and make calls fail.
class MemoryRegistry : public Registry {
 public:
  std::unique_ptr<RegistryKey> OpenKey(RegistryRoot root, std::wstring_view path,
                                       KeyAccess access) override;

  // Another writer: these bypass the failure switches below and record no error.
  void PutString(RegistryRoot root, std::wstring_view path, std::wstring_view name,
                 std::wstring_view data);
  void PutNonString(RegistryRoot root, std::wstring_view path, std::wstring_view name);
  bool RemoveValue(RegistryRoot root, std::wstring_view path, std::wstring_view name);
  void RemoveKey(RegistryRoot root, std::wstring_view path);  // with its subkeys

  // What is stored now.
  bool HasKey(RegistryRoot root, std::wstring_view path) const;
  // The string data of a value; nullopt when it is missing or not a string.
  std::optional<std::wstring> StringValue(RegistryRoot root, std::wstring_view path,
                                          std::wstring_view name) const;
  // The value names of a key as they were written (letter case kept); empty for a missing key.
  std::vector<std::wstring> ValueNamesOf(RegistryRoot root, std::wstring_view path) const;

  // Failures: every OpenKey fails (access denied), or every write and delete through an open key.
  void FailOpen(bool fail) { failOpen_ = fail; }
  void FailWrites(bool fail) { failWrites_ = fail; }

 private:
  class Key;
  struct Value {
    std::wstring name;
    bool isString = true;
    std::wstring data;
  };
  struct KeyData {
    std::wstring name;  // the last part of the path, as first created
    std::vector<Value> values;
  };

  // The map key: root and path parts, upper-cased, joined by "\".
  static std::wstring StoreKey(RegistryRoot root, std::wstring_view path);
  KeyData& Create(RegistryRoot root, std::wstring_view path);
  KeyData* Find(const std::wstring& storeKey);
  const KeyData* Find(const std::wstring& storeKey) const;
  static Value* FindValue(KeyData& key, std::wstring_view name);

  std::map<std::wstring, KeyData> keys_;
  bool failOpen_ = false;
  bool failWrites_ = false;
};

}  // namespace vedaris
