// A save that is cut short: vedaris.exe is killed at random moments while Ctrl+S writes a large
// settings file. Whatever the moment, the file on disk is the whole old file or the whole new
// one, and the next start loads it.
//
// Each kill ends the program, so every kill is a fresh start with the file the last kill left:
// the start loads it (the title names default.ini, the list holds every action), a move of the
// first action changes the list, Ctrl+S saves it, and the program is killed after a random delay
// between nothing and the measured time of a whole save. The first action moving down and back
// makes the file alternate between two contents, both written by the program itself.
//
// A start under Wine takes far longer than a save, so four copies of the program, each in a
// folder of its own with its own default.ini, start together; then each in turn saves and is
// killed while the others wait idle.
//
// The random delays come from a seed printed with the results; VEDARIS_TORN_SAVE_SEED=<number>
// repeats a run.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/win/MainCommands.h"
#include "core/Cp1251.h"
#include "driver/Driver.h"

namespace vedaris::e2e {
namespace {

constexpr int kActionCount = 1000;
constexpr int kKillCount = 200;
constexpr int kLaneCount = 4;
constexpr const wchar_t* kSavedTitle = L"Ведарис v1.15.1 [default.ini]";

// 1,000 actions of every kind, with Cyrillic names and values of some length, so one save writes
// a few hundred kilobytes. No passwords: their protected form differs at every save, and the
// test compares bytes.
std::wstring ThousandActions() {
  std::wstring list = L"[ДЕЙСТВИЯ]\r\n", sections;
  for (int i = 1; i <= kActionCount; ++i) {
    const std::wstring n = std::to_wstring(i);
    list += L"Действие" + n + L"=Действие номер " + n + L"\r\n";
    sections += L"[Действие" + n + L"]\r\n";
    switch (i % 4) {
      case 0:
        sections +=
            L"ТипДействия=0\r\nРежим=1\r\nПутьДоКонфигурации=%БАЗЫ%\r\n"
            L"Пользователь=Администратор\r\nМонопольно=1\r\nРежимСохранения=1\r\n"
            L"Файлы=*.dbf,*.cdx,1cv7.md\r\nПутьДоАрхива=D:\\Архивы\\%ИМЯ%_%ДАТА%_" +
            n + L".zip\r\n";
        break;
      case 1:
        sections += L"ТипДействия=1\r\nОткудаКопировать=C:\\Базы\\Торговля " + n +
                    L"\\\r\nКудаКопировать=%БАЗЫ%\r\nФайлы=*.dbf,\"Новая папка\\*.txt\"\r\n";
        break;
      case 2:
        sections +=
            L"ТипДействия=2\r\nПутьДоПриложения=C:\\windows\\notepad.exe\r\n"
            L"ПараметрыЗапуска=\" отчёт_" +
            n + L".txt\"\r\nОжидатьОкончания=1\r\n";
        break;
      default:
        sections += L"ТипДействия=3\r\nПутьДоКонфигурации=%БАЗЫ%\r\nПутьДоОбновлений=%ПУТЬ%\r\n";
        break;
    }
  }
  return list + sections;
}

unsigned SeedOfThisRun() {
  if (const char* given = std::getenv("VEDARIS_TORN_SAVE_SEED"))
    return static_cast<unsigned>(std::strtoul(given, nullptr, 10));
  return std::random_device{}();
}

using Clock = std::chrono::steady_clock;

// Waits without sleeping, so the kill lands within microseconds of the chosen moment.
void SpinFor(std::chrono::microseconds delay) {
  const Clock::time_point until = Clock::now() + delay;
  while (Clock::now() < until) {
  }
}

// One copy of the program in a folder of its own.
struct Lane {
  std::wstring folder;  // ends with "\"
  Process program;
  HWND main = nullptr;
  HWND list = nullptr;

  std::wstring SettingsPath() const { return folder + L"default.ini"; }
  // Only read while the program is not saving: Wine refuses to move a new file over one that is
  // open anywhere, so a read during the save would make the save fail.
  std::string DiskFile() const { return ReadBytes(SettingsPath()).value_or(""); }
  // The file once nothing else has it open, read twice alike. Wine reports a killed program
  // ended before the program has stopped: on a loaded machine it can still be inside its save
  // for a while, and Wine's replacement holds the target open alone for a moment. A start or a
  // read in that moment would fail on the file's sharing rather than on what the kill left.
  std::optional<std::string> SettledFile() const {
    std::optional<std::string> last;
    for (int look = 0; look < 200; ++look) {
      std::optional<std::string> now = ReadBytes(SettingsPath(), 0);
      if (now && last && *now == *last) return now;
      last = std::move(now);
      Pause(50);
    }
    return std::nullopt;
  }
  // When default.ini was last written, from its folder entry (the file is not opened).
  FILETIME LastWriteTime() const {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    GetFileAttributesExW(SettingsPath().c_str(), GetFileExInfoStandard, &data);
    return data.ftLastWriteTime;
  }
};

class TornSaveTest : public ProgramTest {
 protected:
  void MakeLanes() {
    for (int i = 0; i < kLaneCount; ++i) {
      Lane& lane = lanes_[i];
      lane.folder = InProgramFolder(L"копия" + std::to_wstring(i + 1) + L"\\");
      ASSERT_TRUE(MakeFolders(lane.folder));
      ASSERT_TRUE(CopyFileTo(ProgramExePath(), lane.folder + L"vedaris.exe"));
    }
  }

