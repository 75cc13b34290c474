#include "driver/Registry.h"

namespace vedaris::e2e {

namespace {

constexpr REGSAM kView = KEY_WOW64_32KEY;

class Key {
 public:
  Key(HKEY root, const std::wstring& path, bool create) {
    if (create)
      RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_READ | KEY_WRITE | kView, nullptr,
                      &key_, nullptr);
    else if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ | KEY_WRITE | kView, &key_) !=
             ERROR_SUCCESS)
      key_ = nullptr;
  }
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;
  ~Key() {
    if (key_) RegCloseKey(key_);
  }
  HKEY Get() const { return key_; }
  explicit operator bool() const { return key_ != nullptr; }

 private:
  HKEY key_ = nullptr;
};

void CopyTree(HKEY root, const std::wstring& path,
              std::map<std::wstring, std::vector<std::pair<std::wstring, std::wstring>>>& tree) {
  Key key(root, path, false);
  if (!key) return;
  tree[path] = ReadStringValues(root, path);
  for (const std::wstring& sub : ReadSubkeyNames(root, path))
    CopyTree(root, path + L"\\" + sub, tree);
}

}  // namespace

std::vector<std::pair<std::wstring, std::wstring>> ReadStringValues(HKEY root,
                                                                    const std::wstring& path) {
  std::vector<std::pair<std::wstring, std::wstring>> values;
  Key key(root, path, false);
  if (!key) return values;
  for (DWORD index = 0;; ++index) {
    wchar_t name[16384];
    DWORD nameLength = 16384, type = 0, size = 0;
    LONG rc = RegEnumValueW(key.Get(), index, name, &nameLength, nullptr, &type, nullptr, &size);
    if (rc != ERROR_SUCCESS) break;
    if (type != REG_SZ && type != REG_EXPAND_SZ) continue;
    std::wstring data(size / sizeof(wchar_t) + 1, L'\0');
    DWORD dataSize = static_cast<DWORD>(data.size() * sizeof(wchar_t));
    nameLength = 16384;
    rc = RegEnumValueW(key.Get(), index, name, &nameLength, nullptr, &type,
                       reinterpret_cast<BYTE*>(data.data()), &dataSize);
    if (rc != ERROR_SUCCESS) continue;
    data.resize(dataSize / sizeof(wchar_t));
    while (!data.empty() && data.back() == L'\0') data.pop_back();
    values.emplace_back(std::wstring(name, nameLength), data);
  }
  return values;
}

std::vector<std::wstring> ReadSubkeyNames(HKEY root, const std::wstring& path) {
  std::vector<std::wstring> names;
  Key key(root, path, false);
  if (!key) return names;
  for (DWORD index = 0;; ++index) {
    wchar_t name[256];
    DWORD length = 256;
    if (RegEnumKeyExW(key.Get(), index, name, &length, nullptr, nullptr, nullptr, nullptr) !=
        ERROR_SUCCESS)
      break;
    names.emplace_back(name, length);
  }
  return names;
}

bool WriteStringValue(HKEY root, const std::wstring& path, const std::wstring& name,
                      const std::wstring& data) {
  Key key(root, path, true);
  return key && RegSetValueExW(
                    key.Get(), name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                    static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

bool DeleteRegistryValue(HKEY root, const std::wstring& path, const std::wstring& name) {
  Key key(root, path, false);
  if (!key) return true;
  const LONG rc = RegDeleteValueW(key.Get(), name.c_str());
  return rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND;
}

bool DeleteRegistryTree(HKEY root, const std::wstring& path) {
  // Children first: RegDeleteKeyExW removes one empty key in the chosen view.
  for (const std::wstring& sub : ReadSubkeyNames(root, path))
    if (!DeleteRegistryTree(root, path + L"\\" + sub)) return false;
  const LONG rc = RegDeleteKeyExW(root, path.c_str(), kView, 0);
  return rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND;
}

void OnecRegistry::TakeCopy() {
  if (!machineBefore_) CopyTree(HKEY_LOCAL_MACHINE, kRootKey, machineBefore_.emplace());
  if (!userBefore_) CopyTree(HKEY_CURRENT_USER, kRootKey, userBefore_.emplace());
}

bool OnecRegistry::RegisterProgram(const std::wstring& exePath, const std::wstring& name) {
  TakeCopy();
  return WriteStringValue(HKEY_LOCAL_MACHINE, std::wstring(kProgramKey) + L"\\" + name, L"1CPath",
                          exePath);
}

bool OnecRegistry::UnregisterPrograms() {
  TakeCopy();
  bool ok = true;
  for (const std::wstring& sub : ReadSubkeyNames(HKEY_LOCAL_MACHINE, kProgramKey))
    ok = DeleteRegistryTree(HKEY_LOCAL_MACHINE, std::wstring(kProgramKey) + L"\\" + sub) && ok;
  return ok;
}

bool OnecRegistry::RegisterBase(const std::wstring& folder, const std::wstring& title) {
  TakeCopy();
  return WriteStringValue(HKEY_CURRENT_USER, kTitlesKey, folder, title);
}

bool OnecRegistry::UnregisterBase(const std::wstring& folder) {
  TakeCopy();
  return DeleteRegistryValue(HKEY_CURRENT_USER, kTitlesKey, folder);
}

bool OnecRegistry::UnregisterAllBases() {
  TakeCopy();
  // Every value goes, also those that hold no string.
  return DeleteRegistryTree(HKEY_CURRENT_USER, kTitlesKey);
}

std::vector<std::pair<std::wstring, std::wstring>> OnecRegistry::Bases() const {
  return ReadStringValues(HKEY_CURRENT_USER, kTitlesKey);
}

void OnecRegistry::Restore() {
  const std::pair<HKEY, std::optional<Tree>*> roots[] = {{HKEY_LOCAL_MACHINE, &machineBefore_},
                                                         {HKEY_CURRENT_USER, &userBefore_}};
  for (const auto& [root, before] : roots) {
    if (!*before) continue;
    DeleteRegistryTree(root, kRootKey);
    for (const auto& [path, values] : **before) {
      Key made(root, path, true);  // also the keys without values
      for (const auto& [name, data] : values) WriteStringValue(root, path, name, data);
    }
    before->reset();
  }
}

}  // namespace vedaris::e2e
