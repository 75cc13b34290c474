// The 1C:Enterprise stand-in (1cv7.exe beside this test) driven from outside, the way the
// program drives the Configurator: by window titles, control classes and texts, and messages.

#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/Cp1251.h"
#include "core/Error.h"
#include "tools/onec/portable/OnecJournal.h"
#include "tools/onec/portable/OnecMenu.h"
#include "tools/onec/portable/OnecZip.h"

namespace vedaris::onec {
namespace {

std::wstring Folder(const std::wstring& path) {
  return path.substr(0, path.find_last_of(L'\\') + 1);
}

std::wstring StandInPath() {
  wchar_t buffer[MAX_PATH];
  GetModuleFileNameW(nullptr, buffer, MAX_PATH);
  return Folder(buffer) + L"1cv7.exe";
}

std::string ReadBytes(const std::wstring& path) {
  std::ifstream in(path.c_str(), std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::wstring& path, const std::string& bytes) {
  std::ofstream out(path.c_str(), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::wstring Text(HWND window) {
  wchar_t buffer[1024] = {};
  SendMessageW(window, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(buffer));
  return buffer;
}

// Polls until the condition holds. The limit only keeps a broken stand-in from hanging the run.
bool WaitUntil(const std::function<bool()>& condition) {
  for (int i = 0; i < 400; ++i) {
    if (condition()) return true;
    Sleep(50);
  }
  return condition();
}

struct TitleSearch {
  std::wstring title;
  HWND skip;
  HWND found;
};

BOOL CALLBACK FindTitled(HWND window, LPARAM data) {
  auto* s = reinterpret_cast<TitleSearch*>(data);
  if (window != s->skip && IsWindowVisible(window) && Text(window) == s->title) {
    s->found = window;
    return FALSE;
  }
  return TRUE;
}

HWND TopWindowTitled(const std::wstring& title, HWND skip = nullptr) {
  TitleSearch search{title, skip, nullptr};
  EnumWindows(FindTitled, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND AwaitWindow(const std::wstring& title, HWND skip = nullptr) {
  HWND found = nullptr;
  WaitUntil([&] { return (found = TopWindowTitled(title, skip)) != nullptr; });
  return found;
}

// The n-th direct child of the class (0 the first).
HWND NthChild(HWND parent, const wchar_t* className, int n) {
  HWND child = nullptr;
  for (int i = 0; i <= n; ++i) {
    child = FindWindowExW(parent, child, className, nullptr);
    if (!child) return nullptr;
  }
  return child;
}

HWND ChildWithText(HWND parent, const wchar_t* className, const std::wstring& text) {
  return FindWindowExW(parent, nullptr, className, text.c_str());
}

// Removes a folder tree this test made.
void RemoveTree(const std::wstring& folder) {
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((folder + L"*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = found.cFileName;
      if (name == L"." || name == L"..") continue;
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTree(folder + name + L"\\");
      } else {
        DeleteFileW((folder + name).c_str());
      }
    } while (FindNextFileW(search, &found));
    FindClose(search);
  }
  RemoveDirectoryW(folder.c_str());
}

void Click(HWND button) {
  ASSERT_NE(button, nullptr);
  SendMessageW(button, BM_CLICK, 0, 0);
}

// One run of the stand-in in a folder of its own: a base folder, a journal and a fault plan.
class StandIn {
 public:
  StandIn() {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    root_ = std::wstring(temp) + L"onec-test-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
            std::to_wstring(++counter_) + L"\\";
    CreateDirectoryW(root_.c_str(), nullptr);
    base_ = root_ + L"База с пробелом\\";
    CreateDirectoryW(base_.c_str(), nullptr);
    SetEnvironmentVariableW(L"VEDARIS_ONEC_JOURNAL", Journal().c_str());
    SetEnvironmentVariableW(L"VEDARIS_ONEC_FAULTS", nullptr);
  }
  ~StandIn() {
    if (process_) {
      if (WaitForSingleObject(process_, 0) == WAIT_TIMEOUT) TerminateProcess(process_, 9);
      WaitForSingleObject(process_, 5000);
      CloseHandle(process_);
    }
    // A failed test leaves its folder for a look.
    if (!::testing::Test::HasFailure()) RemoveTree(root_);
    SetEnvironmentVariableW(L"VEDARIS_ONEC_JOURNAL", nullptr);
    SetEnvironmentVariableW(L"VEDARIS_ONEC_FAULTS", nullptr);
  }

  const std::wstring& Base() const { return base_; }
  const std::wstring& Root() const { return root_; }
  std::wstring Journal() const { return root_ + L"journal.txt"; }

  void Faults(const std::string& utf8Plan) {
    WriteBytes(root_ + L"faults.txt", utf8Plan);
    SetEnvironmentVariableW(L"VEDARIS_ONEC_FAULTS", (root_ + L"faults.txt").c_str());
  }

  bool Start(const std::wstring& arguments) {
    std::wstring commandLine = L"\"" + StandInPath() + L"\"" + arguments;
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info = {};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &info)) {
      return false;
    }
    CloseHandle(info.hThread);
    process_ = info.hProcess;
    return true;
  }

  bool StartConfigurator() { return Start(L" config /d\"" + base_ + L"\""); }
  // Starts the Configurator on the base and waits for its main window; none when it did not come.
  HWND OpenConfigurator() { return StartConfigurator() ? MainWindow() : nullptr; }

  HWND MainWindow(const std::wstring& prefix = L"Конфигуратор - ") {
    return AwaitWindow(prefix + base_);
  }

  // Exit code, or STILL_ACTIVE when it does not end.
  DWORD WaitForExit() {
    WaitForSingleObject(process_, 20000);
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(process_, &code);
    return code;
  }

  // Closes the main window as its user would and waits for the process: its exit code.
  DWORD Close(HWND main) {
    SendMessageW(main, WM_CLOSE, 0, 0);
    return WaitForExit();
  }

  std::vector<JournalLine> Lines() const { return ParseJournal(ReadBytes(Journal())); }
  // The first journal line of the event, or an empty line.
  JournalLine Event(const std::wstring& event) const {
    for (const JournalLine& line : Lines()) {
      if (line.event == event) return line;
    }
    return {};
  }

 private:
  static inline int counter_ = 0;
  std::wstring root_;
  std::wstring base_;
  HANDLE process_ = nullptr;
};

// Without a window manager Wine waits up to two seconds for every window that is hidden or
// destroyed; stand-ins started with unmanaged windows (read by Wine at process start) do not.
class OnecStandin : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kX11Key, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr,
                        &key, nullptr) != ERROR_SUCCESS) {
      return;
    }
    wchar_t before[16] = {};
    DWORD size = sizeof before - sizeof(wchar_t);
    hadValue_ = RegQueryValueExW(key, L"Managed", nullptr, nullptr, reinterpret_cast<BYTE*>(before),
                                 &size) == ERROR_SUCCESS;
    before_ = before;
    RegSetValueExW(key, L"Managed", 0, REG_SZ, reinterpret_cast<const BYTE*>(L"N"),
                   2 * sizeof(wchar_t));
    RegCloseKey(key);
  }
  static void TearDownTestSuite() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kX11Key, 0, KEY_WRITE, &key) != ERROR_SUCCESS) return;
    if (hadValue_) {
      RegSetValueExW(key, L"Managed", 0, REG_SZ, reinterpret_cast<const BYTE*>(before_.c_str()),
                     static_cast<DWORD>((before_.size() + 1) * sizeof(wchar_t)));
    } else {
      RegDeleteValueW(key, L"Managed");
    }
    RegCloseKey(key);
  }

 private:
  static constexpr const wchar_t* kX11Key = L"Software\\Wine\\X11 Driver";
  static inline bool hadValue_ = false;
  static inline std::wstring before_;
};