  void Start(Lane& lane) {
    lane.program = StartInJob(lane.folder + L"vedaris.exe");
    lane.main = lane.list = nullptr;
  }

  // Waits for the main window of a started copy and checks that it loaded its default.ini whole:
  // the title names the file and the list holds every action, the first two swapped or not.
  void ExpectLoaded(Lane& lane, bool movedOrder) {
    WindowQuery query;
    query.title = L"Ведарис v";
    query.match = TitleMatch::kPrefix;
    const DWORD id = lane.program.Id();
    query.ownedBy = [id](DWORD processId) { return processId == id; };
    lane.main = WaitForTopWindow(query, 30000);
    ASSERT_NE(lane.main, nullptr) << "программа не показала главное окно (код выхода "
                                  << lane.program.ExitCode().value_or(0) << ")";
    ASSERT_TRUE(WaitForTitle(lane.main, kSavedTitle)) << Narrow(WindowText(lane.main));
    lane.list = FindChild(lane.main, L"ListBox");
    ASSERT_NE(lane.list, nullptr);
    ASSERT_EQ(ListCount(lane.list), kActionCount);
    // The first two names tell which of the two contents was loaded.
    const std::wstring first = movedOrder ? L"Действие номер 2" : L"Действие номер 1";
    const std::wstring second = movedOrder ? L"Действие номер 1" : L"Действие номер 2";
    EXPECT_EQ(Narrow(ListItemText(lane.list, 0)), Narrow(first));
    EXPECT_EQ(Narrow(ListItemText(lane.list, 1)), Narrow(second));
  }

  // Moves the first action one down (which swaps the first two) and presses Ctrl+S. A move
  // leaves the title as it is, and Ctrl+S writes the file all the same.
  static void ChangeAndPressCtrlS(const Lane& lane) {
    const std::wstring second = ListItemText(lane.list, 1);
    ASSERT_TRUE(ClickListItem(lane.list, 0));
    ASSERT_TRUE(WaitUntil([&] { return ListSelection(lane.list) == 0; }));
    ASSERT_TRUE(PostCommand(lane.main, kCmdActionMoveDown));
    ASSERT_TRUE(WaitUntil([&] { return ListItemText(lane.list, 0) == second; }));
    ASSERT_TRUE(SendKey(lane.main, 'S', kCtrl));
  }

  static void Kill(const Lane& lane) {
    TerminateProcess(lane.program.Get(), 1);
    ASSERT_TRUE(lane.program.WaitForExit()) << "убитая программа не завершилась";
  }

  // Both contents as the program writes them, and the longest of a few saves from the key to the
  // new file in place. Leaves the original content in every lane.
  void LearnTheTwoContents(Clock::duration& saveTime) {
    Lane& lane = lanes_[0];
    ASSERT_TRUE(WriteCp1251File(lane.SettingsPath(), ThousandActions()));
    Start(lane);
    ASSERT_NO_FATAL_FAILURE(ExpectLoaded(lane, false));
    for (int save = 0; save < 4; ++save) {
      const std::string before = lane.DiskFile();
      const FILETIME writtenBefore = lane.LastWriteTime();
      ASSERT_NO_FATAL_FAILURE(ChangeAndPressCtrlS(lane));
      const Clock::time_point pressed = Clock::now();
      // Looked at without pauses, for the poll of a wait would add its own period to the time.
      for (FILETIME written = writtenBefore; CompareFileTime(&written, &writtenBefore) == 0 &&
                                             Clock::now() - pressed < std::chrono::seconds(30);) {
        written = lane.LastWriteTime();
      }
      saveTime = std::max(saveTime, Clock::now() - pressed);
      ASSERT_TRUE(WaitUntil([&] { return lane.DiskFile() != before; })) << "Ctrl+S не записал файл";
      (save % 2 == 0 ? moved_ : original_) = lane.DiskFile();
    }
    ASSERT_NO_FATAL_FAILURE(Kill(lane));
    ASSERT_TRUE(moved_ != original_);
    ASSERT_NE(moved_.find(EncodeCp1251(L"[Действие1000]")), std::string::npos);
    ASSERT_TRUE(lane.DiskFile() == original_);
    for (int i = 1; i < kLaneCount; ++i)
      ASSERT_TRUE(WriteBytes(lanes_[i].SettingsPath(), original_));
  }

