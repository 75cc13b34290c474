#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vedaris {

// The registry as the program sees it: keys below HKEY_CURRENT_USER or HKEY_LOCAL_MACHINE and their
// string values. Two implementations: the Windows registry (platform/win/Registry.h) and an
// in-memory one for tests (platform/MemoryRegistry.h).
//
// Key paths are relative to the root, parts separated by "\"; leading and doubled separators are
// ignored, so "\Software\1C\1Cv7\7.7\Titles" and "Software\1C\1Cv7\7.7\Titles" name the same key.
// Key and value names compare without letter case, as the Windows registry does.
//
// Every failing call records its error in the registry object (LastErrorCode, LastErrorText);
// a successful call leaves the last error as it was.

enum class RegistryRoot { CurrentUser, LocalMachine };

enum class KeyAccess {
  Read,       // open an existing key for reading; a missing key is an error
  ReadWrite,  // open for reading and writing, creating the key (and its parents) when missing
};

enum class ReadStatus {
  Ok,         // the value exists and holds a string (an empty value reads as empty text)
  Missing,    // there is no value of that name
  NotString,  // the value exists but its data is not a string (binary, a number, a list)
  Failed,     // the key could not be read; see LastErrorText
};

// One open key. It stays usable only while the registry that opened it lives, and closes when
// destroyed. Not copyable.
class RegistryKey {
 public:
  RegistryKey() = default;
  RegistryKey(const RegistryKey&) = delete;
  RegistryKey& operator=(const RegistryKey&) = delete;
  virtual ~RegistryKey() = default;

  // The names of the key's values, in the registry's own order; false when they cannot be read.
  virtual bool ValueNames(std::vector<std::wstring>& names) = 0;
  // The names of the key's direct subkeys, in the registry's own order.
  virtual bool SubkeyNames(std::vector<std::wstring>& names) = 0;
  // `data` is set only when the result is Ok.
  virtual ReadStatus ReadString(std::wstring_view name, std::wstring& data) = 0;
  // Creates or replaces the value as a string.
  virtual bool WriteString(std::wstring_view name, std::wstring_view data) = 0;
  // False when the value does not exist (any more) or cannot be deleted.
  virtual bool DeleteValue(std::wstring_view name) = 0;
};

class Registry {
 public:
  Registry() = default;
  Registry(const Registry&) = delete;
  Registry& operator=(const Registry&) = delete;
  virtual ~Registry() = default;

  // Null when the key cannot be opened (or, with ReadWrite, created).
  virtual std::unique_ptr<RegistryKey> OpenKey(RegistryRoot root, std::wstring_view path,
                                               KeyAccess access) = 0;

  // The error of the last failing call: a Windows error code (0 before any failure) and its text.
  long LastErrorCode() const { return lastErrorCode_; }
  const std::wstring& LastErrorText() const { return lastErrorText_; }

 protected:
  void RecordError(long code, std::wstring text) {
    lastErrorCode_ = code;
    lastErrorText_ = std::move(text);
  }

 private:
  long lastErrorCode_ = 0;
  std::wstring lastErrorText_;
};

// Windows error codes that both implementations report.
inline constexpr long kRegistryErrorNotFound = 2;      // ERROR_FILE_NOT_FOUND
inline constexpr long kRegistryErrorAccessDenied = 5;  // ERROR_ACCESS_DENIED

}  // namespace vedaris
