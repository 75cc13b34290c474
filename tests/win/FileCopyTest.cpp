#include "execution/FileCopy.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <winioctl.h>

#include <string>
#include <vector>

#include "core/CommaList.h"
#include "execution/RunModel.h"
#include "execution/win/MessagePump.h"
#include "execution/win/WinFileSystem.h"

namespace vedaris {
namespace {

void WriteText(const std::wstring& path, const std::string& text) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE) << path.c_str();
  DWORD written = 0;
  WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(file);
}

std::string ReadText(const std::wstring& path) {
  HANDLE file =
      CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return "<none>";
  char buffer[256] = {};
  DWORD read = 0;
  ReadFile(file, buffer, sizeof(buffer) - 1, &read, nullptr);
  CloseHandle(file);
  return std::string(buffer, read);
}

bool Exists(const std::wstring& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// A junction made the way the system's mklink /j makes one.
bool MakeJunction(const std::wstring& link, const std::wstring& target) {
  if (!CreateDirectoryW(link.c_str(), nullptr)) return false;
  const std::wstring substitute = L"\\??\\" + target;
  const std::wstring print = target;
  const WORD substituteBytes = static_cast<WORD>(substitute.size() * sizeof(wchar_t));
  const WORD printBytes = static_cast<WORD>(print.size() * sizeof(wchar_t));
  std::vector<BYTE> buffer(8 + 8 + substituteBytes + printBytes + 2 * sizeof(wchar_t));
  auto word = [&](std::size_t at, WORD value) { memcpy(&buffer[at], &value, sizeof(value)); };
  const DWORD tag = IO_REPARSE_TAG_MOUNT_POINT;
  memcpy(&buffer[0], &tag, sizeof(tag));
  word(4, static_cast<WORD>(buffer.size() - 8));
  word(8, 0);
  word(10, substituteBytes);
  word(12, static_cast<WORD>(substituteBytes + sizeof(wchar_t)));
  word(14, printBytes);
  memcpy(&buffer[16], substitute.data(), substituteBytes);
  memcpy(&buffer[16 + substituteBytes + sizeof(wchar_t)], print.data(), printBytes);
  HANDLE handle = CreateFileW(link.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  DWORD returned = 0;
  const bool made =
      DeviceIoControl(handle, FSCTL_SET_REPARSE_POINT, buffer.data(),
                      static_cast<DWORD>(buffer.size()), nullptr, 0, &returned, nullptr);
  CloseHandle(handle);
  if (!made) RemoveDirectoryW(link.c_str());
  return made;
}

bool UnderWine() {
  return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

// Where tests/win/unix-links.sh makes its Unix symbolic links before the suite runs.
constexpr wchar_t kUnixLinks[] = L"C:\\vedaris-unix-links\\";

// A link of the tree and what it reaches while it stands.
struct LinkCase {
  std::wstring link;
  std::wstring reached;  // a file read through the link, or a folder seen through it
  std::string text;      // the file's text; empty for a folder
};
class WinFileCopy : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    root = std::wstring(temp) + L"vedaris copy " + std::to_wstring(GetCurrentProcessId()) + L"\\";
    DeleteTree(fs, root);
    ASSERT_TRUE(ForceFolders(fs, root));
    control.SetState(RunState::Running);
  }
  void TearDown() override { DeleteTree(fs, root); }

  void Run(const std::wstring& from, const std::wstring& to, const std::wstring& masks) {
    // The target holds blanks: written as a one-item comma list, as a user must write it.
    ActionParams action({L"ОткудаКопировать=" + from, L"КудаКопировать=" + WriteCommaList({to}),
                         L"Файлы=" + masks});
    RunCopyAction(action, model, fs, [](std::wstring_view text, bool, std::wstring_view) {
      return std::wstring(text);
    });
  }
  std::vector<std::wstring> Failures() const {
    std::vector<std::wstring> failures;
    for (const StepLine& line : model.Lines()) {
      if (line.image == kImageFailure) failures.push_back(line.text);
    }
    return failures;
  }

  std::wstring root;
  WinFileSystem fs;
  RunControl control;
  WinMessagePump pump;
  RunModel model{control, pump};
};

TEST_F(WinFileCopy, SubFolderMaskCopiesThatFolderOnlyIntoANewTarget) {
  const std::wstring src = root + L"Исходная база\\";
  ASSERT_TRUE(ForceFolders(fs, src + L"ExtForms\\Deep\\"));
  WriteText(src + L"ExtForms\\a.ert", "a");
  WriteText(src + L"ExtForms\\Отчет.ert", "b");
  WriteText(src + L"ExtForms\\Deep\\c.ert", "c");
  WriteText(src + L"top.ert", "t");
  const std::wstring dst = root + L"Новая копия\\";
  Run(src, dst, L"ExtForms\\*.ert");
  EXPECT_TRUE(Failures().empty());
  EXPECT_EQ(ReadText(dst + L"ExtForms\\a.ert"), "a");
  EXPECT_EQ(ReadText(dst + L"ExtForms\\Отчет.ert"), "b");
  EXPECT_FALSE(Exists(dst + L"ExtForms\\Deep"));
  EXPECT_FALSE(Exists(dst + L"top.ert"));
  EXPECT_EQ(model.ProgressMaximum(), 2);
}

TEST_F(WinFileCopy, MissingSourceAndMaskMatchingNothingAreReported) {
  const std::wstring src = root + L"src\\";
  ASSERT_TRUE(ForceFolders(fs, src));
  WriteText(src + L"a.txt", "a");
  Run(src, root + L"dst\\", L"*.dbf,*.txt");
  EXPECT_EQ(Failures(), (std::vector<std::wstring>{L"Файл не найден: " + src}));
  EXPECT_EQ(ReadText(root + L"dst\\a.txt"), "a");

  model.Reset();
  control.SetState(RunState::Running);
  Run(root + L"нет такого", root + L"dst\\", L"*.txt");
  EXPECT_EQ(Failures(),
            (std::vector<std::wstring>{L"Не найден каталог: " + root + L"нет такого\\"}));
  EXPECT_EQ(control.State(), RunState::Running);
}

TEST_F(WinFileCopy, ReadOnlyTargetFileFailsAloneAndHiddenFilesAreCopied) {
  const std::wstring src = root + L"src\\", dst = root + L"dst\\";
  ASSERT_TRUE(ForceFolders(fs, src));
  ASSERT_TRUE(ForceFolders(fs, dst));
  WriteText(src + L"locked.txt", "new");
  WriteText(src + L"hidden.txt", "h");
  SetFileAttributesW((src + L"hidden.txt").c_str(), FILE_ATTRIBUTE_HIDDEN);
  WriteText(dst + L"locked.txt", "old");
  SetFileAttributesW((dst + L"locked.txt").c_str(), FILE_ATTRIBUTE_READONLY);
  Run(src, dst, L"*.txt");
  EXPECT_EQ(Failures(), (std::vector<std::wstring>{L"Ошибка копирования"}));
  EXPECT_EQ(ReadText(dst + L"locked.txt"), "old");
  EXPECT_EQ(ReadText(dst + L"hidden.txt"), "h");
}

TEST_F(WinFileCopy, DeleteTreeRemovesReadOnlyHiddenAndSystemFiles) {
  const std::wstring tree = root + L"tree\\";
  ASSERT_TRUE(ForceFolders(fs, tree + L"sub\\"));
  WriteText(tree + L"sub\\ro.txt", "r");
  SetFileAttributesW((tree + L"sub\\ro.txt").c_str(),
                     FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
  WriteText(tree + L"plain.txt", "p");
  DeleteTree(fs, tree + L"sub");
  EXPECT_FALSE(Exists(tree + L"sub"));
  EXPECT_TRUE(Exists(tree + L"plain.txt"));
  DeleteTree(fs, tree);
  EXPECT_FALSE(Exists(tree));
}

// Links to a folder, to an empty folder and to a file inside the tree, and the folder to delete
// being a link itself. Under Wine they are Unix symbolic links made by tests/win/unix-links.sh
// (Wine shows them as a reparse point, or as a plain file, and deleting through them would
// delete what they point to); on Windows a junction per folder and a symbolic link to the file.
TEST_F(WinFileCopy, DeleteTreeRemovesOrLeavesLinksButNeverTouchesWhatTheyPointTo) {
  std::wstring base = kUnixLinks;
  if (UnderWine()) {
    ASSERT_TRUE(Exists(base + L"tree\\file-link") && Exists(base + L"toplink"))
        << "no Unix links in " << base.c_str()
        << ": tests/win/unix-links.sh makes them, CTest runs it before the Windows tests";
  } else {
    base = root + L"links\\";
    ASSERT_TRUE(ForceFolders(fs, base + L"keep\\"));
    ASSERT_TRUE(ForceFolders(fs, base + L"keep-empty\\"));
    ASSERT_TRUE(ForceFolders(fs, base + L"tree\\sub\\"));
    WriteText(base + L"keep\\precious.txt", "p");
    WriteText(base + L"keep.txt", "k");
    SetFileAttributesW((base + L"keep.txt").c_str(), FILE_ATTRIBUTE_READONLY);
    WriteText(base + L"tree\\plain.txt", "x");
    WriteText(base + L"tree\\sub\\deep.txt", "d");
    ASSERT_TRUE(MakeJunction(base + L"tree\\sub\\folder-link", base + L"keep"));
    ASSERT_TRUE(MakeJunction(base + L"tree\\sub\\empty-link", base + L"keep-empty"));
    ASSERT_TRUE(MakeJunction(base + L"toplink", base + L"keep"));
    ASSERT_TRUE(CreateSymbolicLinkW((base + L"tree\\file-link").c_str(),
                                    (base + L"keep.txt").c_str(),
                                    SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE))
        << "symbolic links need the developer mode or the right to make them";
  }
  const LinkCase links[] = {
      {base + L"tree\\file-link", base + L"tree\\file-link", "k"},
      {base + L"tree\\sub\\folder-link", base + L"tree\\sub\\folder-link\\precious.txt", "p"},
      {base + L"tree\\sub\\empty-link", base + L"tree\\sub\\empty-link", ""},
      {base + L"toplink", base + L"toplink\\precious.txt", "p"},
  };
  for (const LinkCase& c : links) ASSERT_TRUE(fs.IsLink(c.link)) << c.link.c_str();
  EXPECT_FALSE(fs.IsLink(base + L"keep.txt"));
  EXPECT_FALSE(fs.IsLink(base + L"keep"));

  DeleteTree(fs, base + L"tree");
  DeleteTree(fs, base + L"toplink\\");

  EXPECT_FALSE(Exists(base + L"tree\\plain.txt"));
  EXPECT_FALSE(Exists(base + L"tree\\sub\\deep.txt"));
  for (const LinkCase& c : links) {
    // Gone, or still a link to what it pointed to.
    if (!Exists(c.link)) continue;
    if (c.text.empty()) {
      EXPECT_TRUE(Exists(c.reached)) << c.link.c_str();
    } else {
      EXPECT_EQ(ReadText(c.reached), c.text) << c.link.c_str();
    }
  }
  EXPECT_EQ(ReadText(base + L"keep\\precious.txt"), "p");
  EXPECT_TRUE(Exists(base + L"keep-empty"));
  EXPECT_EQ(ReadText(base + L"keep.txt"), "k");
  const DWORD attributes = GetFileAttributesW((base + L"keep.txt").c_str());
  EXPECT_TRUE(attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY));
}

// A benchmark, run by hand: the copy action against the system's xcopy on 10,000 small files.
//   win_tests.exe --gtest_also_run_disabled_tests --gtest_filter=WinFileCopy.DISABLED_Benchmark*
TEST_F(WinFileCopy, DISABLED_BenchmarkTenThousandSmallFiles) {
  const std::wstring src = root + L"src\\";
  ASSERT_TRUE(ForceFolders(fs, src));
  for (int i = 0; i < 10000; ++i) WriteText(src + L"f" + std::to_wstring(i) + L".dbf", "x");
  auto seconds = [](ULONGLONG from) { return (GetTickCount64() - from) / 1000.0; };

  ULONGLONG start = GetTickCount64();
  Run(src, root + L"ours\\", L"*.dbf");
  const double ours = seconds(start);
  EXPECT_TRUE(Failures().empty());

  wchar_t system[MAX_PATH];
  GetSystemDirectoryW(system, MAX_PATH);
  std::wstring commandLine = L"\"" + std::wstring(system) + L"\\xcopy.exe\" \"" + src +
                             L"*.dbf\" \"" + root + L"xcopy\\\" /Y /Q /I";
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info{};
  start = GetTickCount64();
  ASSERT_TRUE(CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                             nullptr, &startup, &info));
  WaitForSingleObject(info.hProcess, INFINITE);
  const double xcopy = seconds(start);
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  printf("copy action: %.2f s, xcopy: %.2f s\n", ours, xcopy);
}

}  // namespace
}  // namespace vedaris