TEST_F(OnecStandin, StartsInEachModeAndClosesOnRequest) {
  const struct {
    const wchar_t* arguments;
    const wchar_t* titlePrefix;
    const wchar_t* mode;
  } cases[] = {
      {L" config /d\"%s\" /nАдмин /pсекрет", L"Конфигуратор - ", L"CONFIG"},
      {L" ENTERPRISE /M /D\"%s\"", L"1С:Предприятие - ", L"ENTERPRISE"},
      {L" Monitor /d\"%s\" /nАдмин /p", L"Монитор пользователей - ", L"MONITOR"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    StandIn standIn;
    std::wstring arguments = c.arguments;
    arguments.replace(arguments.find(L"%s"), 2, standIn.Base());
    ASSERT_TRUE(standIn.Start(arguments));
    HWND main = standIn.MainWindow(c.titlePrefix);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(standIn.Close(main), 0u);

    const JournalLine start = standIn.Event(L"start");
    EXPECT_EQ(start.Field(L"mode"), c.mode);
    EXPECT_EQ(start.Field(L"base"), standIn.Base());
    EXPECT_NE(start.Field(L"cmdline").find(L"1cv7.exe"), std::wstring::npos);
    EXPECT_EQ(standIn.Event(L"window").Field(L"title"), c.titlePrefix + standIn.Base());
    EXPECT_FALSE(standIn.Event(L"close").event.empty());
    EXPECT_EQ(ReadBytes(standIn.Journal()).find("секрет"), std::string::npos)
        << "the password reached the journal";
  }
}

TEST_F(OnecStandin, JournalsThePasswordOnlyAsSetOrEmpty) {
  StandIn standIn;
  ASSERT_TRUE(standIn.Start(L" config /d\"" + standIn.Base() + L"\" /nИванов И.И. /pсекрет"));
  HWND main = standIn.MainWindow();
  ASSERT_NE(main, nullptr);
  standIn.Close(main);
  const JournalLine start = standIn.Event(L"start");
  EXPECT_EQ(start.Field(L"user"), L"Иванов И.И.");
  EXPECT_EQ(start.Field(L"password"), L"set");
  const std::wstring cmdline = start.Field(L"cmdline");
  EXPECT_EQ(cmdline.substr(cmdline.size() - 5), L"/p***") << cmdline;
}

TEST_F(OnecStandin, RefusesABaseFolderThatDoesNotExist) {
  StandIn standIn;
  const std::wstring missing = standIn.Root() + L"нет такой\\";
  ASSERT_TRUE(standIn.Start(L" config /d\"" + missing + L"\""));
  HWND box = AwaitWindow(L"1С:Предприятие");
  ASSERT_NE(box, nullptr);
  EXPECT_NE(Text(NthChild(box, L"STATIC", 1)).find(missing), std::wstring::npos);
  EXPECT_EQ(TopWindowTitled(L"Конфигуратор - " + missing), nullptr);
  PostMessageW(box, WM_COMMAND, IDOK, 0);
  EXPECT_EQ(standIn.WaitForExit(), 1u);
  EXPECT_EQ(standIn.Event(L"refused").Field(L"reason"), L"base_not_found");
}

TEST_F(OnecStandin, AnswersTheCommandAtAMenuPosition) {
  StandIn standIn;
  standIn.Faults("menu_without_command=1,7\n");
  HWND main = standIn.OpenConfigurator();
  ASSERT_NE(main, nullptr);
  const UINT ask = RegisterWindowMessageW(L"Vedaris.MenuCommandAt");
  const struct {
    int menu;
    int item;
    unsigned command;
  } cases[] = {
      {0, 3, kCmdSaveConfiguration},
      {1, 6, kCmdLoadChanges},
      {3, 2, kCmdSaveData},
      {3, 4, kCmdUnloadData},
      {1, 7, 0},  // the plan took its command away
      {3, 1, 0},
      {0, 4, 0},  // separators
      {9, 0, 0},
      {0, 99, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SendMessageW(main, ask, c.menu, c.item), static_cast<LRESULT>(c.command))
        << c.menu << "," << c.item;
  }
  EXPECT_EQ(standIn.Close(main), 0u);
}

// Types the text into the dialog's first empty edit box and sends the dialog that box's command
// 000F0001, as the program does: its low word is the OK identifier, which accepts a file dialog.
// False when the dialog has no such box.
bool EnterText(HWND dialog, const std::wstring& text) {
  HWND edit = FindWindowExW(dialog, nullptr, L"EDIT", L"");
  if (!edit) return false;
  SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  SendMessageW(dialog, WM_COMMAND, 0x000F0001, reinterpret_cast<LPARAM>(edit));
  return true;
}

// The load or merge command of the main window, answered with the new configuration's file.
bool ChooseConfigurationFile(HWND main, WPARAM command, const std::wstring& file) {
  PostMessageW(main, WM_COMMAND, command, 0);
  HWND open = AwaitWindow(L"Открыть файл конфигурации");
  return open && EnterText(open, file);
}

// Fills the save dialog as the program does and returns once the closing message is answered.
void SaveByHand(HWND dialog, const std::wstring& archive, const std::vector<std::wstring>& masks) {
  // The command that follows the text carries the OK identifier; this dialog has no OK and must
  // not start saving before its list is filled.
  ASSERT_TRUE(EnterText(dialog, archive));
  HWND list = FindWindowExW(dialog, nullptr, L"LISTBOX", L"");
  ASSERT_NE(list, nullptr);
  SendMessageW(list, LB_RESETCONTENT, 0, 0);
  for (const std::wstring& mask : masks) {
    SendMessageW(list, LB_INSERTSTRING, static_cast<WPARAM>(-1),
                 reinterpret_cast<LPARAM>(mask.c_str()));
  }
  Click(ChildWithText(dialog, L"BUTTON", L"&Сохранить"));
}

TEST_F(OnecStandin, SavesTheMatchingFilesIntoARealZip) {
  StandIn standIn;
  WriteBytes(standIn.Base() + L"1cv7.md", "MainDataContDef");
  WriteBytes(standIn.Base() + L"SC1.DBF", std::string("dbf\0data", 8));
  WriteBytes(standIn.Base() + L"SC1.CDX", "index");
  WriteBytes(standIn.Base() + L"Журнал.txt", "текст");
  HWND main = standIn.OpenConfigurator();
  ASSERT_NE(main, nullptr);
  const std::wstring archive = standIn.Root() + L"архив 1.zip";

  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    PostMessageW(main, WM_COMMAND, kCmdSaveData, 0);
    HWND dialog = AwaitWindow(L"Сохранение данных");
    ASSERT_NE(dialog, nullptr);
    SaveByHand(dialog, archive, {L"*.dbf", L"*.txt"});
    if (round == 1) {
      // The archive is there from the first round: the Configurator asks before replacing it.
      HWND question = AwaitWindow(L"Конфигуратор");
      ASSERT_NE(question, nullptr);
      EXPECT_NE(Text(NthChild(question, L"STATIC", 1)).find(archive), std::wstring::npos);
      HWND yes = ChildWithText(question, L"BUTTON", L"&Да");
      ASSERT_NE(yes, nullptr);
      EXPECT_EQ(GetDlgCtrlID(yes), IDYES);
      Click(yes);
    }
    HWND done = AwaitWindow(L"Сохранение данных", dialog);
    ASSERT_NE(done, nullptr);
    Click(ChildWithText(done, L"BUTTON", L"OK"));
    Click(ChildWithText(dialog, L"BUTTON", L"Закрыть"));
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(dialog); }));
  }

  const std::vector<ZipEntry> entries = ReadZip(ReadBytes(archive));
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].name, L"SC1.DBF");
  EXPECT_EQ(entries[0].data, std::string("dbf\0data", 8));
  EXPECT_EQ(entries[1].name, L"Журнал.txt");
  EXPECT_EQ(entries[1].data, "текст");
  for (const ZipEntry& e : entries) EXPECT_TRUE(e.crcMatches);

  const JournalLine save = standIn.Event(L"save");
  EXPECT_EQ(save.Field(L"archive"), archive);
  EXPECT_EQ(save.Field(L"masks"), L"*.dbf,*.txt");
  EXPECT_EQ(standIn.Event(L"saved").Field(L"files"), L"2");
  EXPECT_EQ(standIn.Close(main), 0u);
}

