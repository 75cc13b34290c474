#include "bases/BaseList.h"

#include <algorithm>

#include "core/Error.h"
#include "core/Text.h"

namespace vedaris {

namespace {

constexpr wchar_t kMdFileName[] = L"1cv7.md";
constexpr wchar_t kDeleteCaption[] = L"Удаление";
constexpr wchar_t kDeleteFailed[] = L"Ошибка при удалении базы!";

// The holder is built on first use and stays null until CreateProgramBaseList fills it.
std::unique_ptr<BaseList>& ProgramList() {
  static std::unique_ptr<BaseList> list;
  return list;
}

}  // namespace

bool TitleOrder::Less(std::wstring_view a, std::wstring_view b) const {
  const int order = compare_(a, b);
  if (order != 0) return order < 0;
  return UpperCase(a) < UpperCase(b);
}

BaseList::BaseList(Registry& registry, FileExistsFn fileExists, TextCompare compare,
                   std::wstring keyPath)
    : registry_(registry),
      fileExists_(std::move(fileExists)),
      order_(std::move(compare)),
      keyPath_(std::move(keyPath)) {}

int BaseList::IndexOf(const RBase* base) const {
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (items_[i].base.get() == base) return static_cast<int>(i);
  }
  return -1;
}

// A serial number identifies an entry even after its memory has been freed and reused, which a
// pointer cannot do.
int BaseList::IndexOfSerial(std::uint64_t serial) const {
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (items_[i].base->Serial == serial) return static_cast<int>(i);
  }
  return -1;
}

// With recordError, success also clears the previous error; without it, the stored error is left
// alone. Loading asks for write access too, so a key that cannot be opened for writing counts as
// unavailable there as well.
std::unique_ptr<RegistryKey> BaseList::OpenTitles(bool recordError) {
  std::unique_ptr<RegistryKey> key =
      registry_.OpenKey(RegistryRoot::CurrentUser, keyPath_, KeyAccess::ReadWrite);
  if (recordError) lastRegistryError_ = key ? L"" : kRegistryAccessError;
  return key;
}

bool BaseList::ReadValues(RegistryKey& key,
                          std::vector<std::pair<std::wstring, std::wstring>>& values) {
  std::vector<std::wstring> names;
  // On failure `values` is not touched, and the callers return before changing their items.
  if (!key.ValueNames(names)) {
    lastRegistryError_ = kRegistryAccessError;
    return false;
  }
  values.clear();
  for (std::wstring& name : names) {
    std::wstring title;
    // A value another program removed between the listing and the read is no base any more.
    // One that holds no string keeps an empty title.
    if (key.ReadString(name, title) == ReadStatus::Missing) continue;
    values.emplace_back(std::move(name), std::move(title));
  }
  return true;
}

// The counter is shared by all lists and only grows, so a serial number is not given out twice in
// one run. The file name is appended directly, so the path must end with a separator: "C:\Base\"
// is checked as "C:\Base\1cv7.md".
BaseList::Item BaseList::NewItem(const std::wstring& title, const std::wstring& path) const {
  static std::uint64_t lastSerial = 0;
  Item item{title, std::make_unique<RBase>()};
  item.base->Serial = ++lastSerial;
  item.base->Path = path;
  item.base->HasMd = fileExists_(path + kMdFileName);
  return item;
}

void BaseList::Sort() {
  // Stable: equal titles keep the registry's order.
  std::stable_sort(items_.begin(), items_.end(),
                   [this](const Item& a, const Item& b) { return order_.Less(a.title, b.title); });
}

void BaseList::LoadBaseList() {
  std::unique_ptr<RegistryKey> key = OpenTitles(true);
  if (!key) return;
  std::vector<std::pair<std::wstring, std::wstring>> values;
  if (!ReadValues(*key, values)) return;
  // This destroys the old entries, so pointers to them die here and the same paths come back with
  // new serial numbers.
  items_.clear();
  for (const auto& [name, title] : values) items_.push_back(NewItem(title, name));
  Sort();
}

void BaseList::RefreshBaseList() {
  std::unique_ptr<RegistryKey> key = OpenTitles(true);
  if (!key) return;
  std::vector<std::pair<std::wstring, std::wstring>> values;
  if (!ReadValues(*key, values)) return;
  std::vector<std::wstring> upperNames;
  upperNames.reserve(values.size());
  for (const auto& value : values) upperNames.push_back(UpperCase(value.first));
  // Entries whose path is no longer among the value names are destroyed; the others keep their
  // RBase, with its serial number and mark. If the list has A and B and the key has b and C, A
  // goes, B stays the same object and C is added as new.
  std::erase_if(items_, [&](const Item& item) {
    return std::find(upperNames.begin(), upperNames.end(), UpperCase(item.base->Path)) ==
           upperNames.end();
  });
  for (const auto& [name, title] : values) {
    const int index = FindPath(name, -1);
    if (index >= 0) {
      Item& item = items_[index];
      item.title = title;
      item.base->HasMd = fileExists_(item.base->Path + kMdFileName);
    } else {
      items_.push_back(NewItem(title, name));
    }
  }
  Sort();
}

