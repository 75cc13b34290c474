// The report update from the main window: the report selection dialog, the report programs (ours:
// reportfix.exe with the files to unpack appended) run in the temporary folder, the question
// before a newer release is replaced, and what lands in each base.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/win/MainCommands.h"
#include "core/CommaList.h"
#include "core/Cp1251.h"
#include "driver/Driver.h"
#include "tools/reportfix/ReportPack.h"

namespace vedaris::e2e {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::wstring>;

constexpr wchar_t kDialog[] = L"Выберите отчеты для обновления";
constexpr wchar_t kQuestion[] = L"Установка отчетов";
constexpr wchar_t kRunCaption[] = L"Выполнение действий...";

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "<none>";
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

std::wstring ReadText(const fs::path& path) {
  return DecodeCp1251(ReadBytes(path));
}

// The service program's list of every report of the update.
const std::wstring kUpdateList =
    L"Регламентированные отчеты 4 кв. 2006 года\r\n"
    L";Бухгалтерская отчетность\r\n"
    L"баланс.ert;Бухгалтерский баланс\r\n"
    L";Налоговая отчетность\r\n"
    L"nds.ert;Декларация по НДС\r\n"
    L"annual.ert;Годовой отчет\r\n";

class ReportUpdateTest : public ProgramTest {
 protected:
  // The update folder: its version, its list with a comment line, two reports and the service
  // program; the settings with one report update action into the two bases.
  void Prepare() {
    update_ = InProgramFolder(L"Обновление\\");
    newerBase_ = InProgramFolder(L"Бухгалтерия\\");
    freshBase_ = InProgramFolder(L"Новые\\Склад\\");
    temporary_ = TemporaryFolder() + L"temp.grp";
    fs::remove_all(fs::path(temporary_));

    WriteBytes(fs::path(update_ + L"ver.id"), "0604005\r\n");
    WriteBytes(fs::path(update_ + L"loadlst.txt"),
               EncodeCp1251(L"// Отчетность за 4 квартал 2006 года\r\n"
                            L"баланс.exe;Бухгалтерский баланс\r\n"
                            L"nds.exe;Декларация по НДС\r\n"
                            L"service.exe;Служебная программа\r\n"));
    const std::string program =
        ReadBytes(fs::path(ProgramExePath()).parent_path() / L"reportfix.exe");
    ASSERT_NE(program, "<none>") << "reportfix.exe is built beside the tests";
    auto report = [&](const std::wstring& name, std::vector<reportfix::PackedFile> files) {
      WriteBytes(fs::path(update_ + name), program + reportfix::PackFiles(files));
    };
    report(L"баланс.exe", {{L"баланс.ert", "B"}});
    report(L"nds.exe", {{L"nds.ert", "N"}});
    report(L"service.exe", {{L"rplist.txt", EncodeCp1251(kUpdateList)}});

    // The first base holds reports of a later release.
    const fs::path newer(newerBase_ + L"ExtForms\\Rp0604.grp\\");
    WriteBytes(newer / L"ver.id", "0604009\r\n");
    WriteBytes(newer / L"annual.ert", "A");
    ASSERT_TRUE(Registry().RegisterBase(newerBase_, L"Бухгалтерия предприятия"));

    WriteDefaultIni(
        L"[ДЕЙСТВИЯ]\r\nДействие1=Отчеты\r\n[Действие1]\r\nТипДействия=3\r\n"
        L"ПутьДоОбновлений=" +
        update_ + L"\r\nПутьДоКонфигурации=" + WriteCommaList({newerBase_, freshBase_}) + L"\r\n");
  }

  static std::wstring TemporaryFolder() {
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    return temp;
  }

  // Runs the action from the main window and takes the dialog with both reports ticked.
  HWND RunAndChooseAll() {
    StartProgram();
    const HWND main = WaitForMainWindow();
    EXPECT_NE(main, nullptr);
    if (!main) return nullptr;
    EXPECT_TRUE(ClickListItem(FindChild(main, L"ListBox"), 0));
    EXPECT_TRUE(PostCommand(main, kCmdActionRun));
    const HWND dialog = WaitForWindow(kDialog);
    EXPECT_NE(dialog, nullptr) << "нет окна выбора отчетов";
    if (!dialog) return nullptr;
    const HWND list = FindChild(dialog, L"ListBox");
    EXPECT_EQ(ListItems(list), (Lines{L"Бухгалтерский баланс", L"Декларация по НДС"}));
    EXPECT_EQ(ListChecks(list), (std::vector<bool>{true, true}));
    EXPECT_NE(FindChild(dialog, L"Static", L"Отчетность за 4 квартал 2006 года"), nullptr);
    Shot(L"dialog");
    EXPECT_TRUE(PressButton(dialog, L"OK"));
    return main;
  }