TEST_F(OnecStandin, AComplaintHasNoYesAndItsFirstLineIsTheMessage) {
  StandIn standIn;
  standIn.Faults("save_complaint=Недостаточно места на диске\\nКод 112\n");
  HWND main = standIn.OpenConfigurator();
  ASSERT_NE(main, nullptr);
  PostMessageW(main, WM_COMMAND, kCmdSaveData, 0);
  HWND dialog = AwaitWindow(L"Сохранение данных");
  ASSERT_NE(dialog, nullptr);
  SaveByHand(dialog, standIn.Root() + L"a.zip", {L"*.dbf"});
  HWND complaint = AwaitWindow(L"Конфигуратор");
  ASSERT_NE(complaint, nullptr);
  EXPECT_EQ(ChildWithText(complaint, L"BUTTON", L"&Да"), nullptr);
  EXPECT_EQ(Text(NthChild(complaint, L"STATIC", 1)), L"Недостаточно места на диске\nКод 112");
  EXPECT_EQ(GetFileAttributesW((standIn.Root() + L"a.zip").c_str()), INVALID_FILE_ATTRIBUTES);
  Click(ChildWithText(complaint, L"BUTTON", L"OK"));
  Click(ChildWithText(dialog, L"BUTTON", L"Закрыть"));
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(dialog); }));
  EXPECT_EQ(standIn.Close(main), 0u);
}

