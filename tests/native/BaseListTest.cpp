#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "bases/BaseList.h"
#include "bases/Registration.h"
#include "platform/MemoryRegistry.h"
#include "TestCollation.h"

namespace vedaris {
namespace {

constexpr RegistryRoot kUser = RegistryRoot::CurrentUser;
using testing_order::RussianOrder;

class ScriptedAsker : public BaseListAsker {
 public:
  bool answer = true;
  std::vector<std::wstring> questions;
  std::vector<std::wstring> errors;

  bool AskYesNo(const std::wstring& caption, const std::wstring& text) override {
    questions.push_back(caption + L"|" + text);
    return answer;
  }
  void ShowError(const std::wstring& caption, const std::wstring& text) override {
    errors.push_back(caption + L"|" + text);
  }
};

class BaseListTest : public testing::Test {
 protected:
  BaseListTest()
      : list(
            registry, [this](const std::wstring& path) { return files.count(path); },
            RussianOrder) {}

  void Register(const std::wstring& path, const std::wstring& title) {
    registry.PutString(kUser, kTitlesKey, path, title);
  }
  std::vector<std::wstring> Titles() const {
    std::vector<std::wstring> titles;
    for (int i = 0; i < list.Count(); ++i) titles.push_back(list.Title(i));
    return titles;
  }
  RBase& BaseAt(const std::wstring& path) { return list.Base(list.FindPath(path, -1)); }
  std::optional<std::wstring> Stored(const std::wstring& path) const {
    return registry.StringValue(kUser, kTitlesKey, path);
  }

