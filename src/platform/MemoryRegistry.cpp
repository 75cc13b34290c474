#include "platform/MemoryRegistry.h"

#include <algorithm>

#include "core/Text.h"

namespace vedaris {

namespace {

constexpr long kErrorKeyDeleted = 1018;  // ERROR_KEY_DELETED

std::vector<std::wstring> PathParts(std::wstring_view path) {
  std::vector<std::wstring> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find(L'\\', start);
    if (end == std::wstring_view::npos) end = path.size();
    if (end > start) parts.emplace_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

std::wstring RootName(RegistryRoot root) {
  return root == RegistryRoot::CurrentUser ? L"HKCU" : L"HKLM";
}

}  // namespace

class MemoryRegistry::Key : public RegistryKey {
 public:
  Key(MemoryRegistry& owner, std::wstring storeKey, bool writable)
      : owner_(owner), storeKey_(std::move(storeKey)), writable_(writable) {}

  bool ValueNames(std::vector<std::wstring>& names) override {
    KeyData* key = Live();
    if (!key) return false;
    names.clear();
    for (const Value& value : key->values) names.push_back(value.name);
    return true;
  }

  bool SubkeyNames(std::vector<std::wstring>& names) override {
    if (!Live()) return false;
    names.clear();
    const std::wstring prefix = storeKey_ + L"\\";
    for (auto it = owner_.keys_.lower_bound(prefix);
         it != owner_.keys_.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it) {
      if (it->first.find(L'\\', prefix.size()) == std::wstring::npos)
        names.push_back(it->second.name);
    }
    return true;
  }

  ReadStatus ReadString(std::wstring_view name, std::wstring& data) override {
    KeyData* key = Live();
    if (!key) return ReadStatus::Failed;
    Value* value = FindValue(*key, name);
    if (!value) return ReadStatus::Missing;
    if (!value->isString) return ReadStatus::NotString;
    data = value->data;
    return ReadStatus::Ok;
  }

  bool WriteString(std::wstring_view name, std::wstring_view data) override {
    KeyData* key = Writable();
    if (!key) return false;
    if (Value* value = FindValue(*key, name)) {
      value->isString = true;
      value->data = std::wstring(data);
    } else {
      key->values.push_back(Value{std::wstring(name), true, std::wstring(data)});
    }
    return true;
  }

  bool DeleteValue(std::wstring_view name) override {
    KeyData* key = Writable();
    if (!key) return false;
    Value* value = FindValue(*key, name);
    if (!value) {
      owner_.RecordError(kRegistryErrorNotFound, L"Параметр реестра не найден.");
      return false;
    }
    key->values.erase(key->values.begin() + (value - key->values.data()));
    return true;
  }

 private:
  KeyData* Live() {
    KeyData* key = owner_.Find(storeKey_);
    if (!key) owner_.RecordError(kErrorKeyDeleted, L"Раздел реестра удалён.");
    return key;
  }

  KeyData* Writable() {
    KeyData* key = Live();
    if (key && (!writable_ || owner_.failWrites_)) {
      owner_.RecordError(kRegistryErrorAccessDenied, L"Отказано в доступе.");
      return nullptr;
    }
    return key;
  }