TEST_F(OnecStandin, LoadsAChangedConfigurationOnlyWhenTheRestructuringIsAccepted) {
  StandIn standIn;
  const std::string oldMd = "MainDataContDef{\"1\",\"Торговля\",\"4.11\",\"";
  const std::string newMd = "MainDataContDef{\"1\",\"Торговля\",\"4.12\",\"";
  WriteBytes(standIn.Base() + L"1cv7.md", oldMd);
  const std::wstring update = standIn.Root() + L"new.md";
  WriteBytes(update, newMd);
  HWND main = standIn.OpenConfigurator();
  ASSERT_NE(main, nullptr);

  // The command that follows the text carries the OK identifier and takes the file.
  ASSERT_TRUE(ChooseConfigurationFile(main, kCmdLoadChanges, update));
  HWND question = AwaitWindow(L"Конфигуратор");
  ASSERT_NE(question, nullptr);
  PostMessageW(question, WM_COMMAND, IDYES, reinterpret_cast<LPARAM>(GetDlgItem(question, IDYES)));
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(question); }));
  EXPECT_EQ(ReadBytes(standIn.Base() + L"1cv7.md"), oldMd) << "changed before it was saved";

  PostMessageW(main, WM_COMMAND, kCmdSaveConfiguration, 0);
  question = AwaitWindow(L"Конфигуратор");
  ASSERT_NE(question, nullptr);
  PostMessageW(question, WM_COMMAND, IDYES, 0);
  HWND restructure = AwaitWindow(L"Реорганизация информации");
  ASSERT_NE(restructure, nullptr);
  Click(ChildWithText(restructure, L"BUTTON", L"Принять"));
  HWND done = AwaitWindow(L"Конфигуратор");
  ASSERT_NE(done, nullptr);
  EXPECT_EQ(ReadBytes(standIn.Base() + L"1cv7.md"), newMd);
  PostMessageW(done, WM_COMMAND, IDYES, 0);  // a Yes closes the closing message too
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(done); }));
  EXPECT_EQ(standIn.Close(main), 0u);
}

