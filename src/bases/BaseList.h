#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Collation.h"
#include "platform/Registry.h"

namespace vedaris {

// One registered information base. The list owns it; windows and the template expander keep
// pointers to it, which stay valid while the base is in the list (sorting moves only the items).
struct RBase {
  std::wstring CfgName;  // read from its 1cv7.md; empty until read
  std::wstring Release;  // likewise
  int ReleaseNo = 0;     // ReleaseNumber(Release)
  bool Marked = false;   // chosen in the several-bases mode of the selection window
  bool HasMd = false;    // Path + "1cv7.md" existed at the last look
  std::wstring Path;     // the base's directory: the value name in the registry, as found there
  // Tells entries apart across their lifetimes: never reused, unlike an address.
  std::uint64_t Serial = 0;
};

// The questions and complaints of the list's operations, asked by the window that runs them.
class BaseListAsker {
 public:
  virtual ~BaseListAsker() = default;
  // A question with the Yes and No buttons; true for Yes.
  virtual bool AskYesNo(const std::wstring& caption, const std::wstring& text) = 0;
  virtual void ShowError(const std::wstring& caption, const std::wstring& text) = 0;
};

using FileExistsFn = std::function<bool(const std::wstring& path)>;

// The key below HKEY_CURRENT_USER where 1C:Enterprise 7.7 registers the user's bases: one string
// value per base, named by the base's directory, holding its title.
inline constexpr wchar_t kTitlesKey[] = L"\\Software\\1C\\1Cv7\\7.7\\Titles";
inline constexpr wchar_t kRegistryAccessError[] = L"Ошибка доступа к реестру!";
inline constexpr wchar_t kDefaultTitlePrefix[] = L"Информационная База #";

// The order of the list's titles and of the selection window's configuration groups: the user's
// locale decides; texts it holds equal but that differ after our upper-casing follow the order of
// their upper-cased characters, and texts equal in both keep their place (every sort is stable).
class TitleOrder {
 public:
  explicit TitleOrder(TextCompare compare) : compare_(std::move(compare)) {}
  bool Less(std::wstring_view a, std::wstring_view b) const;

 private:
  TextCompare compare_;
};

enum class SaveResult {
  Saved,
  KeyUnavailable,  // the key could not be opened or created: nothing changed
  WriteFailed,     // the key opened but the value could not be written: nothing changed
};

// The registered bases, sorted by title, mirroring the registry key. Every operation opens the
// key anew and closes it when done; the key is the authority, the entries add what was read from
// the bases' files and the marks.
//
// A value whose data is not a string is listed with an empty title, and left as it is.
class BaseList {
 public:
  // `compare` is the user's locale (TitleOrder); `keyPath` is below HKEY_CURRENT_USER, and tests on
  // a real registry give a key of their own.
  BaseList(Registry& registry, FileExistsFn fileExists, TextCompare compare,
           std::wstring keyPath = kTitlesKey);
  BaseList(const BaseList&) = delete;
  BaseList& operator=(const BaseList&) = delete;

  int Count() const { return static_cast<int>(items_.size()); }
  bool Empty() const { return items_.empty(); }
  const std::wstring& Title(int index) const { return items_.at(index).title; }
  RBase& Base(int index) { return *items_.at(index).base; }
  const RBase& Base(int index) const { return *items_.at(index).base; }
  // The order of titles, which the selection window also gives its groups.
  const TitleOrder& Order() const { return order_; }
  // The index of the item that holds this entry, or -1.
  int IndexOf(const RBase* base) const;
  // The index of the entry with this serial number, or -1 when it has left the list.
  int IndexOfSerial(std::uint64_t serial) const;

  void LoadBaseList();
  void RefreshBaseList();

  // The title of the first base whose Path equals the path (letter case ignored), or "".
  std::wstring BaseTitle(std::wstring_view path) const;
  // The first index whose title (or Path) equals the text, letter case ignored, skipping the index
  // `skip` (-1 skips nothing); -1 when there is none.
  int FindTitle(std::wstring_view title, int skip) const;
  int FindPath(std::wstring_view path, int skip) const;
  // "Информационная База #N" with the smallest N from 1 that no base has as its title.
  std::wstring NextDefaultTitle() const;

  // Registers a new base (the path ends with "\"). The list changes only when the registry did.
  SaveResult AddBase(const std::wstring& title, const std::wstring& path);
  // Gives the base at `index` a new title and path. A changed path is written first and the old
  // value deleted only after that, so a failure never leaves the base unregistered; when the old
  // value cannot be deleted, it stays as a base of its own and shows up at the next refresh.
  SaveResult ChangeBase(int index, const std::wstring& title, const std::wstring& path);
  // Asks "Удалить "<title>"?" and deletes the base's value; true when the base was deleted.
  bool DeleteBase(int index, BaseListAsker& asker);
  void ClearBaseList() { items_.clear(); }

  // "Ошибка доступа к реестру!" after the last load, refresh, registering or change found the key
  // or the value out of reach; empty after it succeeded.
  const std::wstring& LastRegistryError() const { return lastRegistryError_; }

 private:
  struct Item {
    std::wstring title;
    std::unique_ptr<RBase> base;
  };

  std::unique_ptr<RegistryKey> OpenTitles(bool recordError);
  // Reads the key's values as (name, title) pairs; false when they cannot be listed.
  bool ReadValues(RegistryKey& key, std::vector<std::pair<std::wstring, std::wstring>>& values);
  Item NewItem(const std::wstring& title, const std::wstring& path) const;
  void Sort();

  Registry& registry_;
  FileExistsFn fileExists_;
  TitleOrder order_;
  std::wstring keyPath_;
  std::vector<Item> items_;
  std::wstring lastRegistryError_;
};

// The running program's list: created by the selection window at its creation and destroyed with
// it. ProgramBaseList throws Error when there is none.
BaseList& ProgramBaseList();
bool HasProgramBaseList();
void CreateProgramBaseList(Registry& registry, FileExistsFn fileExists, TextCompare compare);
void DestroyProgramBaseList();

}  // namespace vedaris