  MemoryRegistry registry;
  std::set<std::wstring> files;
  BaseList list;
};

TEST_F(BaseListTest, MissingKeyIsCreatedEmptyAtLoading) {
  list.LoadBaseList();
  EXPECT_TRUE(registry.HasKey(kUser, L"Software\\1C\\1Cv7\\7.7\\Titles"));
  EXPECT_TRUE(list.Empty());
  EXPECT_EQ(list.NextDefaultTitle(), L"Информационная База #1");
  EXPECT_EQ(list.LastRegistryError(), L"");
}

TEST_F(BaseListTest, LoadingListsEveryValueSortedByTitle) {
  files.insert(L"C:\\Shop\\1cv7.md");
  Register(L"C:\\Shop\\", L"магазин");
  Register(L"C:\\Acc\\", L"Бухгалтерия");
  Register(L"C:\\Acc2\\", L"бухгалтерия");  // same title after upper-casing: both stay
  Register(L"C:\\NoSlash", L"Архив");
  registry.PutNonString(kUser, kTitlesKey, L"C:\\Binary\\");
  list.LoadBaseList();

  EXPECT_EQ(Titles(),
            (std::vector<std::wstring>{L"", L"Архив", L"Бухгалтерия", L"бухгалтерия", L"магазин"}));
  EXPECT_EQ(list.FindTitle(L"БУХГАЛТЕРИЯ", -1), 2);  // the first in title order
  EXPECT_EQ(list.FindTitle(L"БУХГАЛТЕРИЯ", 2), 3);
  EXPECT_EQ(list.FindTitle(L"Склад", -1), -1);
  EXPECT_TRUE(BaseAt(L"C:\\Shop\\").HasMd);
  EXPECT_FALSE(BaseAt(L"C:\\Acc\\").HasMd);
  // "1cv7.md" is appended to the path as it stands.
  files.insert(L"C:\\NoSlash\\1cv7.md");
  list.RefreshBaseList();
  EXPECT_FALSE(BaseAt(L"C:\\NoSlash").HasMd);
  // A value that is not a string is listed and never rewritten.
  EXPECT_EQ(Stored(L"C:\\Binary\\"), std::nullopt);
  EXPECT_EQ(registry.ValueNamesOf(kUser, kTitlesKey).size(), 5u);
}

TEST_F(BaseListTest, TitlesFollowTheOrderOfTheUsersLocale) {
  const wchar_t* titles[] = {L"Яблоко", L"Ёлка", L"женя", L"Елка", L"_Архив", L"banana",
                             L"Apple",  L"1С",   L"ель",  L"Ёж",   L"еж"};
  int n = 0;
  for (const wchar_t* title : titles) Register(L"C:\\" + std::to_wstring(++n) + L"\\", title);
  list.LoadBaseList();
  EXPECT_EQ(Titles(), (std::vector<std::wstring>{L"_Архив", L"1С", L"Apple", L"banana", L"еж",
                                                 L"Ёж", L"Елка", L"Ёлка", L"ель", L"женя",
                                                 L"Яблоко"}));
  // A base registered later takes its place by the same order.
  ASSERT_EQ(list.AddBase(L"ёлка", L"C:\\New\\"), SaveResult::Saved);
  EXPECT_EQ(list.Title(7), L"Ёлка");  // equal but for the case: the one already there first
  EXPECT_EQ(list.Title(8), L"ёлка");
}

TEST_F(BaseListTest, LookupsIgnoreLetterCase) {
  Register(L"C:\\Bases\\Shop\\", L"Магазин");
  list.LoadBaseList();
  const struct {
    std::wstring path;
    std::wstring title;
  } cases[] = {
      {L"C:\\Bases\\Shop\\", L"Магазин"},
      {L"c:\\BASES\\shop\\", L"Магазин"},
      {L"C:\\Bases\\Shop", L""},
      {L"D:\\Other\\", L""},
  };
  for (const auto& c : cases) EXPECT_EQ(list.BaseTitle(c.path), c.title);
  EXPECT_EQ(list.FindPath(L"c:\\bases\\SHOP\\", -1), 0);
  EXPECT_EQ(list.FindPath(L"c:\\bases\\SHOP\\", 0), -1);
}

TEST_F(BaseListTest, ProposedTitleTakesTheFirstFreeNumber) {
  Register(L"C:\\1\\", L"информационная база #1");
  Register(L"C:\\2\\", L"Информационная База #2");
  Register(L"C:\\4\\", L"Информационная База #4");
  list.LoadBaseList();
  EXPECT_EQ(list.NextDefaultTitle(), L"Информационная База #3");
}

TEST_F(BaseListTest, RefreshFollowsOtherWritersAndKeepsWhatWasRead) {
  Register(L"C:\\A\\", L"Альфа");
  Register(L"C:\\B\\", L"Бета");
  Register(L"C:\\C\\", L"Гамма");
  list.LoadBaseList();
  RBase& alpha = BaseAt(L"C:\\A\\");
  alpha.CfgName = L"Торговля";
  alpha.Release = L"4.12";
  alpha.ReleaseNo = 412;
  alpha.Marked = true;
  BaseAt(L"C:\\C\\").Marked = true;

  registry.RemoveValue(kUser, kTitlesKey, L"C:\\B\\");
  Register(L"c:\\a\\", L"Альфа новая");  // same value, other case: the title changes
  Register(L"C:\\D\\", L"Дельта");
  files.insert(L"C:\\A\\1cv7.md");
  list.RefreshBaseList();

  EXPECT_EQ(Titles(), (std::vector<std::wstring>{L"Альфа новая", L"Гамма", L"Дельта"}));
  EXPECT_EQ(&BaseAt(L"C:\\A\\"), &alpha);  // the entry itself survives
  EXPECT_EQ(alpha.Path, L"C:\\A\\");
  EXPECT_EQ(alpha.CfgName, L"Торговля");
  EXPECT_EQ(alpha.ReleaseNo, 412);
  EXPECT_TRUE(alpha.Marked);
  EXPECT_TRUE(alpha.HasMd);
  EXPECT_TRUE(BaseAt(L"C:\\C\\").Marked);
  const RBase& delta = BaseAt(L"C:\\D\\");
  EXPECT_FALSE(delta.Marked);
  EXPECT_EQ(delta.CfgName, L"");
  EXPECT_EQ(delta.ReleaseNo, 0);
}

TEST_F(BaseListTest, RegistryOutOfReachChangesNothingAndIsRecorded) {
  Register(L"C:\\A\\", L"Альфа");
  list.LoadBaseList();
  registry.FailOpen(true);
  Register(L"C:\\B\\", L"Бета");
  list.RefreshBaseList();
  EXPECT_EQ(Titles(), std::vector<std::wstring>{L"Альфа"});
  EXPECT_EQ(list.LastRegistryError(), L"Ошибка доступа к реестру!");
  EXPECT_EQ(list.AddBase(L"Гамма", L"C:\\G\\"), SaveResult::KeyUnavailable);
  EXPECT_EQ(list.ChangeBase(0, L"Другое", L"C:\\Z\\"), SaveResult::KeyUnavailable);
  EXPECT_EQ(Titles(), std::vector<std::wstring>{L"Альфа"});
  EXPECT_EQ(list.Base(0).Path, L"C:\\A\\");

  registry.FailOpen(false);
  list.RefreshBaseList();
  EXPECT_EQ(list.LastRegistryError(), L"");
  EXPECT_EQ(list.Count(), 2);
}

TEST_F(BaseListTest, AddWritesTheValueAndSorts) {
  Register(L"C:\\B\\", L"Бета");
  files.insert(L"D:\\Bases\\Shop\\1cv7.md");
  list.LoadBaseList();
  EXPECT_EQ(list.AddBase(L"Альфа", L"D:\\Bases\\Shop\\"), SaveResult::Saved);
  EXPECT_EQ(Stored(L"D:\\Bases\\Shop\\"), L"Альфа");
  EXPECT_EQ(Titles(), (std::vector<std::wstring>{L"Альфа", L"Бета"}));
  EXPECT_TRUE(list.Base(0).HasMd);
  EXPECT_FALSE(list.Base(0).Marked);

  registry.FailWrites(true);
  EXPECT_EQ(list.AddBase(L"Гамма", L"C:\\G\\"), SaveResult::WriteFailed);
  EXPECT_EQ(list.Count(), 2);  // not shown as registered when it is not
  EXPECT_EQ(list.LastRegistryError(), L"Ошибка доступа к реестру!");
}

struct ChangeCase {
  const char* what;
  std::wstring newTitle;
  std::wstring newPath;
  std::vector<std::wstring> values;  // value names afterwards
  bool keepsCfgData;
};

TEST_F(BaseListTest, ChangeRewritesTheRightValues) {
  const ChangeCase cases[] = {
      {"other directory", L"Новая", L"C:\\B\\", {L"C:\\B\\"}, false},
      {"title only", L"Новая", L"C:\\a\\", {L"C:\\a\\"}, true},
      {"letter case of the path only", L"Старая", L"C:\\A\\", {L"C:\\a\\"}, true},
  };
  for (const ChangeCase& c : cases) {
    MemoryRegistry registry;
    BaseList list(registry, [](const std::wstring&) { return false; }, RussianOrder);
    registry.PutString(kUser, kTitlesKey, L"C:\\a\\", L"Старая");
    list.LoadBaseList();
    RBase& base = list.Base(0);
    base.CfgName = L"Торговля";
    base.Release = L"4.12";
    base.ReleaseNo = 412;
    base.Marked = true;

    EXPECT_EQ(list.ChangeBase(0, c.newTitle, c.newPath), SaveResult::Saved) << c.what;
    EXPECT_EQ(registry.ValueNamesOf(kUser, kTitlesKey), c.values) << c.what;
    EXPECT_EQ(registry.StringValue(kUser, kTitlesKey, c.newPath), c.newTitle) << c.what;
    EXPECT_EQ(list.Title(0), c.newTitle) << c.what;
    EXPECT_EQ(base.Path, c.newPath) << c.what;
    EXPECT_EQ(base.CfgName, c.keepsCfgData ? L"Торговля" : L"") << c.what;
    EXPECT_EQ(base.ReleaseNo, c.keepsCfgData ? 412 : 0) << c.what;
    EXPECT_TRUE(base.Marked) << c.what;
  }
}

TEST_F(BaseListTest, FailedChangeNeverLeavesTheBaseUnregistered) {
  Register(L"C:\\A\\", L"Альфа");
  list.LoadBaseList();
  registry.FailWrites(true);
  EXPECT_EQ(list.ChangeBase(0, L"Бета", L"C:\\B\\"), SaveResult::WriteFailed);
  EXPECT_EQ(registry.ValueNamesOf(kUser, kTitlesKey), std::vector<std::wstring>{L"C:\\A\\"});
  EXPECT_EQ(Stored(L"C:\\A\\"), L"Альфа");
  EXPECT_EQ(list.Title(0), L"Альфа");
  EXPECT_EQ(list.Base(0).Path, L"C:\\A\\");
}

TEST_F(BaseListTest, DeleteAsksThenRemovesValueAndItem) {
  Register(L"C:\\A\\", L"Альфа");
  Register(L"C:\\B\\", L"Бета");
  list.LoadBaseList();
  ScriptedAsker asker;

  asker.answer = false;
  EXPECT_FALSE(list.DeleteBase(1, asker));
  EXPECT_EQ(asker.questions, std::vector<std::wstring>{L"Удаление|Удалить \"Бета\"?"});
  EXPECT_EQ(list.Count(), 2);

  asker.answer = true;
  EXPECT_TRUE(list.DeleteBase(1, asker));
  EXPECT_EQ(Titles(), std::vector<std::wstring>{L"Альфа"});
  EXPECT_EQ(registry.ValueNamesOf(kUser, kTitlesKey), std::vector<std::wstring>{L"C:\\A\\"});
  EXPECT_TRUE(asker.errors.empty());
}

TEST_F(BaseListTest, DeletingAValueAnotherProgramRemovedFails) {
  Register(L"C:\\A\\", L"Альфа");
  list.LoadBaseList();
  registry.RemoveValue(kUser, kTitlesKey, L"C:\\A\\");
  ScriptedAsker asker;
  EXPECT_FALSE(list.DeleteBase(0, asker));
  EXPECT_EQ(asker.errors, std::vector<std::wstring>{L"Удаление|Ошибка при удалении базы!"});
  EXPECT_EQ(list.Count(), 1);  // until the next refresh
  list.RefreshBaseList();
  EXPECT_TRUE(list.Empty());
}

TEST_F(BaseListTest, DeleteWithTheKeyOutOfReachSaysNothing) {
  Register(L"C:\\A\\", L"Альфа");
  list.LoadBaseList();
  registry.FailOpen(true);
  ScriptedAsker asker;
  EXPECT_FALSE(list.DeleteBase(0, asker));
  EXPECT_TRUE(asker.errors.empty());
  EXPECT_EQ(list.Count(), 1);
}

}  // namespace
}  // namespace vedaris