TEST_F(OnecStandin, TheMergeWindowsSeventhButtonIsItsOk) {
  StandIn standIn;
  WriteBytes(standIn.Base() + L"1cv7.md", "MainDataContDef old");
  const std::wstring update = standIn.Root() + L"new.md";
  WriteBytes(update, "MainDataContDef new");
  HWND main = standIn.OpenConfigurator();
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(ChooseConfigurationFile(main, kCmdMergeConfigurations, update));

  HWND merge = AwaitWindow(L"Объединение конфигураций");
  ASSERT_NE(merge, nullptr);
  for (const wchar_t* radio : {L"Текущая конфигурация", L"Загружаемая конфигурация",
                               L"Замещать объекты", L"Объединять объекты"}) {
    EXPECT_NE(ChildWithText(merge, L"BUTTON", radio), nullptr) << radio;
  }
  SendMessageW(ChildWithText(merge, L"BUTTON", L"Текущая конфигурация"), BM_SETCHECK, 0, 0);
  SendMessageW(ChildWithText(merge, L"BUTTON", L"Загружаемая конфигурация"), BM_SETCHECK, 1, 0);
  HWND ok = NthChild(merge, L"BUTTON", 6);
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(Text(ok), L"OK");
  PostMessageW(merge, WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID(ok)),
               reinterpret_cast<LPARAM>(ok));
  // The OK closes the window; the merge window of the same title comes after it, not at once,
  // and stays while the merge runs.
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(merge); }));
  EXPECT_EQ(TopWindowTitled(L"Объединение конфигураций"), nullptr);
  HWND merging = AwaitWindow(L"Объединение конфигураций");
  ASSERT_NE(merging, nullptr);
  EXPECT_NE(merging, merge);
  EXPECT_TRUE(standIn.Event(L"merged").event.empty()) << "merged before its window came";
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(merging); }));
  ASSERT_TRUE(WaitUntil([&] { return !standIn.Event(L"merged").event.empty(); }));
  const JournalLine merged = standIn.Event(L"merge");
  EXPECT_EQ(merged.Field(L"loaded"), L"1");
  EXPECT_EQ(merged.Field(L"current"), L"0");
  EXPECT_EQ(merged.Field(L"merge"), L"1") << "the method was left as the Configurator set it";
  EXPECT_EQ(standIn.Close(main), 0u);
  EXPECT_EQ(ReadBytes(standIn.Base() + L"1cv7.md"), "MainDataContDef old") << "saved unasked";
  EXPECT_EQ(standIn.Event(L"close").Field(L"pending"), L"discarded");
}