  // Answers the question about the base with the later release.
  void Answer(int button) {
    const HWND box = WaitForMessageBox(kQuestion, 30000);  // after the programs have run
    ASSERT_NE(box, nullptr) << "нет вопроса о более свежей версии";
    EXPECT_EQ(MessageBoxText(box),
              L"В конфигурации:\rБухгалтерия предприятия\rуже установлены "
              L"отчеты имеющие более свежую версию!\rПродолжить установку?");
    Shot(L"question");
    ASSERT_TRUE(PressDialogButton(box, button));
  }

  // The log of the execution window once the run is over, "<level> <text>".
  Lines FinishedLog(const std::wstring& caption) {
    const HWND run = WaitForWindow(caption, TitleMatch::kExact, 30000);
    EXPECT_NE(run, nullptr) << "выполнение не закончилось";
    if (!run) return {};
    Shot(L"log");
    Lines lines;
    for (const TreeItem& item : TreeItems(FindChild(run, L"SysTreeView32"))) {
      lines.push_back(std::to_wstring(item.level) + L" " + item.text);
    }
    return lines;
  }

  std::wstring update_, newerBase_, freshBase_, temporary_;
};

TEST_F(ReportUpdateTest, NoSkipsTheBaseWithTheNewerReleaseAndInstallsIntoTheOther) {
  ASSERT_NO_FATAL_FAILURE(Prepare());
  ASSERT_NE(RunAndChooseAll(), nullptr);
  ASSERT_NO_FATAL_FAILURE(Answer(IDNO));
  EXPECT_EQ(FinishedLog(std::wstring(kRunCaption) + L" [ЗАВЕРШЕНО]"),
            (Lines{L"0 Обновление отчетов", L"1 Определение списка отчетов",
                   L"1 Выбор отчетов для обновления", L"1 Копирование отчетов",
                   L"1 Определение места установки", L"1 Установка (Бухгалтерия предприятия)",
                   L"2 Имеет более свежую версию, пропущено", L"1 Установка (" + freshBase_ + L")",
                   L"2 Обновление списка установленных отчетов", L"1 Удаление временных файлов",
                   L"0 Выполнение завершено"}));

  const fs::path newer(newerBase_ + L"ExtForms\\Rp0604.grp\\");
  EXPECT_EQ(ReadBytes(newer / L"ver.id"), "0604009\r\n");
  EXPECT_FALSE(fs::exists(newer / L"баланс.ert"));
  // The base without an installation folder: made with its parents, with the update's version,
  // every unpacked report and the list without the report it does not hold.
  const fs::path fresh(freshBase_ + L"ExtForms\\Rp0604.grp\\");
  EXPECT_EQ(ReadBytes(fresh / L"ver.id"), "0604005\r\n");
  EXPECT_EQ(ReadBytes(fresh / L"баланс.ert"), "B");
  EXPECT_EQ(ReadBytes(fresh / L"nds.ert"), "N");
  EXPECT_FALSE(fs::exists(fresh / L"баланс.exe"));
  EXPECT_EQ(ReadText(fresh / L"rplist.txt"),
            L"Регламентированные отчеты 4 кв. 2006 года\r\n"
            L";Бухгалтерская отчетность\r\n"
            L"баланс.ert;Бухгалтерский баланс\r\n"
            L";Налоговая отчетность\r\n"
            L"nds.ert;Декларация по НДС\r\n");
  EXPECT_FALSE(fs::exists(fs::path(temporary_)));
}

TEST_F(ReportUpdateTest, CancelDeletesTheTemporaryFolderAndAbortsTheRun) {
  ASSERT_NO_FATAL_FAILURE(Prepare());
  ASSERT_NE(RunAndChooseAll(), nullptr);
  ASSERT_NO_FATAL_FAILURE(Answer(IDCANCEL));
  EXPECT_EQ(FinishedLog(std::wstring(kRunCaption) + L" [ПРЕРВАНО]"),
            (Lines{L"0 Обновление отчетов", L"1 Определение списка отчетов",
                   L"1 Выбор отчетов для обновления", L"1 Копирование отчетов",
                   L"1 Определение места установки", L"1 Установка (Бухгалтерия предприятия)",
                   L"2 Удаление временных файлов", L"2 Установка прервана пользователем",
                   L"0 Выполнение прервано из-за ошибок!"}));
  EXPECT_FALSE(fs::exists(fs::path(temporary_)));
  EXPECT_FALSE(fs::exists(fs::path(freshBase_)));
  EXPECT_EQ(ReadBytes(fs::path(newerBase_ + L"ExtForms\\Rp0604.grp\\ver.id")), "0604009\r\n");
}

}  // namespace
}  // namespace vedaris::e2e