  // The unfinished copies that kills left beside the settings files. Anything else new in a
  // folder is a failure: a save writes nothing but its copy beside the file.
  int Leftovers() const {
    int count = 0;
    for (const Lane& lane : lanes_) {
      WIN32_FIND_DATAW found;
      HANDLE search = FindFirstFileW((lane.folder + L"*").c_str(), &found);
      if (search == INVALID_HANDLE_VALUE) continue;
      do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L".." || name == L"default.ini" || name == L"vedaris.exe")
          continue;
        ++count;
        EXPECT_TRUE(name.starts_with(L"default.ini.") && name.ends_with(L".tmp"))
            << "лишний файл " << Narrow(lane.folder + name);
      } while (FindNextFileW(search, &found));
      FindClose(search);
    }
    return count;
  }

  Lane lanes_[kLaneCount];
  std::string original_, moved_;  // the two contents, as the program writes them
};

TEST_F(TornSaveTest, AKilledSaveLeavesTheWholeOldOrTheWholeNewFile) {
  ASSERT_NO_FATAL_FAILURE(MakeLanes());
  Clock::duration saveTime{};
  ASSERT_NO_FATAL_FAILURE(LearnTheTwoContents(saveTime));

  const unsigned seed = SeedOfThisRun();
  std::mt19937 random(seed);
  const auto longest = std::chrono::duration_cast<std::chrono::microseconds>(saveTime);
  std::uniform_int_distribution<long long> delays(0, longest.count());
  int keptOld = 0, gotNew = 0;
  bool moved[kLaneCount] = {};
  for (int kill = 0; kill < kKillCount && !HasFatalFailure();) {
    // What each start will find is read before the start, so that no read of the test meets the
    // program's own.
    for (int i = 0; i < kLaneCount; ++i) {
      const std::optional<std::string> found = lanes_[i].SettledFile();
      ASSERT_TRUE(found) << "файл копии " << i + 1 << " всё ещё открыт";
      moved[i] = *found == moved_;
    }
    for (Lane& lane : lanes_) Start(lane);
    for (int i = 0; i < kLaneCount; ++i) {
      SCOPED_TRACE("запуск после убийства " + std::to_string(kill));
      ASSERT_NO_FATAL_FAILURE(ExpectLoaded(lanes_[i], moved[i]));
    }
    for (int i = 0; i < kLaneCount; ++i) {
      Lane& lane = lanes_[i];
      const std::string& before = moved[i] ? moved_ : original_;
      const std::string& after = moved[i] ? original_ : moved_;
      const std::chrono::microseconds delay(delays(random));
      SCOPED_TRACE("зерно " + std::to_string(seed) + ", убийство " + std::to_string(++kill) +
                   " через " + std::to_string(delay.count()) + " мкс после Ctrl+S");
      ASSERT_NO_FATAL_FAILURE(ChangeAndPressCtrlS(lane));
      SpinFor(delay);
      ASSERT_NO_FATAL_FAILURE(Kill(lane));

      const std::optional<std::string> settled = lane.SettledFile();
      ASSERT_TRUE(settled) << "файл убитой программы всё ещё открыт";
      const std::string& left = *settled;
      if (left == before) {
        ++keptOld;
      } else if (left == after) {
        ++gotNew;
      } else {
        FAIL() << "на диске ни старый, ни новый файл: " << left.size() << " байт (старый "
               << before.size() << ", новый " << after.size() << ")";
      }
    }
  }
  // What the last kills left loads too.
  for (int i = 0; i < kLaneCount; ++i) moved[i] = lanes_[i].SettledFile() == moved_;
  for (Lane& lane : lanes_) Start(lane);
  for (int i = 0; i < kLaneCount; ++i) ASSERT_NO_FATAL_FAILURE(ExpectLoaded(lanes_[i], moved[i]));
  Shot();

  // A save cut short may leave its unfinished copy beside the file: the program never loads it
  // (the titles and the lists above), and nothing else of the folders changes.
  std::printf(
      "зерно %u: сохранение до %lld мкс; %d раз остался старый файл, %d раз новый; "
      "брошенных временных файлов %d\n",
      seed, static_cast<long long>(longest.count()), keptOld, gotNew, Leftovers());
}

}  // namespace
}  // namespace vedaris::e2e
