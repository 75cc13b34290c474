#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "bases/BaseList.h"
#include "platform/win/Collation.h"
#include "platform/win/Registry.h"

namespace vedaris {
namespace {

// Everything happens below this key of the test prefix's HKEY_CURRENT_USER, removed before and
// after each test.
constexpr wchar_t kTestKey[] = L"Software\\VedarisTests\\Registry";
constexpr wchar_t kTitles[] = L"Software\\VedarisTests\\Registry\\Titles";

class RegistryTest : public testing::Test {
 protected:
  void SetUp() override { DropTestKey(); }
  void TearDown() override { DropTestKey(); }

  static void DropTestKey() { RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\VedarisTests"); }

  // Another program writing the registry, beside the code under test (32-bit view, as ours).
  static HKEY RawKey(const wchar_t* path) {
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, 0,
                              KEY_ALL_ACCESS | KEY_WOW64_32KEY, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    return key;
  }
  static void RawSetString(const wchar_t* path, const std::wstring& name,
                           const std::wstring& data) {
    HKEY key = RawKey(path);
    RegSetValueExW(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                   static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
  }
  static void RawDelete(const wchar_t* path, const std::wstring& name) {
    HKEY key = RawKey(path);
    RegDeleteValueW(key, name.c_str());
    RegCloseKey(key);
  }

  WinRegistry registry;
};

TEST_F(RegistryTest, KeysValuesAndErrors) {
  EXPECT_EQ(registry.OpenKey(RegistryRoot::CurrentUser, kTestKey, KeyAccess::Read), nullptr);
  EXPECT_EQ(registry.LastErrorCode(), kRegistryErrorNotFound);
  EXPECT_FALSE(registry.LastErrorText().empty());

  // A leading separator, as the program writes its key paths, is accepted.
  auto key = registry.OpenKey(RegistryRoot::CurrentUser, std::wstring(L"\\") + kTestKey,
                              KeyAccess::ReadWrite);
  ASSERT_NE(key, nullptr);
  ASSERT_TRUE(key->WriteString(L"D:\\Базы\\Магазин\\", L"Магазин «Ёлка»"));
  ASSERT_TRUE(key->WriteString(L"Empty", L""));
  const DWORD number = 7;
  HKEY raw = RawKey(kTestKey);
  RegSetValueExW(raw, L"Number", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number),
                 sizeof number);
  // Data stored without its closing null character reads whole.
  RegSetValueExW(raw, L"Unterminated", 0, REG_SZ, reinterpret_cast<const BYTE*>(L"abc"),
                 3 * sizeof(wchar_t));
  RegCloseKey(raw);
  RawKey(L"Software\\VedarisTests\\Registry\\1С:Предприятие 7.7");

  std::wstring data;
  EXPECT_EQ(key->ReadString(L"d:\\базы\\магазин\\", data), ReadStatus::Ok);
  EXPECT_EQ(data, L"Магазин «Ёлка»");
  EXPECT_EQ(key->ReadString(L"Empty", data), ReadStatus::Ok);
  EXPECT_EQ(data, L"");
  EXPECT_EQ(key->ReadString(L"Unterminated", data), ReadStatus::Ok);
  EXPECT_EQ(data, L"abc");
  EXPECT_EQ(key->ReadString(L"Number", data), ReadStatus::NotString);
  EXPECT_EQ(key->ReadString(L"Nothing", data), ReadStatus::Missing);

  std::vector<std::wstring> names;
  ASSERT_TRUE(key->ValueNames(names));
  EXPECT_EQ(names.size(), 4u);
  ASSERT_TRUE(key->SubkeyNames(names));
  EXPECT_EQ(names, std::vector<std::wstring>{L"1С:Предприятие 7.7"});

  EXPECT_TRUE(key->DeleteValue(L"Empty"));
  EXPECT_FALSE(key->DeleteValue(L"Empty"));
  EXPECT_EQ(registry.LastErrorCode(), kRegistryErrorNotFound);

  auto readOnly = registry.OpenKey(RegistryRoot::CurrentUser, kTestKey, KeyAccess::Read);
  ASSERT_NE(readOnly, nullptr);
  EXPECT_FALSE(readOnly->WriteString(L"x", L"y"));
  EXPECT_EQ(registry.LastErrorCode(), kRegistryErrorAccessDenied);
}

TEST_F(RegistryTest, BaseListFollowsTheRealKey) {
  auto noFile = [](const std::wstring&) { return false; };
  BaseList list(registry, noFile, CompareUserLocale, kTitles);
  list.LoadBaseList();  // the missing key is created
  EXPECT_TRUE(list.Empty());
  EXPECT_NE(registry.OpenKey(RegistryRoot::CurrentUser, kTitles, KeyAccess::Read), nullptr);

  ASSERT_EQ(list.AddBase(L"Склад", L"C:\\Bases\\Stock\\"), SaveResult::Saved);
  RawSetString(kTitles, L"C:\\Bases\\Shop\\", L"Магазин");
  list.RefreshBaseList();
  ASSERT_EQ(list.Count(), 2);
  list.Base(list.FindPath(L"C:\\Bases\\Stock\\", -1)).Marked = true;

  RawDelete(kTitles, L"C:\\Bases\\Shop\\");
  list.RefreshBaseList();
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Title(0), L"Склад");
  EXPECT_TRUE(list.Base(0).Marked);

  ASSERT_EQ(list.ChangeBase(0, L"Склад 2", L"C:\\Bases\\Stock2\\"), SaveResult::Saved);
  std::vector<std::wstring> names;
  registry.OpenKey(RegistryRoot::CurrentUser, kTitles, KeyAccess::Read)->ValueNames(names);
  EXPECT_EQ(names, std::vector<std::wstring>{L"C:\\Bases\\Stock2\\"});
}

TEST_F(RegistryTest, DeletingAnAlreadyRemovedValueReportsTheFailure) {
  class Asker : public BaseListAsker {
   public:
    bool AskYesNo(const std::wstring&, const std::wstring&) override { return true; }
    void ShowError(const std::wstring& caption, const std::wstring& text) override {
      shown = caption + L"|" + text;
    }
    std::wstring shown;
  } asker;
  RawSetString(kTitles, L"C:\\Bases\\Shop\\", L"Магазин");
  BaseList list(registry, [](const std::wstring&) { return false; }, CompareUserLocale, kTitles);
  list.LoadBaseList();
  ASSERT_EQ(list.Count(), 1);
  RawDelete(kTitles, L"C:\\Bases\\Shop\\");
  EXPECT_FALSE(list.DeleteBase(0, asker));
  EXPECT_EQ(asker.shown, L"Удаление|Ошибка при удалении базы!");
  EXPECT_EQ(list.Count(), 1);
}

}  // namespace
}  // namespace vedaris