namespace vedaris {
namespace {

TEST(Registration, EntriesAreCheckedAgainstTheOtherBases) {
  MemoryRegistry registry;
  registry.PutString(RegistryRoot::CurrentUser, kTitlesKey, L"C:\\Shop\\", L"Магазин");
  registry.PutString(RegistryRoot::CurrentUser, kTitlesKey, L"D:\\Stock\\", L"Склад");
  BaseList list(registry, [](const std::wstring&) { return false; }, RussianOrder);
  list.LoadBaseList();
  const int shop = list.FindPath(L"C:\\Shop\\", -1);
  constexpr RegistrationField kAccepted = RegistrationField::None;
  constexpr RegistrationField kTitle = RegistrationField::Title;
  constexpr RegistrationField kPath = RegistrationField::Path;
  const struct {
    const char* what;
    std::wstring title;
    std::wstring path;
    int skip;
    RegistrationField fieldAtFault;
    std::wstring accepted;
  } cases[] = {
      {"new base", L"Новая", L"D:\\Bases\\New", -1, kAccepted, L"D:\\Bases\\New\\"},
      {"blanks around the path", L"Новая", L"  D:\\Bases\\New\\ ", -1, kAccepted,
       L"D:\\Bases\\New\\"},
      {"title of another base in other case", L"МАГАЗИН", L"E:\\X\\", -1, kTitle, L""},
      {"path of blanks only", L"Новая", L"   ", -1, kPath, L""},
      {"path of another base without the backslash", L"Новая", L"c:\\shop", -1, kPath, L""},
      {"changed base keeps its own title and path", L"Магазин", L"C:\\Shop\\", shop, kAccepted,
       L"C:\\Shop\\"},
      {"changed base takes another's title", L"склад", L"C:\\Shop\\", shop, kTitle, L""},
      {"empty title nobody has", L"", L"E:\\X", -1, kAccepted, L"E:\\X\\"},
  };
  for (const auto& c : cases) {
    const RegistrationCheck check = CheckRegistration(list, c.title, c.path, c.skip);
    EXPECT_EQ(check.fieldAtFault, c.fieldAtFault) << c.what;
    EXPECT_EQ(check.path, c.accepted) << c.what;
  }
  EXPECT_EQ(FolderWithBackslash(L"C:\\"), L"C:\\");
  EXPECT_EQ(FolderWithBackslash(L"C:\\Bases"), L"C:\\Bases\\");
}

}  // namespace
}  // namespace vedaris