  MemoryRegistry& owner_;
  std::wstring storeKey_;
  bool writable_;
};

std::unique_ptr<RegistryKey> MemoryRegistry::OpenKey(RegistryRoot root, std::wstring_view path,
                                                     KeyAccess access) {
  if (failOpen_) {
    RecordError(kRegistryErrorAccessDenied, L"Отказано в доступе.");
    return nullptr;
  }
  std::wstring storeKey = StoreKey(root, path);
  if (access == KeyAccess::ReadWrite) {
    Create(root, path);
  } else if (!Find(storeKey)) {
    RecordError(kRegistryErrorNotFound, L"Не удается найти указанный файл.");
    return nullptr;
  }
  return std::make_unique<Key>(*this, std::move(storeKey), access == KeyAccess::ReadWrite);
}

void MemoryRegistry::PutString(RegistryRoot root, std::wstring_view path, std::wstring_view name,
                               std::wstring_view data) {
  KeyData& key = Create(root, path);
  if (Value* value = FindValue(key, name)) {
    value->isString = true;
    value->data = std::wstring(data);
  } else {
    key.values.push_back(Value{std::wstring(name), true, std::wstring(data)});
  }
}

void MemoryRegistry::PutNonString(RegistryRoot root, std::wstring_view path,
                                  std::wstring_view name) {
  KeyData& key = Create(root, path);
  if (Value* value = FindValue(key, name)) {
    value->isString = false;
    value->data.clear();
  } else {
    key.values.push_back(Value{std::wstring(name), false, L""});
  }
}

bool MemoryRegistry::RemoveValue(RegistryRoot root, std::wstring_view path,
                                 std::wstring_view name) {
  KeyData* key = Find(StoreKey(root, path));
  if (!key) return false;
  Value* value = FindValue(*key, name);
  if (!value) return false;
  key->values.erase(key->values.begin() + (value - key->values.data()));
  return true;
}

void MemoryRegistry::RemoveKey(RegistryRoot root, std::wstring_view path) {
  const std::wstring storeKey = StoreKey(root, path);
  const std::wstring prefix = storeKey + L"\\";
  for (auto it = keys_.begin(); it != keys_.end();) {
    if (it->first == storeKey || it->first.compare(0, prefix.size(), prefix) == 0)
      it = keys_.erase(it);
    else
      ++it;
  }
}

bool MemoryRegistry::HasKey(RegistryRoot root, std::wstring_view path) const {
  return Find(StoreKey(root, path)) != nullptr;
}

std::optional<std::wstring> MemoryRegistry::StringValue(RegistryRoot root, std::wstring_view path,
                                                        std::wstring_view name) const {
  const KeyData* key = Find(StoreKey(root, path));
  if (!key) return std::nullopt;
  for (const Value& value : key->values) {
    if (EqualsNoCase(value.name, name))
      return value.isString ? std::optional<std::wstring>(value.data) : std::nullopt;
  }
  return std::nullopt;
}

std::vector<std::wstring> MemoryRegistry::ValueNamesOf(RegistryRoot root,
                                                       std::wstring_view path) const {
  std::vector<std::wstring> names;
  if (const KeyData* key = Find(StoreKey(root, path))) {
    for (const Value& value : key->values) names.push_back(value.name);
  }
  return names;
}

std::wstring MemoryRegistry::StoreKey(RegistryRoot root, std::wstring_view path) {
  std::wstring storeKey = RootName(root);
  for (const std::wstring& part : PathParts(path)) storeKey += L"\\" + UpperCase(part);
  return storeKey;
}

MemoryRegistry::KeyData& MemoryRegistry::Create(RegistryRoot root, std::wstring_view path) {
  std::wstring storeKey = RootName(root);
  KeyData* key = &keys_[storeKey];
  if (key->name.empty()) key->name = storeKey;
  for (const std::wstring& part : PathParts(path)) {
    storeKey += L"\\" + UpperCase(part);
    key = &keys_[storeKey];
    if (key->name.empty()) key->name = part;
  }
  return *key;
}

MemoryRegistry::KeyData* MemoryRegistry::Find(const std::wstring& storeKey) {
  auto it = keys_.find(storeKey);
  return it == keys_.end() ? nullptr : &it->second;
}

const MemoryRegistry::KeyData* MemoryRegistry::Find(const std::wstring& storeKey) const {
  auto it = keys_.find(storeKey);
  return it == keys_.end() ? nullptr : &it->second;
}

MemoryRegistry::Value* MemoryRegistry::FindValue(KeyData& key, std::wstring_view name) {
  for (Value& value : key.values) {
    if (EqualsNoCase(value.name, name)) return &value;
  }
  return nullptr;
}

}  // namespace vedaris
