// Configurator runs of the real program that go right: the typical run (F5 on an action that saves
// the bases chosen in the selection window into archives named after them, in a folder chosen
// once), unloading with and without an archive password, saving over an existing archive, and
// loading or merging a new configuration with the merge window's radio buttons chosen by the
// action, after which the base's release, read again, is the one its configuration now has; and
// a Configurator that ends while its restructuring is awaited, leaving the base as it was. The
// other ways the Configurator goes wrong are ConfiguratorFaultsTest's.

#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, which they need.
#include <commctrl.h>
#include <shlobj.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "app/win/MainCommands.h"
#include "bases/win/TForm6.h"
#include "core/Cp1251.h"
#include "core/Text.h"
#include "driver/ActionRunTest.h"
#include "driver/Driver.h"
#include "tools/fixtures/MdFixture.h"
#include "tools/onec/portable/OnecZip.h"

namespace vedaris::e2e {
namespace {

constexpr const wchar_t* kFolderPrompt = L"Выберите путь до архива";
// Long enough for a few Configurator runs of the stand-in under Wine.
constexpr DWORD kRunDeadlineMs = 120000;

std::vector<std::wstring> EntryNames(const std::vector<onec::ZipEntry>& entries) {
  std::vector<std::wstring> names;
  for (const onec::ZipEntry& entry : entries) names.push_back(entry.name);
  std::sort(names.begin(), names.end());
  return names;
}

// The archive's entries, an unload's with its password; none when the file is missing or is no
// archive the stand-in wrote.
std::optional<std::vector<onec::ZipEntry>> ReadArchive(const std::wstring& path,
                                                       const std::wstring& password = L"") {
  const std::optional<std::string> bytes = ReadBytes(path);
  if (!bytes) return std::nullopt;
  try {
    return onec::ReadZip(*bytes, EncodeCp1251(password));
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

class ConfiguratorRunTest : public ActionRunTest {
 protected:
  // A registered base: its configuration (release `release`), a data table, a report with a
  // blank in its name, a note no mask names and an external form.
  std::wstring AddBase(const std::wstring& title, const std::wstring& release = L"4.12") {
    fixtures::MdFile md;
    md.release = release;
    const std::wstring folder = AddBaseFolder(title, title, md);
    EXPECT_TRUE(MakeFolders(folder + L"ExtForms\\"));
    EXPECT_TRUE(WriteBytes(folder + L"SC1.DBF", "table of " + Narrow(title)));
    EXPECT_TRUE(WriteBytes(folder + L"Отчёт 1.txt", "report"));
    EXPECT_TRUE(WriteBytes(folder + L"notes.txt", "note"));
    EXPECT_TRUE(WriteBytes(folder + L"ExtForms\\f.ert", "form"));
    return folder;
  }

  // A settings file of one action with these lines, the program started on it.
  void Start(const std::wstring& lines) {
    ASSERT_NO_FATAL_FAILURE(StartOn(ConfiguratorActionIni(lines)));
    list_ = FindChild(main_, L"ListBox");
    ASSERT_NE(list_, nullptr);
  }
  bool WaitForRunEnd() const { return ActionRunTest::WaitForRunEnd(kRunDeadlineMs); }

  // The shell's folder dialog that asks for the archive's folder, if it is on screen.
  HWND FolderDialog() {
    for (HWND dialog : FindTopWindows({L"", TitleMatch::kContains, L"#32770", InJob()}))
      if (FindChild(dialog, L"Static", kFolderPrompt) && FindChild(dialog, L"SysTreeView32"))
        return dialog;
    return nullptr;
  }
  // Answers the folder dialog with `folder`: the dialog is told to select it (its own message,
  // whose text has to lie in the dialog's process), then OK. Under Wine one such message may open
  // the tree only part of the way down, so it is sent until the folder shows.
  bool AnswerFolderDialog(HWND dialog, const std::wstring& folder) {
    const std::wstring name = FileNamePart(folder);
    const HWND tree = FindChild(dialog, L"SysTreeView32");
    const auto folderShown = [&] {
      for (const TreeItem& item : TreeItems(tree))
        if (item.text == name) return true;
      return false;
    };
    HANDLE process =
        OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, WindowProcessId(dialog));
    if (!process) return false;
    const std::size_t size = (folder.size() + 1) * sizeof(wchar_t);
    void* remote = VirtualAllocEx(process, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    bool shown = false;
    if (remote && WriteProcessMemory(process, remote, folder.c_str(), size, nullptr)) {
      for (int attempt = 0; attempt < 20 && !shown; ++attempt) {
        DWORD_PTR result = 0;
        SendMessageTimeoutW(dialog, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(remote),
                            SMTO_ABORTIFHUNG, 5000, &result);
        shown = WaitUntil(folderShown, 300);
      }
      // The last message selects the folder itself, its tree now open.
      DWORD_PTR result = 0;
      SendMessageTimeoutW(dialog, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(remote),
                          SMTO_ABORTIFHUNG, 5000, &result);
    }
    if (remote) VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    CloseHandle(process);
    Pause(300);
    Shot(L"folder-chosen");
    // Only a dialog that shows the folder is answered OK: its own choice would be a folder of the
    // user's.
    return PressDialogButton(dialog, shown ? IDOK : IDCANCEL) && shown;
  }

  // The release the program reads out of the base's configuration now: the list of bases, its
  // read-all command, the row of the base's folder.
  std::wstring ReleaseReadAgain(const std::wstring& folder) {
    EXPECT_TRUE(PostCommand(main_, kCmdRun1C));
    const HWND window = WaitForWindow(L"Список установленных конфигураций");
    if (!window) return L"(no list)";
    const HWND grid = FindGridByHeading(window, L"Наименование");
    std::wstring release = L"(no row)";
    if (grid && PostCommand(window, TForm6::kCmdReadAll)) {
      WaitUntil([&] {
        for (const std::vector<std::wstring>& row : GridCells(grid))
          if (row.size() == 3 && row[2] == folder && !row[1].empty()) {
            release = row[1];
            return true;
          }
        return false;
      });
    }
    RequestClose(window);
    EXPECT_TRUE(WaitForWindowGone(window));
    return release;
  }

  HWND list_ = nullptr;
};

// The typical run: the ticked action, F5; the selection window in its several-bases mode, two of
// three bases marked and chosen; the folder dialog once for both; each base saved into its own
// archive with the files its masks name (the quoted one with its blank as entered), closed, and
// the next; the main window back after "Закрыть".
TEST_F(ConfiguratorRunTest, TypicalRunSavesEachChosenBaseIntoAnArchiveNamedAfterIt) {
  Registry().UnregisterAllBases();
  const std::wstring alpha = AddBase(L"Альфа");
  const std::wstring beta = AddBase(L"Бета");
  AddBase(L"Гамма");
  const std::wstring archives = MakeArchiveFolder();
  InstallStandin();
  // Slow enough to see the stand-in's windows beside the execution window.
  SetStandinFaults(L"delay.save=1500");
  ASSERT_NO_FATAL_FAILURE(
      Start(L"ТипДействия=0\r\nРежим=1\r\nПутьДоКонфигурации=%БАЗЫ%\r\nРежимСохранения=1\r\n"
            L"Файлы=*.dbf,\"Отчёт *.txt\",ExtForms\\*.ert\r\n"
            L"ПутьДоАрхива=%ПУТЬ%%ИМЯ%_%ДАТА%.zip\r\n"));
  const std::wstring dayBefore = Today();
  ASSERT_TRUE(ClickListCheckBox(list_, 0));
  ASSERT_TRUE(WaitUntil([&] { return ListItemChecked(list_, 0); }));
  ASSERT_TRUE(PostKey(list_, VK_F5));
  ASSERT_NO_FATAL_FAILURE(FindRunWindow());

  const HWND choice = WaitForWindow(L"Выбор базы");
  ASSERT_NE(choice, nullptr);
  const HWND grid = FindGridByHeading(choice, L"Наименование");
  ASSERT_NE(grid, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return GridCells(grid).size() == 4; })) << Narrow(WindowText(grid));
  ASSERT_EQ(GridCells(grid)[3].at(0), L"Гамма");
  // All marked, then the mark box of the third row clicked off (rows of 17 pixels and a line).
  ASSERT_TRUE(PostCommand(choice, TForm6::kCmdMarkAll));
  Pause(200);
  const LPARAM markBox = MAKELPARAM(7, 3 * 18 + 7);
  ASSERT_TRUE(PostMessageW(grid, WM_LBUTTONDOWN, MK_LBUTTON, markBox));
  ASSERT_TRUE(PostMessageW(grid, WM_LBUTTONUP, 0, markBox));
  Pause(300);
  Shot(L"bases");
  ASSERT_TRUE(PressButton(choice, L"Выбрать"));
  ASSERT_TRUE(WaitForWindowGone(choice));

  HWND folderDialog = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (folderDialog = FolderDialog()) != nullptr; }))
      << "no folder dialog" << Describe(Log());
  Shot(L"folder");
  ASSERT_TRUE(AnswerFolderDialog(folderDialog, archives.substr(0, archives.size() - 1)));
  ASSERT_TRUE(WaitForWindowGone(folderDialog));

  // The stand-in at work beside the execution window.
  EXPECT_TRUE(WaitUntil([&] { return HasWindow(L"Сохранение..."); }, 60000));
  Shot(L"saving");
  bool askedAgain = false;
  ASSERT_TRUE(WaitUntil(
      [&] {
        askedAgain = askedAgain || FolderDialog() != nullptr;
        return RunOver();
      },
      kRunDeadlineMs))
      << Describe(Log());
  EXPECT_FALSE(askedAgain) << "the folder was asked for again";

  std::vector<LogRow> expected = ConfiguratorRunStart(true);
  for (const wchar_t* title : {L"Альфа", L"Бета"}) {
    Append(expected, ConfiguratorOpened(title));
    Append(expected, {Step(L"Сохранение данных (" + std::wstring(title) + L")"),
                      SubStep(L"Установка имени архива"), SubStep(L"Установка списка файлов"),
                      SubStep(L"Сохранения данных")});
    Append(expected, ArchiveChecked(3));
    Append(expected, {SubStep(L"Завершение работы")});
  }
  expected.push_back(kRunFinished);
  EXPECT_EQ(Log(), expected) << Describe(Log());
  EXPECT_EQ(WindowText(form8_), L"Выполнение действий... [ЗАВЕРШЕНО]");

  // A run over midnight may have either day in the names.
  std::wstring day = dayBefore;
  if (!FileExists(archives + L"Альфа_" + day + L".zip")) day = Today();
  for (const auto& [title, folder] : {std::pair{L"Альфа", alpha}, std::pair{L"Бета", beta}}) {
    const std::wstring archive = archives + title + L"_" + day + L".zip";
    const std::optional<std::vector<onec::ZipEntry>> entries = ReadArchive(archive);
    ASSERT_TRUE(entries.has_value()) << Narrow(archive);
    EXPECT_EQ(EntryNames(*entries),
              (std::vector<std::wstring>{L"ExtForms/f.ert", L"SC1.DBF", L"Отчёт 1.txt"}))
        << Narrow(archive);
    for (const onec::ZipEntry& entry : *entries) {
      EXPECT_TRUE(entry.crcMatches) << Narrow(entry.name);
      if (entry.name == L"SC1.DBF") {
        EXPECT_EQ(entry.data, "table of " + Narrow(title));
      }
    }
  }
  const std::vector<onec::JournalLine> starts = JournalEvents(L"start");
  ASSERT_EQ(starts.size(), 2u);
  EXPECT_EQ(starts[0].Field(L"base"), alpha);
  EXPECT_EQ(starts[1].Field(L"base"), beta);
  EXPECT_EQ(JournalEvents(L"exit").size(), 2u) << "each Configurator is closed by the run";
  CloseRun();
}

