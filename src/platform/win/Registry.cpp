#include "platform/win/Registry.h"

#include <windows.h>

#include <utility>

#include "platform/win/Handles.h"

namespace vedaris {

namespace {

// "\a\\b\" -> "a\b": RegCreateKeyExW refuses a leading separator.
std::wstring CleanPath(std::wstring_view path) {
  std::wstring clean;
  for (wchar_t c : path) {
    if (c == L'\\' && (clean.empty() || clean.back() == L'\\')) continue;
    clean += c;
  }
  if (!clean.empty() && clean.back() == L'\\') clean.pop_back();
  return clean;
}

std::wstring ErrorText(long code) {
  wchar_t* buffer = nullptr;
  DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring text;
  if (length && buffer) text.assign(buffer, length);
  if (buffer) LocalFree(buffer);
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' '))
    text.pop_back();
  if (text.empty()) text = L"Ошибка реестра " + std::to_wstring(code);
  return text;
}

}  // namespace

class WinRegistry::Key : public RegistryKey {
 public:
  Key(WinRegistry& owner, RegistryKeyHandle handle) : owner_(owner), handle_(std::move(handle)) {}

  bool ValueNames(std::vector<std::wstring>& names) override {
    return Enumerate(names, /*values=*/true);
  }

  bool SubkeyNames(std::vector<std::wstring>& names) override {
    return Enumerate(names, /*values=*/false);
  }

  ReadStatus ReadString(std::wstring_view name, std::wstring& data) override {
    const std::wstring valueName(name);
    // The value may grow between the size query and the read (another writer): ask again.
    for (int attempt = 0; attempt < 8; ++attempt) {
      DWORD type = 0;
      DWORD size = 0;
      LONG rc = RegQueryValueExW(handle_.Get(), valueName.c_str(), nullptr, &type, nullptr, &size);
      if (rc == ERROR_FILE_NOT_FOUND) return ReadStatus::Missing;
      if (rc != ERROR_SUCCESS) return Failed(rc);
      if (type != REG_SZ && type != REG_EXPAND_SZ) return ReadStatus::NotString;
      std::wstring buffer(size / sizeof(wchar_t) + 1, L'\0');
      DWORD bufferSize = static_cast<DWORD>(buffer.size() * sizeof(wchar_t));
      rc = RegQueryValueExW(handle_.Get(), valueName.c_str(), nullptr, &type,
                            reinterpret_cast<BYTE*>(buffer.data()), &bufferSize);
      if (rc == ERROR_MORE_DATA) continue;
      if (rc == ERROR_FILE_NOT_FOUND) return ReadStatus::Missing;
      if (rc != ERROR_SUCCESS) return Failed(rc);
      if (type != REG_SZ && type != REG_EXPAND_SZ) return ReadStatus::NotString;
      // The stored data need not end with a null character, or may hold several.
      buffer.resize(bufferSize / sizeof(wchar_t));
      std::size_t end = buffer.find(L'\0');
      if (end != std::wstring::npos) buffer.resize(end);
      data = std::move(buffer);
      return ReadStatus::Ok;
    }
    return Failed(ERROR_MORE_DATA);
  }

  bool WriteString(std::wstring_view name, std::wstring_view data) override {
    const std::wstring valueName(name);
    const std::wstring text(data);
    LONG rc = RegSetValueExW(handle_.Get(), valueName.c_str(), 0, REG_SZ,
                             reinterpret_cast<const BYTE*>(text.c_str()),
                             static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
    if (rc != ERROR_SUCCESS) {
      Failed(rc);
      return false;
    }
    return true;
  }

  bool DeleteValue(std::wstring_view name) override {
    const std::wstring valueName(name);
    LONG rc = RegDeleteValueW(handle_.Get(), valueName.c_str());
    if (rc != ERROR_SUCCESS) {
      Failed(rc);
      return false;
    }
    return true;
  }

 private:
  ReadStatus Failed(LONG rc) {
    owner_.Fail(rc);
    return ReadStatus::Failed;
  }

  bool Enumerate(std::vector<std::wstring>& names, bool values) {
    DWORD count = 0;
    DWORD longest = 0;
    LONG rc = values ? RegQueryInfoKeyW(handle_.Get(), nullptr, nullptr, nullptr, nullptr, nullptr,
                                        nullptr, &count, &longest, nullptr, nullptr, nullptr)
                     : RegQueryInfoKeyW(handle_.Get(), nullptr, nullptr, nullptr, &count, &longest,
                                        nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    if (rc != ERROR_SUCCESS) {
      Failed(rc);
      return false;
    }
    names.clear();
    // Value names are at most 16383 characters, key names 255; grow when another writer added a
    // longer one since the query.
    std::wstring buffer(static_cast<std::size_t>(longest) + 2, L'\0');
    for (DWORD index = 0;; ++index) {
      DWORD length = static_cast<DWORD>(buffer.size());
      rc = values ? RegEnumValueW(handle_.Get(), index, buffer.data(), &length, nullptr, nullptr,
                                  nullptr, nullptr)
                  : RegEnumKeyExW(handle_.Get(), index, buffer.data(), &length, nullptr, nullptr,
                                  nullptr, nullptr);
      if (rc == ERROR_NO_MORE_ITEMS) break;
      if (rc == ERROR_MORE_DATA && buffer.size() < 32768) {
        buffer.assign(32768, L'\0');
        --index;
        continue;
      }
      if (rc != ERROR_SUCCESS) {
        Failed(rc);
        return false;
      }
      names.emplace_back(buffer.data(), length);
    }
    (void)count;
    return true;
  }

  WinRegistry& owner_;
  RegistryKeyHandle handle_;
};

std::unique_ptr<RegistryKey> WinRegistry::OpenKey(RegistryRoot root, std::wstring_view path,
                                                  KeyAccess access) {
  HKEY rootKey = root == RegistryRoot::CurrentUser ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
  const std::wstring subKey = CleanPath(path);
  HKEY opened = nullptr;
  LONG rc;
  if (access == KeyAccess::ReadWrite) {
    rc = RegCreateKeyExW(rootKey, subKey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                         KEY_READ | KEY_WRITE | KEY_WOW64_32KEY, nullptr, &opened, nullptr);
  } else {
    rc = RegOpenKeyExW(rootKey, subKey.c_str(), 0, KEY_READ | KEY_WOW64_32KEY, &opened);
  }
  if (rc != ERROR_SUCCESS) {
    Fail(rc);
    return nullptr;
  }
  return std::make_unique<Key>(*this, RegistryKeyHandle(opened));
}

void WinRegistry::Fail(long code) {
  RecordError(code, ErrorText(code));
}

WinRegistry& SystemRegistry() {
  static WinRegistry registry;
  return registry;
}

}  // namespace vedaris