// An empty result means either an unknown path or a base whose title is empty.
std::wstring BaseList::BaseTitle(std::wstring_view path) const {
  const int index = FindPath(path, -1);
  return index < 0 ? std::wstring() : items_[index].title;
}

// `skip` is the index of an entry to pass over, so that an entry being edited does not clash with
// itself; -1 compares them all.
int BaseList::FindTitle(std::wstring_view title, int skip) const {
  const std::wstring upper = UpperCase(title);
  for (int i = 0; i < Count(); ++i) {
    if (i != skip && UpperCase(items_[i].title) == upper) return i;
  }
  return -1;
}

int BaseList::FindPath(std::wstring_view path, int skip) const {
  const std::wstring upper = UpperCase(path);
  for (int i = 0; i < Count(); ++i) {
    if (i != skip && UpperCase(items_[i].base->Path) == upper) return i;
  }
  return -1;
}

// The lowest free number wins, so gaps are filled: with 1 and 3 taken, the result ends in 2.
std::wstring BaseList::NextDefaultTitle() const {
  // At most Count() titles are taken, so a free number is found by Count() + 1.
  for (long long n = 1;; ++n) {
    std::wstring title = kDefaultTitlePrefix + IntToText(n);
    if (FindTitle(title, -1) < 0) return title;
  }
}

// The path must not be in the list yet: the registry would keep a single value for it while the
// list would gain a second entry.
SaveResult BaseList::AddBase(const std::wstring& title, const std::wstring& path) {
  std::unique_ptr<RegistryKey> key = OpenTitles(true);
  if (!key) return SaveResult::KeyUnavailable;
  if (!key->WriteString(path, title)) {
    lastRegistryError_ = kRegistryAccessError;
    return SaveResult::WriteFailed;
  }
  items_.push_back(NewItem(title, path));
  Sort();
  return SaveResult::Saved;
}

SaveResult BaseList::ChangeBase(int index, const std::wstring& title, const std::wstring& path) {
  std::unique_ptr<RegistryKey> key = OpenTitles(true);
  if (!key) return SaveResult::KeyUnavailable;
  Item& item = items_.at(index);
  RBase& base = *item.base;
  // Value names ignore letter case: a path that differs only in case names the same value, and
  // writing it replaces the title in place.
  if (!key->WriteString(path, title)) {
    lastRegistryError_ = kRegistryAccessError;
    return SaveResult::WriteFailed;
  }
  // The old value goes only after the new one is written, so a failed write loses nothing. When
  // only letter case differs, both names mean one value and deleting it would remove what was just
  // written. The configuration details belonged to the old path, so they are cleared with it.
  if (!EqualsNoCase(path, base.Path)) {
    key->DeleteValue(base.Path);
    base.CfgName.clear();
    base.Release.clear();
    base.ReleaseNo = 0;
  }
  item.title = title;
  base.Path = path;
  return SaveResult::Saved;
}

bool BaseList::DeleteBase(int index, BaseListAsker& asker) {
  const Item& item = items_.at(index);
  // The question comes before the key is opened, so a refusal touches nothing.
  if (!asker.AskYesNo(kDeleteCaption, L"Удалить \"" + item.title + L"\"?")) return false;
  std::unique_ptr<RegistryKey> key = OpenTitles(false);
  if (!key) return false;
  if (!key->DeleteValue(item.base->Path)) {
    asker.ShowError(kDeleteCaption, kDeleteFailed);
    return false;
  }
  // The entry is destroyed here and later indexes shift down by one, so saved pointers and indexes
  // must be renewed.
  items_.erase(items_.begin() + index);
  return true;
}

BaseList& ProgramBaseList() {
  if (!ProgramList()) throw Error(L"Список информационных баз ещё не создан.");
  return *ProgramList();
}

bool HasProgramBaseList() {
  return ProgramList() != nullptr;
}

void CreateProgramBaseList(Registry& registry, FileExistsFn fileExists, TextCompare compare) {
  ProgramList() = std::make_unique<BaseList>(registry, std::move(fileExists), std::move(compare));
}

// From here on ProgramBaseList throws until a list is created again.
void DestroyProgramBaseList() {
  ProgramList().reset();
}

}  // namespace vedaris