// Unloading, and saving over an archive that is there: the Configurator's password boxes get the
// archive password (and nothing else does), its repeat is answered only when there is one, the
// question about the existing file is answered Yes, and the file written is the Configurator's.
struct BackupCase {
  const char* label;
  bool unload;
  bool password;
  bool users;
  bool existing;
  std::vector<std::wstring> entries;  // of the file afterwards
};

TEST_F(ConfiguratorRunTest, UnloadAndSaveWriteTheFileWithTheArchivePasswordOnlyInItsBoxes) {
  const std::vector<BackupCase> cases = {
      {"unload_with_password_and_users",
       true,
       true,
       true,
       false,
       {L"data/1cv7.md", L"data/SC1.DBF", L"data/notes.txt", L"data/users.usr", L"data/Отчёт 1.txt",
        L"unload.txt"}},
      {"unload_without_password_over_a_file",
       true,
       false,
       false,
       true,
       {L"data/1cv7.md", L"data/SC1.DBF", L"data/notes.txt", L"data/Отчёт 1.txt", L"unload.txt"}},
      {"save_over_an_archive", false, false, false, true, {L"SC1.DBF"}},
  };
  for (const BackupCase& c : cases) {
    SCOPED_TRACE(c.label);
    BeginCase(Widen(c.label));
    Registry().UnregisterAllBases();
    const std::wstring base = AddBase(L"Альфа");
    ASSERT_TRUE(WriteBytes(base + L"users.usr", "users"));
    const std::wstring archives = MakeArchiveFolder();
    const std::wstring archive = archives + L"Альфа.zip";
    if (c.existing) {
      ASSERT_TRUE(WriteBytes(archive, "old archive"));
    }
    InstallStandin();
    // The unload slow enough to be seen beside the execution window.
    if (c.unload) SetStandinFaults(L"delay.unload=1500");

    const std::wstring secret = ProtectedMarker();
    std::wstring lines = L"ТипДействия=0\r\nРежим=1\r\nПутьДоКонфигурации=" + base +
                         L"\r\nПользователь=Админ\r\nПароль=" + secret + L"\r\n";
    if (c.unload)
      lines += L"РежимСохранения=2\r\nСписокПользователей=" + std::wstring(c.users ? L"1" : L"0") +
               L"\r\nПарольНаАрхив=" + (c.password ? secret : L"") + L"\r\n";
    else
      lines += L"РежимСохранения=1\r\nФайлы=*.dbf\r\n";
    lines += L"ПутьДоАрхива=" + archives + L"%ИМЯ%.zip\r\n";
    ASSERT_NO_FATAL_FAILURE(Start(lines));
    ASSERT_NO_FATAL_FAILURE(PostRunAll());
    if (c.unload) {
      EXPECT_TRUE(WaitUntil([&] { return HasWindow(L"Выгрузка..."); }, 60000));
      Shot(L"unloading");
    }
    ASSERT_TRUE(WaitForRunEnd()) << Describe(Log());

    std::vector<LogRow> expected = ConfiguratorRunStart(true);
    Append(expected, ConfiguratorOpened(L"Альфа"));
    if (c.unload)
      Append(expected, {Step(L"Выгрузка данных (Альфа)"), SubStep(L"Настройка выгрузки"),
                        SubStep(L"Выгрузка данных")});
    else
      Append(expected, {Step(L"Сохранение данных (Альфа)"), SubStep(L"Установка имени архива"),
                        SubStep(L"Установка списка файлов"), SubStep(L"Сохранения данных")});
    // The unload's archive checked with its password, when it has one.
    Append(expected, ArchiveChecked(static_cast<int>(c.entries.size())));
    Append(expected, {SubStep(L"Завершение работы"), kRunFinished});
    EXPECT_EQ(Log(), expected) << Describe(Log());

    const std::optional<std::vector<onec::ZipEntry>> entries =
        ReadArchive(archive, c.password ? kMarkerPassword : L"");
    ASSERT_TRUE(entries.has_value()) << "no archive of the Configurator's";
    EXPECT_EQ(EntryNames(*entries), c.entries);
    if (c.unload) {
      const std::vector<onec::JournalLine> unloads = JournalEvents(L"unload");
      ASSERT_EQ(unloads.size(), 1u);
      EXPECT_EQ(unloads[0].Field(L"password"), c.password ? L"set" : L"empty");
      EXPECT_EQ(unloads[0].Field(L"users"), c.users ? L"1" : L"0");
      const std::vector<onec::JournalLine> repeats = JournalEvents(L"password.repeat");
      EXPECT_EQ(repeats.size(), c.password ? 1u : 0u);
      if (!repeats.empty()) {
        EXPECT_EQ(repeats[0].Field(L"match"), L"1");
      }
    }
    std::size_t yes = 0;
    for (const onec::JournalLine& line : JournalEvents(L"answer"))
      yes += line.Field(L"title") == L"Конфигуратор" && line.Field(L"button") == L"6";
    EXPECT_EQ(yes, c.existing ? 1u : 0u) << "the question about the existing file";

    ExpectNoSecretLeft(kMarkerPassword, {{L"журнал выполнения", LogText(Log())}});
    Shot();
    CloseRun();
  }
}