TEST_F(OnecStandin, ARefusedMergeShowsAMessageInsteadOfTheMergeWindow) {
  StandIn standIn;
  standIn.Faults("merge_refusal=Конфигурации несовместимы\\nобъединение невозможно\n");
  const std::wstring update = standIn.Root() + L"new.md";
  WriteBytes(update, "MainDataContDef new");
  HWND main = standIn.OpenConfigurator();
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(ChooseConfigurationFile(main, kCmdMergeConfigurations, update));
  HWND message = AwaitWindow(L"Конфигуратор");
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(TopWindowTitled(L"Объединение конфигураций"), nullptr);
  EXPECT_EQ(Text(NthChild(message, L"STATIC", 1)),
            L"Конфигурации несовместимы\nобъединение невозможно");
  PostMessageW(message, WM_COMMAND, IDYES, 0);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(message); }));
  EXPECT_EQ(standIn.Close(main), 0u);
}

TEST_F(OnecStandin, UnloadsOnlyWithTheSamePasswordTwiceAndNeverKeepsIt) {
  const struct {
    const wchar_t* repeated;
    bool unloads;
  } cases[] = {{L"секрет", true}, {L"секрет2", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.unloads);
    StandIn standIn;
    WriteBytes(standIn.Base() + L"1cv7.md", "MainDataContDef");
    WriteBytes(standIn.Base() + L"SC1.DBF", "dbf");
    WriteBytes(standIn.Base() + L"users.usr", "users");
    HWND main = standIn.OpenConfigurator();
    ASSERT_NE(main, nullptr);
    const std::wstring target = standIn.Root() + L"выгрузка.zip";
    PostMessageW(main, WM_COMMAND, kCmdUnloadData, 0);
    HWND dialog = AwaitWindow(L"Выгрузка данных");
    ASSERT_NE(dialog, nullptr);
    HWND combo = FindWindowExW(dialog, nullptr, L"COMBOBOX", L"");
    ASSERT_NE(combo, nullptr);
    SendMessageW(combo, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(target.c_str()));
    SendMessageW(ChildWithText(dialog, L"BUTTON", L"Выгружать сведения о пользователях"),
                 BM_SETCHECK, 1, 0);
    ASSERT_TRUE(EnterText(dialog, L"секрет"));  // the password box

    HWND repeat = AwaitWindow(L"Повторите ввод пароля");
    ASSERT_NE(repeat, nullptr);
    EXPECT_TRUE(EnterText(repeat, c.repeated));
    // The closing message or the complaint: "OK" only, no question.
    HWND end = AwaitWindow(L"Конфигуратор");
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(ChildWithText(end, L"BUTTON", L"&Да"), nullptr);
    Click(ChildWithText(end, L"BUTTON", L"OK"));
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(end); }));

    EXPECT_EQ(standIn.Event(L"password.repeat").Field(L"match"), c.unloads ? L"1" : L"0");
    const std::string file = ReadBytes(target);
    if (c.unloads) {
      EXPECT_EQ(file.find("секрет"), std::string::npos);
      // Encrypted with the password as the Configurator keys it in.
      EXPECT_THROW(ReadZip(file), Error);
      std::vector<std::wstring> names;
      for (const ZipEntry& e : ReadZip(file, EncodeCp1251(L"секрет"))) names.push_back(e.name);
      EXPECT_EQ(names, (std::vector<std::wstring>{L"unload.txt", L"data/1cv7.md", L"data/SC1.DBF",
                                                  L"data/users.usr"}));
      const JournalLine unload = standIn.Event(L"unload");
      EXPECT_EQ(unload.Field(L"file"), target);
      EXPECT_EQ(unload.Field(L"users"), L"1");
      EXPECT_EQ(unload.Field(L"password"), L"set");
    } else {
      EXPECT_TRUE(file.empty()) << "unloaded with a password that was not confirmed";
    }
    EXPECT_EQ(ReadBytes(standIn.Journal()).find("секрет"), std::string::npos);
    EXPECT_EQ(standIn.Close(main), 0u);
  }
}

