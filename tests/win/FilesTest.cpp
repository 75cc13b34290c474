#include "platform/win/Files.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Settings.h"
#include "core/Error.h"
#include "platform/FakeDataProtection.h"

namespace vedaris {
namespace {

// A fresh folder under the prefix's temporary folder, removed with everything in it.
class TempFolder {
 public:
  TempFolder() {
    wchar_t base[MAX_PATH];
    GetTempPathW(MAX_PATH, base);
    static int counter = 0;
    path_ = std::wstring(base) + L"vedaris-files-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
            std::to_wstring(++counter) + L"\\";
    CreateDirectoryW(path_.c_str(), nullptr);
  }
  ~TempFolder() {
    for (const std::wstring& name : Names()) {
      const std::wstring file = path_ + name;
      SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
      DeleteFileW(file.c_str());
    }
    SetFileAttributesW(path_.c_str(), FILE_ATTRIBUTE_NORMAL);
    RemoveDirectoryW(path_.c_str());
  }
  const std::wstring& Path() const { return path_; }
  std::wstring operator/(const std::wstring& name) const { return path_ + name; }

  // The names in the folder, sorted by the system's order.
  std::vector<std::wstring> Names() const {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW data;
    const std::wstring mask = path_ + L"*";
    HANDLE find = FindFirstFileW(mask.c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
      const std::wstring name = data.cFileName;
      if (name != L"." && name != L"..") names.push_back(name);
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return names;
  }

 private:
  std::wstring path_;
};

using Names = std::vector<std::wstring>;

TEST(WinFiles, WritesReadsAndReplacesWholeFiles) {
  TempFolder folder;
  WinFiles files;
  const std::wstring path = folder / L"Настройки.ini";
  EXPECT_FALSE(files.Exists(path));
  EXPECT_FALSE(files.Exists(folder.Path()));  // a folder is not a file

  const std::string first("[a]\r\nk=\xC0\0x\r\n", 12);
  files.WriteAtomically(path, first);
  EXPECT_TRUE(files.Exists(path));
  EXPECT_EQ(files.ReadAll(path), first);

  const std::string second(200000, 'z');  // longer than one read
  files.WriteAtomically(path, second);
  EXPECT_EQ(files.ReadAll(path), second);
  files.WriteAtomically(path, "");
  EXPECT_EQ(files.ReadAll(path), "");
  EXPECT_EQ(folder.Names(), Names{L"Настройки.ini"});  // no temporary file left

  files.Delete(path);
  EXPECT_FALSE(files.Exists(path));
  files.Delete(path);  // already gone: no error
  files.Delete(folder / L"нет\\такого.ini");
}

TEST(WinFiles, TellsFilesFromFolders) {
  TempFolder folder;
  WinFiles files;
  files.WriteAtomically(folder / L"база.md", "md");
  struct Case {
    std::wstring path;
    bool file;
    bool folder;
  };
  const std::wstring bare = folder.Path().substr(0, folder.Path().size() - 1);
  const Case cases[] = {
      {folder / L"база.md", true, false},
      {folder / L"БАЗА.MD", true, false},
      {folder.Path(), false, true},
      {bare, false, true},
      {folder / L"нет.md", false, false},
      {folder / L"нет\\", false, false},
      {L"", false, false},  // never the current folder
  };
  for (const Case& c : cases) {
    EXPECT_EQ(files.Exists(c.path), c.file) << testing::PrintToString(c.path);
    EXPECT_EQ(files.FolderExists(c.path), c.folder) << testing::PrintToString(c.path);
  }
}

// Every way a write can fail leaves the old file as it was, names the file, gives the system's
// reason and leaves no temporary file behind.
TEST(WinFiles, AFailedWriteKeepsTheOldFile) {
  TempFolder folder;
  WinFiles files;
  const std::wstring path = folder / L"s.ini";
  files.WriteAtomically(path, "old");

  HANDLE held = INVALID_HANDLE_VALUE;
  struct Case {
    const char* what;
    std::wstring target;
    std::function<void()> before, after;
  };
  const Case cases[] = {
      {"read-only file", path, [&] { SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY); },
       [&] { SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL); }},
      {"missing folder", folder / L"нет\\s.ini", [] {}, [] {}},
      {"file held open by another program", path,
       [&] {
         held = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
       },
       [&] { CloseHandle(held); }},
      {"a folder in the file's place", folder / L"каталог",
       [&] { CreateDirectoryW((folder / L"каталог").c_str(), nullptr); },
       [&] { RemoveDirectoryW((folder / L"каталог").c_str()); }},
  };
  for (const Case& c : cases) {
    c.before();
    try {
      files.WriteAtomically(c.target, "new");
      ADD_FAILURE() << c.what << ": the write succeeded";
    } catch (const FileError& e) {
      EXPECT_EQ(e.Path(), c.target) << c.what;
      EXPECT_NE(e.Message().find(L"Не удалось записать файл \"" + c.target + L"\": "),
                std::wstring::npos)
          << c.what;
      EXPECT_GT(e.Message().size(), c.target.size() + 30) << c.what;  // the system's reason
    }
    c.after();
    EXPECT_EQ(files.ReadAll(path), "old") << c.what;
    EXPECT_EQ(folder.Names(), Names{L"s.ini"}) << c.what;
  }
}

TEST(WinFiles, ReportsFilesThatCannotBeReadOrDeleted) {
  TempFolder folder;
  WinFiles files;
  const std::wstring missing = folder / L"нет.ini";
  try {
    files.ReadAll(missing);
    ADD_FAILURE() << "a missing file was read";
  } catch (const FileError& e) {
    EXPECT_EQ(e.Path(), missing);
    EXPECT_EQ(e.Message().find(L"Не удалось прочитать файл \"" + missing + L"\": "), 0u);
  }
  const std::wstring locked = folder / L"s.ini";
  files.WriteAtomically(locked, "x");
  SetFileAttributesW(locked.c_str(), FILE_ATTRIBUTE_READONLY);
  EXPECT_THROW(files.Delete(locked), FileError);
  EXPECT_TRUE(files.Exists(locked));
}

// Under Wine the tests run as a user whom folder permissions do not stop, and Windows ignores the
// read-only attribute of folders, so a read-only settings file stands for a target that refuses.
TEST(WinFiles, AFailedSaveLeavesTheOldSettingsFileAndState) {
  TempFolder folder;
  WinFiles files;
  FakeDataProtection protection;
  Settings settings(files, protection);
  settings.Start(folder / L"vedaris.exe");
  const std::wstring path = folder / L"default.ini";
  files.WriteAtomically(path, "[ДЕЙСТВИЯ]\r\n");
  SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY);
  const std::vector<Action> list = {{L"А", ActionParams({L"ТипДействия=1"}), false}};
  try {
    settings.Save(list, path);
    ADD_FAILURE() << "the save succeeded";
  } catch (const FileError& e) {
    EXPECT_EQ(e.Path(), path);
    EXPECT_NE(e.Message().find(path), std::wstring::npos);
  }
  EXPECT_EQ(settings.State(), SettingsState::New);
  EXPECT_EQ(folder.Names(), Names{L"default.ini"});
  SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(files.ReadAll(path), "[ДЕЙСТВИЯ]\r\n");
}

}  // namespace
}  // namespace vedaris