// Loading and merging: the merge window's radio buttons as the keys choose (missing keys give the
// loaded configuration the priority and replace objects; a value other than 0 or 1 leaves the
// Configurator's own choice), the configuration saved and the data restructured; the base's
// release read again is the new one exactly when the loaded configuration won.
struct UpdateCase {
  const char* label;
  std::wstring keys;  // РежимОбъединения and the merge's keys
  // What the merge window held when its OK was pressed (the stand-in's journal); none: a load.
  std::optional<std::vector<std::wstring>> merge;  // current, loaded, replace, merge
  std::wstring release;                            // read again afterwards
};

TEST_F(ConfiguratorRunTest, LoadAndMergeChooseTheRadioButtonsAndChangeTheRelease) {
  const std::vector<UpdateCase> cases = {
      {"load", L"РежимОбъединения=1\r\n", std::nullopt, L"4.13"},
      {"merge_without_keys", L"РежимОбъединения=2\r\n",
       std::vector<std::wstring>{L"0", L"1", L"1", L"0"}, L"4.13"},
      {"merge_current_by_merging",
       L"РежимОбъединения=2\r\nПриоритетКонфигурации=0\r\nМетодОбъединения=1\r\n",
       std::vector<std::wstring>{L"1", L"0", L"0", L"1"}, L"4.12"},
      {"merge_priority_5_keeps_the_configurators_choice",
       L"РежимОбъединения=2\r\nПриоритетКонфигурации=5\r\nМетодОбъединения=0\r\n",
       std::vector<std::wstring>{L"1", L"0", L"1", L"0"}, L"4.12"},
  };
  for (const UpdateCase& c : cases) {
    SCOPED_TRACE(c.label);
    BeginCase(Widen(c.label));
    Registry().UnregisterAllBases();
    const std::wstring base = AddBase(L"Альфа", L"4.12");
    const std::wstring update = AddNewConfiguration();
    InstallStandin();
    ASSERT_NO_FATAL_FAILURE(Start(L"ТипДействия=0\r\nРежим=1\r\nПутьДоКонфигурации=" + base +
                                  L"\r\n" + c.keys + L"ПутьДоНовойКонфигурации=" + update +
                                  L"\r\n"));
    ASSERT_NO_FATAL_FAILURE(PostRunAll());
    if (c.merge) {
      EXPECT_TRUE(WaitUntil([&] { return HasWindow(L"Объединение конфигураций"); }, 60000));
      Shot(L"merge");
    }
    ASSERT_TRUE(WaitForRunEnd()) << Describe(Log());
    const std::vector<LogRow> log = Log();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), kRunFinished) << Describe(log);
    EXPECT_TRUE(HasLine(L"Сохранение конфигурации")) << Describe(log);

    if (c.merge) {
      const std::vector<onec::JournalLine> merges = JournalEvents(L"merge");
      ASSERT_EQ(merges.size(), 1u);
      EXPECT_EQ((std::vector<std::wstring>{merges[0].Field(L"current"), merges[0].Field(L"loaded"),
                                           merges[0].Field(L"replace"), merges[0].Field(L"merge")}),
                *c.merge);
    } else {
      EXPECT_EQ(JournalEvents(L"loaded").size(), 1u);
    }
    EXPECT_EQ(JournalEvents(L"restructured").size(), 1u);
    EXPECT_EQ(JournalEvents(L"exit").size(), 1u);
    CloseRun();
    EXPECT_EQ(ReleaseReadAgain(base), c.release);
  }
}