TEST_F(OnecStandin, AWithheldDialogNeverComes) {
  StandIn standIn;
  standIn.Faults("dialog_never_comes=save\n");
  HWND main = standIn.OpenConfigurator();
  ASSERT_NE(main, nullptr);
  PostMessageW(main, WM_COMMAND, kCmdSaveData, 0);
  ASSERT_TRUE(WaitUntil([&] { return !standIn.Event(L"withheld").event.empty(); }));
  EXPECT_EQ(standIn.Event(L"withheld").Field(L"dialog"), L"save");
  EXPECT_EQ(TopWindowTitled(L"Сохранение данных"), nullptr);
  EXPECT_EQ(standIn.Close(main), 0u);
}

// The merge window after the OK comes when the plan says, or never.
TEST_F(OnecStandin, TheMergeWindowComesAfterThePlansDelayOrNever) {
  for (const bool never : {false, true}) {
    SCOPED_TRACE(never ? "never" : "after a delay");
    StandIn standIn;
    standIn.Faults(never ? "dialog_never_comes=merging\n" : "delay.merge=1200\n");
    WriteBytes(standIn.Base() + L"1cv7.md", "MainDataContDef old");
    const std::wstring update = standIn.Root() + L"new.md";
    WriteBytes(update, "MainDataContDef new");
    HWND main = standIn.OpenConfigurator();
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(ChooseConfigurationFile(main, kCmdMergeConfigurations, update));
    HWND merge = AwaitWindow(L"Объединение конфигураций");
    ASSERT_NE(merge, nullptr);
    PostMessageW(merge, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(merge); }));
    if (never) {
      ASSERT_TRUE(WaitUntil([&] { return !standIn.Event(L"withheld").event.empty(); }));
      EXPECT_EQ(standIn.Event(L"withheld").Field(L"dialog"), L"merging");
      EXPECT_EQ(TopWindowTitled(L"Объединение конфигураций"), nullptr);
      EXPECT_TRUE(standIn.Event(L"merged").event.empty());
    } else {
      ASSERT_TRUE(WaitUntil([&] { return !standIn.Event(L"delay").event.empty(); }));
      EXPECT_EQ(standIn.Event(L"delay").Field(L"step"), L"merge");
      EXPECT_NE(AwaitWindow(L"Объединение конфигураций"), nullptr);
      EXPECT_TRUE(WaitUntil([&] { return !standIn.Event(L"merged").event.empty(); }));
    }
    EXPECT_EQ(standIn.Close(main), 0u);
  }
}

