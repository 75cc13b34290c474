#include "driver/ActionRunTest.h"

// After windows.h, which they need.
#include <commctrl.h>
#include <wincrypt.h>

#include <algorithm>
#include <filesystem>

#include "app/win/MainCommands.h"
#include "core/Base64.h"
#include "driver/Files.h"
#include "driver/SecretScan.h"
#include "driver/Text.h"
#include "platform/win/DataProtection.h"

namespace vedaris::e2e {

void PrintTo(const LogRow& row, std::ostream* out) {
  *out << row.level << " " << Narrow(row.text) << " [" << row.image << "]";
}

std::string Describe(const std::vector<LogRow>& rows) {
  std::string text;
  for (const LogRow& row : rows)
    text += "\n  " + std::string(2 * row.level, ' ') + Narrow(row.text) + " [" +
            std::to_string(row.image) + "]";
  return text;
}

std::wstring LogText(const std::vector<LogRow>& rows) {
  std::wstring text;
  for (const LogRow& row : rows) text += row.text + L"\n";
  return text;
}

LogRow Step(const std::wstring& text) {
  return {1, text, 24};
}
LogRow SubStep(const std::wstring& text) {
  return {2, text, 25};
}
LogRow Failure(const std::wstring& text) {
  return {2, text, 28};
}

std::vector<LogRow> ConfiguratorRunStart(bool withArchive) {
  std::vector<LogRow> rows = {{0, L"Поиск пути до 1С:Предприятие", 16},
                              {0, L"Запуск конфигуратора", 17},
                              Step(L"Проверка запущенных копий"),
                              Step(L"Выбор баз данных...")};
  if (withArchive) rows.push_back(Step(L"Определение пути для ZIP архива"));
  return rows;
}

std::vector<LogRow> ConfiguratorOpened(const std::wstring& title) {
  return {Step(L"Запуск (" + title + L")"), SubStep(L"Ожидание загрузки конфигуратора")};
}

void Append(std::vector<LogRow>& rows, const std::vector<LogRow>& more) {
  rows.insert(rows.end(), more.begin(), more.end());
}

std::vector<LogRow> ArchiveChecked(int files) {
  return {SubStep(L"Проверка архива"),
          SubStep(L"Архив в порядке (файлов: " + std::to_wstring(files) + L", размер: 0,0 МБ)")};
}

std::wstring ProtectedMarker() {
  return SystemDataProtection().Protect(kMarkerPassword);
}

std::wstring ForeignProtectedMarker() {
  const std::wstring plain = kMarkerPassword;
  static const char kOtherEntropy[] = "another computer";
  DATA_BLOB in{static_cast<DWORD>(plain.size() * sizeof(wchar_t)),
               reinterpret_cast<BYTE*>(const_cast<wchar_t*>(plain.data()))};
  DATA_BLOB entropy{sizeof kOtherEntropy - 1,
                    reinterpret_cast<BYTE*>(const_cast<char*>(kOtherEntropy))};
  DATA_BLOB out{0, nullptr};
  if (!CryptProtectData(&in, L"Ведарис", &entropy, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN,
                        &out)) {
    ADD_FAILURE() << "CryptProtectData: " << GetLastError();
    return {};
  }
  const std::wstring text =
      std::wstring(kProtectedMark) +
      EncodeBase64(std::string_view(reinterpret_cast<char*>(out.pbData), out.cbData));
  LocalFree(out.pbData);
  return text;
}

std::wstring ActionsIni(const std::vector<Action>& actions) {
  std::wstring text = L"[ДЕЙСТВИЯ]\r\n";
  for (std::size_t i = 0; i < actions.size(); ++i)
    text += L"Действие" + std::to_wstring(i + 1) + L"=" + actions[i].name + L"\r\n";
  for (std::size_t i = 0; i < actions.size(); ++i) {
    text += L"[Действие" + std::to_wstring(i + 1) + L"]\r\n";
    for (const std::wstring& line : actions[i].lines) text += line + L"\r\n";
  }
  return text;
}

std::wstring ConfiguratorActionIni(const std::wstring& lines) {
  return L"[ДЕЙСТВИЯ]\r\nДействие1=Конфигуратор\r\n[Действие1]\r\n" + lines;
}

void ActionRunTest::StartOn(const std::wstring& ini) {
  WriteDefaultIni(ini);
  StartProgram();
  main_ = WaitForMainWindow();
  ASSERT_NE(main_, nullptr);
}

void ActionRunTest::PostRunAll() {
  ASSERT_TRUE(PostCommand(main_, kCmdActionRunAll));
  FindRunWindow();
}

void ActionRunTest::FindRunWindow() {
  form8_ = WaitForWindow(kRunCaption, TitleMatch::kPrefix);
  ASSERT_NE(form8_, nullptr);
  tree_ = FindChild(form8_, L"SysTreeView32");
  ASSERT_NE(tree_, nullptr);
}

std::vector<LogRow> ActionRunTest::Log() const {
  std::vector<LogRow> rows;
  // A line without a picture holds the control's "none" value.
  for (const TreeItem& item : TreeItems(tree_))
    rows.push_back({item.level, item.text, item.image == I_IMAGENONE ? -1 : item.image});
  return rows;
}

bool ActionRunTest::HasLine(const std::wstring& text) const {
  for (const TreeItem& item : TreeItems(tree_))
    if (item.text == text) return true;
  return false;
}

bool ActionRunTest::HasRow(const LogRow& row) const {
  const std::vector<LogRow> rows = Log();
  return std::find(rows.begin(), rows.end(), row) != rows.end();
}

bool ActionRunTest::WaitForLine(const std::wstring& text) const {
  return WaitUntil([&] { return HasLine(text); });
}

bool ActionRunTest::RunOver() const {
  const std::wstring caption = Caption();
  return caption.ends_with(L" [ЗАВЕРШЕНО]") || caption.ends_with(L" [ПРЕРВАНО]");
}

bool ActionRunTest::WaitForRunEnd(DWORD timeoutMs) const {
  return WaitUntil([&] { return RunOver(); }, timeoutMs);
}

std::wstring ActionRunTest::ButtonCaption() const {
  return WindowText(FindChild(form8_, L"Button"));
}

HWND ActionRunTest::AskToAbort() {
  EXPECT_TRUE(PressButton(form8_, L"Отмена"));
  const HWND box = WaitForMessageBox(L"Выполнение");
  EXPECT_NE(box, nullptr);
  if (box) {
    EXPECT_EQ(MessageBoxText(box), kAbortQuestion);
  }
  return box;
}

void ActionRunTest::Answer(HWND box, int button) {
  ASSERT_TRUE(PressDialogButton(box, button));
  ASSERT_TRUE(WaitForWindowGone(box));
}

void ActionRunTest::CloseRun() {
  ASSERT_TRUE(WaitUntil([&] { return ButtonCaption() == L"Закрыть"; }));
  ASSERT_TRUE(PressButton(form8_, L"Закрыть"));
  EXPECT_TRUE(WaitForWindowGone(form8_));
  EXPECT_TRUE(WaitUntil([&] { return IsShown(main_); }));
}

std::wstring ActionRunTest::AddBaseFolder(const std::wstring& folderName, const std::wstring& title,
                                          const std::optional<fixtures::MdFile>& md) {
  const std::wstring folder = InProgramFolder(L"Базы\\" + folderName + L"\\");
  if (md)
    fixtures::MakeBaseFolder(std::filesystem::path(folder), *md);
  else
    EXPECT_TRUE(MakeFolders(folder));
  EXPECT_TRUE(Registry().RegisterBase(folder, title));
  return folder;
}

std::wstring ActionRunTest::AddNewConfiguration(const std::wstring& release) {
  const std::wstring folder = InProgramFolder(L"Новая\\");
  fixtures::MdFile newer;
  newer.release = release;
  fixtures::MakeBaseFolder(std::filesystem::path(folder), newer);
  return folder;
}

std::wstring ActionRunTest::MakeArchiveFolder() {
  const std::wstring folder = InProgramFolder(L"Архивы\\");
  EXPECT_TRUE(MakeFolders(folder));
  return folder;
}

std::vector<onec::JournalLine> ActionRunTest::JournalEvents(const std::wstring& event) const {
  std::vector<onec::JournalLine> lines;
  for (const onec::JournalLine& line : StandinJournal())
    if (line.event == event) lines.push_back(line);
  return lines;
}

}  // namespace vedaris::e2e