// The Configurator ends (closed by its user) while the run waits for its restructuring window,
// which never came: the wait ends with the process, not with a time-out, and the base keeps its
// configuration (the loaded one was only waiting to be saved).
TEST_F(ConfiguratorRunTest,
       ConfiguratorEndingWhileRestructuringIsAwaitedKeepsTheBasesConfiguration) {
  Registry().UnregisterAllBases();
  const std::wstring base = AddBase(L"Альфа", L"4.12");
  const std::string md = ReadBytes(base + L"1cv7.md").value_or("");
  const std::wstring update = AddNewConfiguration();
  InstallStandin();
  SetStandinFaults(L"dialog_never_comes=restructure");
  ASSERT_NO_FATAL_FAILURE(Start(L"ТипДействия=0\r\nРежим=1\r\nПутьДоКонфигурации=" + base +
                                L"\r\nРежимОбъединения=1\r\nПутьДоНовойКонфигурации=" + update +
                                L"\r\n"));
  ASSERT_NO_FATAL_FAILURE(PostRunAll());
  ASSERT_TRUE(WaitUntil([&] { return !JournalEvents(L"withheld").empty(); }, kRunDeadlineMs))
      << Describe(Log());
  Pause(1000);
  EXPECT_EQ(WindowText(form8_), kRunCaption) << "the run waits on";
  Shot(L"waiting");
  const HWND configurator = WaitForWindow(L"Конфигуратор - Альфа");
  ASSERT_NE(configurator, nullptr);
  ASSERT_TRUE(RequestClose(configurator));
  // Ended by the process's end: a third of the 60 s that a time-out of this wait would take is
  // plenty (and only tells the two apart).
  ASSERT_TRUE(WaitUntil([&] { return WindowText(form8_).ends_with(L" [ПРЕРВАНО]"); }, 20000))
      << Describe(Log());
  std::vector<LogRow> log = Log();
  ASSERT_GE(log.size(), 3u) << Describe(log);
  EXPECT_EQ(std::vector<LogRow>(log.end() - 3, log.end()),
            (std::vector<LogRow>{SubStep(L"Сохранение конфигурации"),
                                 Failure(L"Конфигуратор не найден"), kRunAbortedByErrors}))
      << Describe(log);
  EXPECT_EQ(WindowText(form8_), L"Выполнение действий... [ПРЕРВАНО]");
  const std::vector<onec::JournalLine> closes = JournalEvents(L"close");
  ASSERT_EQ(closes.size(), 1u);
  EXPECT_EQ(closes[0].Field(L"pending"), L"discarded");
  EXPECT_TRUE(JournalEvents(L"configuration.replaced").empty());
  EXPECT_EQ(ReadBytes(base + L"1cv7.md").value_or(""), md) << "the base's configuration changed";
  CloseRun();
}

}  // namespace
}  // namespace vedaris::e2e