// A close is carried out at once when nothing is open; it waits while a dialog is open, until the
// dialog is closed; with the plan's question, "&Нет" keeps the Configurator open.
TEST_F(OnecStandin, AnswersACloseAsTheConfiguratorDoes) {
  {
    SCOPED_TRACE("a dialog open");
    StandIn standIn;
    HWND main = standIn.OpenConfigurator();
    ASSERT_NE(main, nullptr);
    PostMessageW(main, WM_COMMAND, kCmdSaveData, 0);
    HWND dialog = AwaitWindow(L"Сохранение данных");
    ASSERT_NE(dialog, nullptr);
    // Sent as the program sends it: the answer comes at once, and nothing closes.
    SendMessageW(main, WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return !standIn.Event(L"close.held").event.empty(); }));
    EXPECT_TRUE(IsWindow(main));
    EXPECT_TRUE(IsWindow(dialog));
    EXPECT_TRUE(standIn.Event(L"exit").event.empty());
    Click(ChildWithText(dialog, L"BUTTON", L"Закрыть"));
    EXPECT_EQ(standIn.WaitForExit(), 0u);
  }
  {
    SCOPED_TRACE("a question");
    StandIn standIn;
    standIn.Faults("close_question=1\n");
    HWND main = standIn.OpenConfigurator();
    ASSERT_NE(main, nullptr);
    for (const int answer : {IDNO, IDYES}) {
      PostMessageW(main, WM_CLOSE, 0, 0);
      HWND question = AwaitWindow(L"Конфигуратор");
      ASSERT_NE(question, nullptr);
      EXPECT_EQ(Text(NthChild(question, L"STATIC", 1)), L"Завершить работу с конфигуратором?");
      EXPECT_NE(ChildWithText(question, L"BUTTON", L"&Нет"), nullptr);
      PostMessageW(question, WM_COMMAND, static_cast<WPARAM>(answer), 0);
      ASSERT_TRUE(WaitUntil([&] { return !IsWindow(question); }));
      if (answer == IDNO) {
        ASSERT_TRUE(WaitUntil([&] { return !standIn.Event(L"close.cancelled").event.empty(); }));
        EXPECT_TRUE(IsWindow(main));
      }
    }
    EXPECT_EQ(standIn.WaitForExit(), 0u);
  }
}

TEST_F(OnecStandin, CrashesWhereThePlanSays) {
  StandIn standIn;
  standIn.Faults("crash_at=menu\n");
  HWND main = standIn.OpenConfigurator();
  ASSERT_NE(main, nullptr);
  PostMessageW(main, WM_COMMAND, kCmdSaveData, 0);
  EXPECT_EQ(standIn.WaitForExit(), 3u);
  EXPECT_EQ(standIn.Event(L"crash").Field(L"step"), L"menu");
}

}  // namespace
}  // namespace vedaris::onec
