// Outside input at its worst, met by the real program: registry values that hold no string, a base
// path with a double quote, a settings file with a 5 MB value or a NUL byte, a 1cv7.md of random
// bytes, an update folder with a binary report list. Each gets the program's documented answer,
// and afterwards the program still answers and closes as it should: no crash, no hang.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/win/MainCommands.h"
#include "bases/CfgReader.h"
#include "bases/win/TForm6.h"
#include "core/Cp1251.h"
#include "driver/Driver.h"
#include "execution/ReportUpdate.h"
#include "execution/win/ReportFiles.h"

namespace vedaris::e2e {
namespace {

constexpr const wchar_t* kSavedTitle = L"Ведарис v1.15.1 [default.ini]";

std::string RandomBytes(std::size_t size, std::uint32_t seed) {
  std::string bytes(size, '\0');
  for (char& b : bytes) b = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 16);
  return bytes;
}

// A registry value as it is stored: its type and its bytes.
struct RawValue {
  DWORD type = REG_NONE;
  std::string data;
  bool operator==(const RawValue&) const = default;
};

// The bases' key in the view the program reads (KEY_WOW64_32KEY).
HKEY OpenTitlesKey() {
  HKEY key = nullptr;
  RegCreateKeyExW(HKEY_CURRENT_USER, OnecRegistry::kTitlesKey, 0, nullptr, 0,
                  KEY_QUERY_VALUE | KEY_SET_VALUE | KEY_WOW64_32KEY, nullptr, &key, nullptr);
  return key;
}

bool WriteRawValue(const std::wstring& name, const RawValue& value) {
  HKEY key = OpenTitlesKey();
  if (!key) return false;
  const LONG rc = RegSetValueExW(key, name.c_str(), 0, value.type,
                                 reinterpret_cast<const BYTE*>(value.data.data()),
                                 static_cast<DWORD>(value.data.size()));
  RegCloseKey(key);
  return rc == ERROR_SUCCESS;
}

RawValue ReadRawValue(const std::wstring& name) {
  RawValue value;
  HKEY key = OpenTitlesKey();
  if (!key) return value;
  DWORD size = 0;
  if (RegQueryValueExW(key, name.c_str(), nullptr, &value.type, nullptr, &size) == ERROR_SUCCESS) {
    value.data.resize(size);
    RegQueryValueExW(key, name.c_str(), nullptr, &value.type,
                     reinterpret_cast<BYTE*>(value.data.data()), &size);
    value.data.resize(size);
  }
  RegCloseKey(key);
  return value;
}

// The size of a file from its folder entry: the file is not opened, so a save of the program
// can replace it meanwhile.
long long FileSize(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return -1;
  return (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

// The lines of the one action section of a saved settings file.
std::vector<std::wstring> ActionLines(const std::wstring& file) {
  std::vector<std::wstring> lines;
  bool inside = false;
  for (std::size_t start = 0; start < file.size();) {
    std::size_t end = file.find(L"\r\n", start);
    if (end == std::wstring::npos) end = file.size();
    const std::wstring line = file.substr(start, end - start);
    start = end + 2;
    if (line.empty()) continue;
    if (line.front() == L'[') {
      inside = line == L"[Действие1]";
      continue;
    }
    if (inside) lines.push_back(line);
  }
  return lines;
}

class BadInputTest : public ProgramTest {
 protected:
  HWND StartMain() {
    StartProgram();
    main_ = WaitForMainWindow();
    EXPECT_NE(main_, nullptr) << "главное окно не появилось";
    return main_;
  }

  // The base list opened from the main window, with its grid.
  HWND OpenBaseList() {
    EXPECT_TRUE(PostCommand(main_, kCmdRun1C));
    const HWND window = WaitForWindow(L"Список установленных конфигураций");
    grid_ = window ? FindGridByHeading(window, L"Наименование") : nullptr;
    EXPECT_NE(grid_, nullptr) << "нет таблицы баз";
    return window;
  }

  std::vector<std::wstring> GridTitles() const {
    std::vector<std::wstring> titles;
    for (const std::vector<std::wstring>& row : GridCells(grid_))
      titles.push_back(row.empty() ? L"" : row[0]);
    return titles;
  }

  // Ctrl+S, then the file the program wrote, read once the save has replaced it.
  std::wstring SaveAndRead(long long sizeBefore) {
    const std::wstring path = InProgramFolder(L"default.ini");
    EXPECT_TRUE(SendKey(main_, 'S', kCtrl));
    EXPECT_TRUE(WaitUntil([&] { return FileSize(path) != sizeBefore; })) << "Ctrl+S не сохранил";
    Pause(200);
    return ReadProgramFile(L"default.ini").value_or(L"");
  }

  // The configuration information of a file, as "Сведения о выбранной конфигурации" shows it.
  std::wstring ConfigurationInfoOf(const std::wstring& md) {
    EXPECT_TRUE(PostCommand(main_, kCmdActionGetInfo));
    const HWND dialog = WaitForMessageBox(L"Выбор конфигурации");
    EXPECT_NE(dialog, nullptr) << "нет выбора файла";
    if (!dialog) return L"?";
    EXPECT_TRUE(SetText(FindChild(dialog, L"Edit"), md));
    EXPECT_TRUE(PressDialogButton(dialog, IDOK));
    const HWND box = WaitForMessageBox(L"Сведения о конфигурации");
    EXPECT_NE(box, nullptr) << "нет сведений о конфигурации";
    if (!box) return L"?";
    const std::wstring text = MessageBoxText(box);
    Shot(L"info");
    EXPECT_TRUE(PressDialogButton(box, IDOK));
    EXPECT_TRUE(WaitForWindowGone(box));
    return text;
  }

  // ---- The cases (public, for the table of the test to name them) ---------------------------
 public:
  void RegistryValuesThatAreNoStrings() {
    Registry().UnregisterAllBases();
    ASSERT_TRUE(Registry().RegisterBase(L"C:\\Магазин\\", L"Магазин"));
    const std::vector<std::pair<std::wstring, RawValue>> odd = {
        {L"C:\\Число\\", {REG_DWORD, std::string("\x07\x00\x00\x00", 4)}},
        {L"C:\\Байты\\", {REG_BINARY, RandomBytes(64, 1)}},
        {L"C:\\Список\\", {REG_MULTI_SZ, std::string("a\0\0\0b\0\0\0\0\0", 10)}},
    };
    for (const auto& [name, value] : odd) ASSERT_TRUE(WriteRawValue(name, value));

    StartMain();
    const HWND list = OpenBaseList();
    ASSERT_NE(list, nullptr);
    // Each odd value is a base without a title, sorted before the named one.
    EXPECT_EQ(GridTitles(),
              (std::vector<std::wstring>{L"Наименование", L"", L"", L"", L"Магазин"}));
    ASSERT_TRUE(PostCommand(list, TForm6::kCmdReadAll));
    Pause(300);
    Shot(L"list");
    ASSERT_TRUE(PressButton(list, L"Закрыть"));
    EXPECT_TRUE(WaitForWindowGone(list));
    // Nothing was rewritten: every value keeps its type and its bytes.
    for (const auto& [name, value] : odd) EXPECT_TRUE(ReadRawValue(name) == value) << Narrow(name);
  }

  void BasePathWithADoubleQuote() {
    InstallStandin();
    Registry().UnregisterAllBases();
    const std::wstring path = L"C:\\Ба\"за\\";
    ASSERT_TRUE(Registry().RegisterBase(path, L"Кавычка"));
    StartMain();
    const HWND list = OpenBaseList();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(SelectGridRow(grid_, 1));
    ASSERT_TRUE(WaitUntil([&] { return GridRow(grid_) == 1; }));
    ASSERT_TRUE(PostCommand(list, TForm6::kCmdStart));
    const HWND box = WaitForMessageBox(L"Запуск 1С");
    ASSERT_NE(box, nullptr) << "запуск базы с кавычкой в пути не отказан";
    const std::wstring text = MessageBoxText(box);
    EXPECT_NE(text.find(path), std::wstring::npos) << Narrow(text);
    EXPECT_NE(text.find(L"кавычк"), std::wstring::npos) << Narrow(text);
    Shot(L"refused");
    ASSERT_TRUE(PressDialogButton(box, IDOK));
    EXPECT_TRUE(WaitForWindowGone(box));
    // Nothing was started.
    Pause(300);
    EXPECT_TRUE(StandinJournal().empty());
    ASSERT_TRUE(PressButton(list, L"Закрыть"));
    EXPECT_TRUE(WaitForWindowGone(list));
  }

  void SettingsFileWithA5MbValue() {
    const std::wstring huge(5'000'000, L'ж');
    WriteDefaultIni(
        L"[ДЕЙСТВИЯ]\r\nДействие1=Огромное\r\n[Действие1]\r\nТипДействия=2\r\n"
        L"ПутьДоПриложения=" +
        huge + L"\r\nОжидатьОкончания=1\r\n");
    StartMain();
    ASSERT_TRUE(WaitForTitle(main_, kSavedTitle)) << Narrow(WindowText(main_));
    EXPECT_EQ(ListItems(FindChild(main_, L"ListBox")), std::vector<std::wstring>{L"Огромное"});
    // The value is read back as long as a settings value can be, and the lines after it stay.
    const std::wstring saved = SaveAndRead(FileSize(InProgramFolder(L"default.ini")));
    EXPECT_EQ(ActionLines(saved),
              (std::vector<std::wstring>{L"ТипДействия=2",
                                         L"ПутьДоПриложения=" + std::wstring(2047, L'ж'),
                                         L"ОжидатьОкончания=1"}));
  }

  void SettingsFileWithANulByte() {
    const std::string file =
        EncodeCp1251(
            L"[ДЕЙСТВИЯ]\r\nДействие1=С нулём\r\n[Действие1]\r\nТипДействия=2\r\n"
            L"ПутьДоПриложения=C:\\Программа") +
        std::string("\0", 1) + EncodeCp1251(L"хвост.exe\r\nОжидатьОкончания=1\r\n");
    ASSERT_TRUE(WriteBytes(InProgramFolder(L"default.ini"), file));
    StartMain();
    ASSERT_TRUE(WaitForTitle(main_, kSavedTitle)) << Narrow(WindowText(main_));
    EXPECT_EQ(ListItems(FindChild(main_, L"ListBox")), std::vector<std::wstring>{L"С нулём"});
    // The NUL byte ends its value; the next line is read as usual.
    const std::wstring saved = SaveAndRead(static_cast<long long>(file.size()));
    EXPECT_EQ(ActionLines(saved),
              (std::vector<std::wstring>{L"ТипДействия=2", L"ПутьДоПриложения=C:\\Программа",
                                         L"ОжидатьОкончания=1"}));
  }

  void ConfigurationFileOfRandomBytes() {
    const std::wstring md = InProgramFolder(L"Случайная\\1cv7.md");
    ASSERT_TRUE(MakeFolders(InProgramFolder(L"Случайная")));
    std::string bytes = RandomBytes(300'000, 11);
    ASSERT_EQ(bytes.find("MainDataContDef"), std::string::npos);
    ASSERT_TRUE(WriteBytes(md, bytes));
    StartMain();
    // Without the configuration's marker the reader names the basic configuration.
    EXPECT_EQ(ConfigurationInfoOf(md), kBasicCfgName);
    // A marker with nothing after it gives no name and no release: an empty message.
    ASSERT_TRUE(WriteBytes(md, bytes.substr(0, 4096) + "MainDataContDef{\"1\",\""));
    EXPECT_EQ(ConfigurationInfoOf(md), L"");
  }

  void UpdateFolderWithABinaryReportList() {
    const std::wstring folder = InProgramFolder(L"Обновление\\");
    ASSERT_TRUE(MakeFolders(folder));
    ASSERT_TRUE(WriteBytes(folder + L"ver.id", "0641009\r\n"));
    std::string binary = RandomBytes(20'000, 3);
    for (char& b : binary) {
      if (b == ';') b = ':';  // no line names a report
    }
    ASSERT_TRUE(WriteBytes(folder + L"loadlst.txt", binary));
    WinReportFiles files;
    ReportUpdate update;
    EXPECT_EQ(LoadReportList(files, folder, update), report_text::kEmptyList);
    EXPECT_TRUE(update.reports.empty());

    // A run of a report update from that folder ends with the same failure, without the dialog.
    WriteDefaultIni(
        L"[ДЕЙСТВИЯ]\r\nДействие1=Отчеты\r\n[Действие1]\r\nТипДействия=3\r\n"
        L"ПутьДоКонфигурации=%БАЗЫ%\r\nПутьДоОбновлений=" +
        folder + L"\r\n");
    StartMain();
    ASSERT_TRUE(ClickListItem(FindChild(main_, L"ListBox"), 0));
    ASSERT_TRUE(PostCommand(main_, kCmdActionRun));
    const HWND run = WaitForWindow(L"Выполнение действий... [ПРЕРВАНО]", TitleMatch::kExact, 30000);
    ASSERT_NE(run, nullptr) << "выполнение не закончилось";
    EXPECT_FALSE(HasWindow(report_text::kDialogCaption));
    std::vector<std::wstring> log;
    for (const TreeItem& item : TreeItems(FindChild(run, L"SysTreeView32")))
      log.push_back(std::to_wstring(item.level) + L" " + item.text);
    EXPECT_EQ(log, (std::vector<std::wstring>{
                       L"0 Обновление отчетов", L"1 Определение списка отчетов",
                       L"2 Список отчетов пуст", L"0 Выполнение прервано из-за ошибок!"}));
    Shot(L"log");
    ASSERT_TRUE(PressButton(run, L"Закрыть"));
    EXPECT_TRUE(WaitForWindowGone(run));
    EXPECT_TRUE(WaitUntil([&] { return IsShown(main_); }));
  }

  HWND main_ = nullptr;

 private:
  HWND grid_ = nullptr;
};

TEST_F(BadInputTest, EachGetsTheDocumentedAnswerAndTheProgramCarriesOn) {
  struct Case {
    const wchar_t* label;
    void (BadInputTest::*run)();
  };
  const Case cases[] = {
      {L"registry-not-strings", &BadInputTest::RegistryValuesThatAreNoStrings},
      {L"quote-in-base-path", &BadInputTest::BasePathWithADoubleQuote},
      {L"settings-5mb-value", &BadInputTest::SettingsFileWithA5MbValue},
      {L"settings-nul-byte", &BadInputTest::SettingsFileWithANulByte},
      {L"random-1cv7-md", &BadInputTest::ConfigurationFileOfRandomBytes},
      {L"binary-loadlst", &BadInputTest::UpdateFolderWithABinaryReportList},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.label));
    BeginCase(c.label);
    main_ = nullptr;
    (this->*c.run)();
    if (!main_) continue;
    // Still alive and answering, and it closes when asked (saying No to a save question).
    EXPECT_TRUE(Program().IsRunning()) << "программа завершилась";
    EXPECT_TRUE(WindowText(main_).starts_with(L"Ведарис v1.15.1")) << "главное окно не отвечает";
    ASSERT_TRUE(RequestClose(main_));
    if (HWND question = WaitForMessageBox(L"Выход", 1000)) PressDialogButton(question, IDNO);
    EXPECT_TRUE(WaitForProgramExit()) << "программа не закрылась";
  }
}

}  // namespace
}  // namespace vedaris::e2e
