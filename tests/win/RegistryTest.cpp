#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "bases/BaseList.h"
#include "platform/win/Collation.h"
#include "platform/win/Registry.h"
#include "templates/Expander.h"
#include "templates/win/SystemValues.h"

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

// HKEY_LOCAL_MACHINE\Software\1C of the test prefix, in both views of the registry, moved aside
// (below HKEY_CURRENT_USER, which has one view) before each test and put back after it.
class OneCRegistrationTest : public testing::Test {
 protected:
  static constexpr REGSAM kViews[] = {KEY_WOW64_32KEY, KEY_WOW64_64KEY};
  static constexpr wchar_t kOneCKey[] = L"Software\\1C";
  static constexpr wchar_t kProgramKey[] = L"Software\\1C\\1Cv7\\7.7\\1С:Предприятие 7.7";

  void SetUp() override {
    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\VedarisTests");
    for (REGSAM view : kViews) {
      HKEY onec = nullptr;
      if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kOneCKey, 0, KEY_READ | view, &onec) != ERROR_SUCCESS)
        continue;
      HKEY saved = nullptr;
      ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, SavedKey(view).c_str(), 0, nullptr, 0,
                                KEY_ALL_ACCESS, nullptr, &saved, nullptr),
                ERROR_SUCCESS);
      ASSERT_EQ(RegCopyTreeW(onec, nullptr, saved), ERROR_SUCCESS);
      RegCloseKey(saved);
      RegCloseKey(onec);
      ASSERT_TRUE(DropOneCKey(view));
    }
  }

  void TearDown() override {
    // All views first: on 32-bit Windows the two are one key.
    for (REGSAM view : kViews) DropOneCKey(view);
    for (REGSAM view : kViews) {
      HKEY saved = nullptr;
      if (RegOpenKeyExW(HKEY_CURRENT_USER, SavedKey(view).c_str(), 0, KEY_READ, &saved) !=
          ERROR_SUCCESS)
        continue;
      HKEY onec = nullptr;
      if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kOneCKey, 0, nullptr, 0, KEY_ALL_ACCESS | view,
                          nullptr, &onec, nullptr) == ERROR_SUCCESS) {
        RegCopyTreeW(saved, nullptr, onec);
        RegCloseKey(onec);
      }
      RegCloseKey(saved);
    }
    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\VedarisTests");
  }

  static std::wstring SavedKey(REGSAM view) {
    return view == KEY_WOW64_32KEY ? L"Software\\VedarisTests\\Saved1C\\32"
                                   : L"Software\\VedarisTests\\Saved1C\\64";
  }

  static bool DropOneCKey(REGSAM view) {
    HKEY onec = nullptr;
    LONG rc = RegOpenKeyExW(HKEY_LOCAL_MACHINE, kOneCKey, 0, KEY_ALL_ACCESS | view, &onec);
    if (rc == ERROR_FILE_NOT_FOUND) return true;
    if (rc != ERROR_SUCCESS) return false;
    rc = RegDeleteTreeW(onec, nullptr);  // below a key of one view, nothing is redirected
    RegCloseKey(onec);
    return rc == ERROR_SUCCESS &&
           RegDeleteKeyExW(HKEY_LOCAL_MACHINE, kOneCKey, view, 0) == ERROR_SUCCESS;
  }

  static bool WriteProgram(REGSAM view, const wchar_t* path, const std::wstring& exe) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, path, 0, nullptr, 0, KEY_WRITE | view, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
      return false;
    const LONG rc =
        RegSetValueExW(key, L"1CPath", 0, REG_SZ, reinterpret_cast<const BYTE*>(exe.c_str()),
                       static_cast<DWORD>((exe.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
    return rc == ERROR_SUCCESS;
  }

  static std::wstring ReadProgram(REGSAM view, const wchar_t* path) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, KEY_READ | view, &key) != ERROR_SUCCESS)
      return {};
    wchar_t data[MAX_PATH] = {};
    DWORD size = sizeof data - sizeof(wchar_t);
    RegQueryValueExW(key, L"1CPath", nullptr, nullptr, reinterpret_cast<BYTE*>(data), &size);
    RegCloseKey(key);
    return data;
  }

  // Whether this Windows keeps a 32-bit view beside the 64-bit one (64-bit Windows).
  static bool HasTwoViews() {
#ifdef _WIN64
    return true;
#else
    BOOL wow64 = FALSE;
    return IsWow64Process(GetCurrentProcess(), &wow64) && wow64;
#endif
  }
};

// 1C:Enterprise 7.7 is a 32-bit program: its installer writes HKEY_LOCAL_MACHINE as a 32-bit
// process sees it, which on 64-bit Windows is Software\WOW6432Node. The 64-bit build finds it
// there by asking for the 32-bit view, the 32-bit build by having it.
TEST_F(OneCRegistrationTest, BothBuildsFindTheProgramWhereIts32BitInstallerRegistersIt) {
  const std::wstring installed = L"C:\\Program Files (x86)\\1Cv77\\BIN\\1cv7.exe";
  // The installer's own call: a 32-bit process names no view.
#ifdef _WIN64
  const REGSAM installerView = KEY_WOW64_32KEY;
#else
  const REGSAM installerView = 0;
#endif
  ASSERT_TRUE(WriteProgram(installerView, kProgramKey, installed));
  if (HasTwoViews()) {
    EXPECT_EQ(
        ReadProgram(KEY_WOW64_64KEY, L"Software\\WOW6432Node\\1C\\1Cv7\\7.7\\1С:Предприятие 7.7"),
        installed);
    // Another registration in the 64-bit view is not the one the program takes.
    ASSERT_TRUE(WriteProgram(KEY_WOW64_64KEY, kProgramKey, L"C:\\Elsewhere\\1cv7.exe"));
  }

  // %ПУТЬ1С% through the program's own services.
  WinSystemValues system(SystemRegistry());
  ExpanderServices services;
  services.system = &system;
  TemplateMemory memory;
  Expander expander(memory, services);
  EXPECT_EQ(expander.ExpandTemplates(L"%ПУТЬ1С%", false, L""), installed);
}

}  // namespace
}  // namespace vedaris
