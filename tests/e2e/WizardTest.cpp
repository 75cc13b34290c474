// The new-action wizard from the main window: adding and changing actions through its pages, as
// the settings file stores them afterwards.

#include <gtest/gtest.h>

#include <algorithm>
#include <cwchar>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/win/MainCommands.h"
#include "driver/ActionRunTest.h"
#include "driver/Driver.h"
#include "driver/Wizard.h"
#include "platform/win/DataProtection.h"

namespace vedaris::e2e {
namespace {

constexpr const wchar_t* kNewCaption = L"НОВОЕ ДЕЙСТВИЕ";

// One action of each settings file below; the passwords are plain, as a hand-written file holds
// them.
constexpr const wchar_t* kCopyIni =
    L"[ДЕЙСТВИЯ]\r\nДействие1=Копия форм\r\n"
    L"[Действие1]\r\nТипДействия=1\r\nОткудаКопировать=C:\\Формы\\\r\nКудаКопировать=%БАЗЫ%\r\n"
    L"Файлы=*.ert,*.txt\r\n";
// The unload action's archive password is the marker that the scan for leaks looks for.
const std::wstring kUnloadIni =
    std::wstring(
        L"[ДЕЙСТВИЯ]\r\nДействие1=Выгрузка\r\n"
        L"[Действие1]\r\nТипДействия=0\r\nРежим=1\r\nПуть1С=%ПУТЬ1С%\r\n"
        L"ПутьДоКонфигурации=%БАЗЫ%\r\nПользователь=\r\nПароль=\r\nМонопольно=1\r\n"
        L"РежимСохранения=2\r\nПутьДоАрхива=C:\\Архив\\база.zip\r\n"
        L"СписокПользователей=1\r\nПарольНаАрхив=") +
    kMarkerPassword + L"\r\nХранитьАрхивов=2\r\n";
// A save that keeps the last four archives.
constexpr const wchar_t* kSaveIni =
    L"[ДЕЙСТВИЯ]\r\nДействие1=Архив\r\n"
    L"[Действие1]\r\nТипДействия=0\r\nРежим=1\r\nПуть1С=%ПУТЬ1С%\r\n"
    L"ПутьДоКонфигурации=%БАЗЫ%\r\nПользователь=\r\nПароль=\r\nМонопольно=1\r\n"
    L"РежимСохранения=1\r\nФайлы=*.dbf\r\nПутьДоАрхива=C:\\Архив\\%ИМЯ%_%ДАТА%.zip\r\n"
    L"ХранитьАрхивов=4\r\n";

class WizardTest : public ProgramTest {
 protected:
  // Starts the program on the given default.ini and waits for its main window.
  void Start(const wchar_t* ini) {
    WriteDefaultIni(ini);
    StartProgram();
    main_ = WaitForMainWindow();
    ASSERT_NE(main_, nullptr);
    list_ = FindChild(main_, L"ListBox");
    ASSERT_NE(list_, nullptr);
  }

  // Opens the wizard with a main window command and waits for it by its caption.
  HWND Open(WORD command, const std::wstring& caption) {
    EXPECT_TRUE(PostCommand(main_, command));
    HWND wizard = WaitForWindow(caption);
    EXPECT_NE(wizard, nullptr) << "мастер не открылся: " << Narrow(caption);
    return wizard;
  }

  // A new action of the copy type: the wizard opened on the first page, "Копировать файлы" chosen
  // and its page on show. nullptr when the wizard did not come.
  HWND NewCopyAction() {
    HWND wizard = Open(kCmdActionInsert, kNewCaption);
    if (!wizard) return nullptr;
    EXPECT_TRUE(Click(FindChild(wizard, L"Button", L"Копировать файлы")));
    EXPECT_TRUE(Press(wizard, L"Далее >"));
    if (OnPage(wizard, L"Копирование файлов")) return wizard;
    ADD_FAILURE() << "нет страницы копирования файлов";
    return nullptr;
  }

  // Opens the template picker with a template button and selects its item `index`, which reads
  // `text`. The picker; nullptr when it did not come or the item is another.
  HWND PickerOn(HWND templateButton, int index, const std::wstring& text) {
    EXPECT_TRUE(Click(templateButton));
    HWND picker = WaitForWindow(L"Шаблоны");
    EXPECT_NE(picker, nullptr) << "нет окна шаблонов";
    if (!picker) return nullptr;
    HWND items = FindChild(picker, L"ListBox");
    EXPECT_EQ(ListItemText(items, index), text);
    if (ListItemText(items, index) != text) return nullptr;
    EXPECT_TRUE(ClickListItem(items, index));
    EXPECT_TRUE(WaitUntil([&] { return ListSelection(items) == index; }));
    return picker;
  }

  // Answers the mask prompt: the proposed text it showed, after typing `answer` (none: cancel).
  std::wstring AnswerMaskPrompt(const std::optional<std::wstring>& answer) {
    HWND prompt = WaitForWindow(L"Введите маску");
    EXPECT_NE(prompt, nullptr);
    if (!prompt) return {};
    EXPECT_NE(FindChild(prompt, L"Static", L"Маска:"), nullptr);
    HWND field = FindChild(prompt, L"Edit");
    std::wstring proposed = WindowText(field);
    if (answer) {
      EXPECT_TRUE(SetText(field, *answer));
      EXPECT_TRUE(PressButton(prompt, L"OK"));
    } else {
      EXPECT_TRUE(PressButton(prompt, L"Отмена"));
    }
    EXPECT_TRUE(WaitForWindowGone(prompt));
    return proposed;
  }

  // Saves the settings into default.ini (the current file) and gives the lines of one section.
  std::vector<std::wstring> SavedSection(const std::wstring& section) {
    EXPECT_TRUE(PostCommand(main_, kCmdActionSave));
    EXPECT_TRUE(WaitForTitle(main_, L"Ведарис v1.15.1 [default.ini]"));
    std::vector<std::wstring> lines;
    std::optional<std::wstring> text = ReadProgramFile(L"default.ini");
    if (!text) return lines;
    bool inside = false;
    std::size_t start = 0;
    while (start < text->size()) {
      std::size_t end = text->find(L"\r\n", start);
      if (end == std::wstring::npos) end = text->size();
      std::wstring line = text->substr(start, end - start);
      start = end + 2;
      if (!line.empty() && line.front() == L'[') {
        inside = line == L"[" + section + L"]";
      } else if (inside && !line.empty()) {
        lines.push_back(line);
      }
    }
    return lines;
  }

  HWND main_ = nullptr;
  HWND list_ = nullptr;
};

TEST_F(WizardTest, AddsCopyActionWithInitialValuesInOneFinish) {
  Start(kCopyIni);
  HWND wizard = Open(kCmdActionInsert, kNewCaption);
  ASSERT_NE(wizard, nullptr);
  ASSERT_TRUE(OnPage(wizard, L"Выберите тип действия"));
  EXPECT_FALSE(IsEnabled(ShownButton(wizard, L"< Назад")));

  ASSERT_TRUE(Click(FindChild(wizard, L"Button", L"Копировать файлы")));
  ASSERT_TRUE(Press(wizard, L"Далее >"));
  ASSERT_TRUE(OnPage(wizard, L"Копирование файлов"));
  EXPECT_TRUE(IsEnabled(ShownButton(wizard, L"< Назад")));
  Shot(L"copy-page");
  ASSERT_TRUE(Press(wizard, L"Готово"));
  ASSERT_TRUE(WaitForWindowGone(wizard));

  EXPECT_TRUE(WaitForTitle(main_, L"Ведарис v1.15.1 [default.ini] *"));
  EXPECT_EQ(ListItems(list_), (std::vector<std::wstring>{L"Копия форм", L"Новое действие"}));
  EXPECT_EQ(ListChecks(list_), (std::vector<bool>{false, false}));
  EXPECT_EQ(SavedSection(L"Действие2"),
            (std::vector<std::wstring>{
                L"ТипДействия=1", L"ОткудаКопировать=%ПУТЬ%", L"КудаКопировать=%БАЗЫ%",
                L"Файлы=v7plus.*,EXTFORMS\\*.*,EXTFORMS\\PrnForms\\*.*,EXTFORMS\\Equip\\*.*,"
                L"EXTFORMS\\Calendar\\*.*,EXTFORMS\\Rp06*.*\\*.*,EXTFORMS\\Rp07*.*\\*.*,"}));
}

TEST_F(WizardTest, ChangesCopyActionIntoApplicationAction) {
  Start(kCopyIni);
  ASSERT_TRUE(ClickListItem(list_, 0));
  HWND wizard = Open(kCmdActionChange, L"Копия форм");
  ASSERT_NE(wizard, nullptr);
  ASSERT_TRUE(OnPage(wizard, L"Выберите тип действия"));
  ASSERT_EQ(Shown(wizard, L"Edit").size(), 1u);
  EXPECT_EQ(WindowText(Shown(wizard, L"Edit")[0]), L"Копия форм");

  ASSERT_TRUE(Click(FindChild(wizard, L"Button", L"Запустить внешнее приложение")));
  ASSERT_TRUE(Press(wizard, L"Далее >"));
  ASSERT_TRUE(OnPage(wizard, L"Запуск внешнего приложения"));
  // An empty program path stops the wizard on its page.
  ASSERT_TRUE(Press(wizard, L"Готово"));
  ASSERT_EQ(AnswerMessageBox(L"Запуск приложения", IDOK), L"Укажите путь до приложения!");
  ASSERT_TRUE(OnPage(wizard, L"Запуск внешнего приложения"));

  std::vector<HWND> fields = Shown(wizard, L"Edit");  // Путь, Параметры
  ASSERT_EQ(fields.size(), 2u);
  ASSERT_TRUE(SetText(fields[0], L"C:\\Tools\\sync.exe"));
  ASSERT_TRUE(SetText(fields[1], L" /q"));
  ASSERT_TRUE(Press(wizard, L"Готово"));
  ASSERT_TRUE(WaitForWindowGone(wizard));

  EXPECT_TRUE(WaitForTitle(main_, L"Ведарис v1.15.1 [default.ini] *"));
  EXPECT_EQ(ListItems(list_), std::vector<std::wstring>{L"Копия форм"});
  EXPECT_EQ(SavedSection(L"Действие1"),
            (std::vector<std::wstring>{L"ТипДействия=2", L"ПутьДоПриложения=C:\\Tools\\sync.exe",
                                       // The leading blank is part of the parameters: the
                                       // file keeps it inside one pair of quotes.
                                       L"ПараметрыЗапуска=\" /q\"", L"ОжидатьОкончания=0"}));
}

TEST_F(WizardTest, CancelledChangeLeavesTheActionAsItWas) {
  Start(kCopyIni);
  const std::vector<std::wstring> before = SavedSection(L"Действие1");
  ASSERT_EQ(before.size(), 4u);
  ASSERT_TRUE(ClickListItem(list_, 0));
  HWND wizard = Open(kCmdActionChange, L"Копия форм");
  ASSERT_NE(wizard, nullptr);
  ASSERT_TRUE(OnPage(wizard, L"Выберите тип действия"));
  ASSERT_TRUE(SetText(Shown(wizard, L"Edit").at(0), L"Другое имя"));
  ASSERT_TRUE(Click(FindChild(wizard, L"Button", L"Обновление регламентных отчетов отчетов")));
  ASSERT_TRUE(Press(wizard, L"Далее >"));
  ASSERT_TRUE(OnPage(wizard, L"Обновление отчетов"));
  ASSERT_TRUE(Press(wizard, L"Отмена"));
  ASSERT_TRUE(WaitForWindowGone(wizard));

  Pause(200);
  EXPECT_EQ(WindowText(main_), L"Ведарис v1.15.1 [default.ini]");
  EXPECT_EQ(ListItems(list_), std::vector<std::wstring>{L"Копия форм"});
  EXPECT_EQ(SavedSection(L"Действие1"), before);
}

TEST_F(WizardTest, ReopenedUnloadActionShowsItsPasswordInBothFields) {
  Start(kUnloadIni.c_str());
  ASSERT_TRUE(ClickListItem(list_, 0));
  HWND wizard = Open(kCmdActionChange, L"Выгрузка");
  ASSERT_NE(wizard, nullptr);
  ASSERT_TRUE(OnPage(wizard, L"Выберите тип действия"));
  ASSERT_TRUE(Press(wizard, L"Далее >"));
  ASSERT_TRUE(OnPage(wizard, L"Запустить 1С:Предприятие"));
  ASSERT_TRUE(Press(wizard, L"Далее >"));
  ASSERT_TRUE(OnPage(wizard, L"Резервное копирование базы данных"));
  ASSERT_TRUE(Press(wizard, L"Далее >"));
  ASSERT_TRUE(OnPage(wizard, L"Выгрузка данных"));

  // Выгрузить в, Пароль ZIP, Повтор пароля: both password fields masked, both filled; Хранить
  // последних архивов.
  std::vector<HWND> fields = Shown(wizard, L"Edit");
  ASSERT_EQ(fields.size(), 4u);
  EXPECT_EQ(WindowText(fields[0]), L"C:\\Архив\\база.zip");
  EXPECT_EQ(WindowText(fields[3]), L"2");
  for (HWND password : {fields[1], fields[2]}) {
    EXPECT_TRUE(GetWindowLongW(password, GWL_STYLE) & ES_PASSWORD);
    EXPECT_EQ(SendMessageW(password, EM_GETPASSWORDCHAR, 0, 0), L'*');
    EXPECT_EQ(SendMessageW(password, WM_GETTEXTLENGTH, 0, 0),
              static_cast<LRESULT>(std::wcslen(kMarkerPassword)));
  }
  Shot(L"unload-page");

  // The page passes its check unchanged: the next page comes without a message.
  ASSERT_TRUE(Press(wizard, L"Далее >"));
  ASSERT_TRUE(OnPage(wizard, L"Обновление конфигурации"));
  EXPECT_FALSE(HasWindow(L"Выгрузка данных"));
  ASSERT_TRUE(Press(wizard, L"Готово"));
  ASSERT_TRUE(WaitForWindowGone(wizard));

  // Stored again with its one archive password, protected: never in the clear.
  std::vector<std::wstring> saved = SavedSection(L"Действие1");
  ASSERT_EQ(saved.size(), 12u);
  EXPECT_EQ(saved[7], L"РежимСохранения=2");
  EXPECT_EQ(saved[8], L"ПутьДоАрхива=C:\\Архив\\база.zip");
  EXPECT_EQ(saved[9], L"СписокПользователей=1");
  ASSERT_EQ(saved[10].rfind(L"ПарольНаАрхив=", 0), 0u);
  EXPECT_NE(saved[10].size(), std::wstring(L"ПарольНаАрхив=").size());
  EXPECT_EQ(saved[11], L"ХранитьАрхивов=2");
  // Nowhere in the clear: not in the file, not in a window of the program.
  ExpectNoSecretLeft(kMarkerPassword);
}

// "Хранить последних архивов:" on the save page: the stored number read into the field, a number
// that is no number refused when the page is left, another one written, and 0 (keep all) written
// as no key at all.
TEST_F(WizardTest, KeptArchivesOfTheSavePageAreReadBackAndWrittenOnlyWhenNotZero) {
  Start(kSaveIni);
  const auto toSavePage = [&]() -> HWND {
    EXPECT_TRUE(ClickListItem(list_, 0));
    HWND wizard = Open(kCmdActionChange, L"Архив");
    if (!wizard) return nullptr;
    for (const wchar_t* page : {L"Выберите тип действия", L"Запустить 1С:Предприятие",
                                L"Резервное копирование базы данных"}) {
      EXPECT_TRUE(OnPage(wizard, page));
      EXPECT_TRUE(Press(wizard, L"Далее >"));
    }
    EXPECT_TRUE(OnPage(wizard, L"Сохранение данных"));
    return wizard;
  };
  // The save page's fields: Сохранить в, Хранить последних архивов.
  const auto keptField = [&](HWND wizard) {
    const std::vector<HWND> fields = Shown(wizard, L"Edit");
    return fields.size() == 2 ? fields[1] : nullptr;
  };

  HWND wizard = toSavePage();
  ASSERT_NE(wizard, nullptr);
  HWND kept = keptField(wizard);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(WindowText(kept), L"4");
  EXPECT_TRUE(GetWindowLongW(kept, GWL_STYLE) & ES_NUMBER);
  EXPECT_NE(FindChild(wizard, L"Static", L"Хранить последних архивов:"), nullptr);
  Shot(L"save-page");
  // Pasted past the digits-only typing.
  ASSERT_TRUE(SetText(kept, L"12 шт"));
  ASSERT_TRUE(Press(wizard, L"Далее >"));
  const HWND box = WaitForMessageBox(L"Сохранение данных");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(MessageBoxText(box),
            L"Укажите, сколько последних архивов хранить, числом от 0 до 9999 (0 - хранить все)!");
  ASSERT_TRUE(PressDialogButton(box, IDOK));
  ASSERT_TRUE(WaitForWindowGone(box));
  ASSERT_TRUE(SetText(kept, L"12"));
  ASSERT_TRUE(Press(wizard, L"Далее >"));
  ASSERT_TRUE(OnPage(wizard, L"Обновление конфигурации"));
  ASSERT_TRUE(Press(wizard, L"Готово"));
  ASSERT_TRUE(WaitForWindowGone(wizard));
  std::vector<std::wstring> saved = SavedSection(L"Действие1");
  ASSERT_EQ(saved.size(), 11u);
  EXPECT_EQ(saved[9], L"ПутьДоАрхива=C:\\Архив\\%ИМЯ%_%ДАТА%.zip");
  EXPECT_EQ(saved[10], L"ХранитьАрхивов=12");

  wizard = toSavePage();
  ASSERT_NE(wizard, nullptr);
  kept = keptField(wizard);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(WindowText(kept), L"12");
  ASSERT_TRUE(SetText(kept, L"0"));
  ASSERT_TRUE(Press(wizard, L"Далее >"));
  ASSERT_TRUE(OnPage(wizard, L"Обновление конфигурации"));
  ASSERT_TRUE(Press(wizard, L"Готово"));
  ASSERT_TRUE(WaitForWindowGone(wizard));
  saved = SavedSection(L"Действие1");
  ASSERT_EQ(saved.size(), 10u);
  EXPECT_EQ(saved[9], L"ПутьДоАрхива=C:\\Архив\\%ИМЯ%_%ДАТА%.zip");
}

// A settings file copied from another computer: both passwords of its unload action were
// protected there and do not open here. "Изменить" (Ctrl+Enter), "Далее" through the pages,
// "Готово" and Ctrl+S write the section back byte for byte, while the wizard says beside each
// password field that the stored password must be entered again. Then a password typed in
// replaces the stored one, and the other stays.
TEST_F(WizardTest, PasswordsThatDoNotOpenHereSurviveAChangeUntilNewOnesAreTyped) {
  const std::wstring password = ForeignProtectedMarker();
  const std::wstring archivePassword = ForeignProtectedMarker();
  ASSERT_FALSE(password.empty());
  ASSERT_NE(password, archivePassword);
  ASSERT_EQ(SystemDataProtection().Unprotect(password), std::nullopt);
  const std::vector<std::wstring> stored = {L"ТипДействия=0",
                                            L"Режим=1",
                                            L"Путь1С=%ПУТЬ1С%",
                                            L"ПутьДоКонфигурации=%БАЗЫ%",
                                            L"Пользователь=Admin",
                                            L"Пароль=" + password,
                                            L"Монопольно=1",
                                            L"РежимСохранения=2",
                                            L"ПутьДоАрхива=C:\\Архив\\база.zip",
                                            L"СписокПользователей=1",
                                            L"ПарольНаАрхив=" + archivePassword};
  std::wstring ini = L"[ДЕЙСТВИЯ]\r\nДействие1=Выгрузка\r\n[Действие1]\r\n";
  for (const std::wstring& line : stored) ini += line + L"\r\n";
  Start(ini.c_str());

  const std::wstring noteText = L"Сохраненный пароль не открывается здесь: введите его заново";
  auto shownNote = [&](HWND wizard) -> HWND {
    for (HWND label : Shown(wizard, L"Static"))
      if (WindowText(label) == noteText) return label;
    return nullptr;
  };
  // The note shares its place with nothing else of the page.
  auto expectAlone = [&](HWND wizard, HWND note) {
    RECT place;
    GetWindowRect(note, &place);
    for (HWND other : Shown(wizard, L"")) {
      if (other == note || IsChild(other, note)) continue;
      RECT at, common;
      GetWindowRect(other, &at);
      EXPECT_FALSE(IntersectRect(&common, &place, &at))
          << Narrow(WindowClass(other)) << " " << Narrow(WindowText(other));
    }
  };
  // Ctrl+Enter, then "Далее" up to the unload page, checking the two pages with passwords.
  auto openToTheUnloadPage = [&](bool notes) -> HWND {
    EXPECT_TRUE(ClickListItem(list_, 0));
    EXPECT_TRUE(SendKey(list_, VK_RETURN, kCtrl));
    HWND wizard = WaitForWindow(L"Выгрузка");
    EXPECT_NE(wizard, nullptr);
    if (!wizard) return nullptr;
    EXPECT_TRUE(OnPage(wizard, L"Выберите тип действия"));
    EXPECT_TRUE(Press(wizard, L"Далее >"));
    EXPECT_TRUE(OnPage(wizard, L"Запустить 1С:Предприятие"));
    std::vector<HWND> fields = Shown(wizard, L"Edit");
    EXPECT_EQ(fields.size(), 4u);
    if (fields.size() == 4) {
      EXPECT_EQ(WindowText(fields[3]), L"");
    }
    HWND note = shownNote(wizard);
    EXPECT_EQ(note != nullptr, notes);
    if (note) {
      expectAlone(wizard, note);
      Shot(L"start-page");
    }
    EXPECT_TRUE(Press(wizard, L"Далее >"));
    EXPECT_TRUE(OnPage(wizard, L"Резервное копирование базы данных"));
    EXPECT_TRUE(Press(wizard, L"Далее >"));
    EXPECT_TRUE(OnPage(wizard, L"Выгрузка данных"));
    // Выгрузить в, the two password fields (empty), Хранить последних архивов.
    fields = Shown(wizard, L"Edit");
    EXPECT_EQ(fields.size(), 4u);
    for (std::size_t i = 1; i < 3 && i < fields.size(); ++i) EXPECT_EQ(WindowText(fields[i]), L"");
    note = shownNote(wizard);
    EXPECT_EQ(note != nullptr, notes);
    if (note) {
      expectAlone(wizard, note);
      Shot(L"unload-page");
    }
    return wizard;
  };
  auto finish = [&](HWND wizard) {
    ASSERT_TRUE(Press(wizard, L"Далее >"));
    ASSERT_TRUE(OnPage(wizard, L"Обновление конфигурации"));
    ASSERT_TRUE(Press(wizard, L"Готово"));
    ASSERT_TRUE(WaitForWindowGone(wizard));
  };

  HWND wizard = openToTheUnloadPage(true);
  ASSERT_NE(wizard, nullptr);
  ASSERT_NO_FATAL_FAILURE(finish(wizard));
  EXPECT_EQ(SavedSection(L"Действие1"), stored);

  // A new password on the first page: the note goes as the user types, the new password is
  // stored protected (here), and the archive password stays as it was.
  ASSERT_TRUE(ClickListItem(list_, 0));
  ASSERT_TRUE(SendKey(list_, VK_RETURN, kCtrl));
  wizard = WaitForWindow(L"Выгрузка");
  ASSERT_NE(wizard, nullptr);
  ASSERT_TRUE(Press(wizard, L"Далее >"));
  ASSERT_TRUE(OnPage(wizard, L"Запустить 1С:Предприятие"));
  HWND note = shownNote(wizard);
  ASSERT_NE(note, nullptr);
  ASSERT_TRUE(SetText(Shown(wizard, L"Edit").at(3), kMarkerPassword));
  EXPECT_TRUE(WaitUntil([&] { return !IsShown(note); }));
  ASSERT_TRUE(Press(wizard, L"Далее >"));
  ASSERT_TRUE(OnPage(wizard, L"Резервное копирование базы данных"));
  ASSERT_TRUE(Press(wizard, L"Далее >"));
  ASSERT_TRUE(OnPage(wizard, L"Выгрузка данных"));
  EXPECT_NE(shownNote(wizard), nullptr);
  ASSERT_NO_FATAL_FAILURE(finish(wizard));
  std::vector<std::wstring> saved = SavedSection(L"Действие1");
  ASSERT_EQ(saved.size(), stored.size());
  for (std::size_t i = 0; i < stored.size(); ++i) {
    if (i == 5) continue;
    EXPECT_EQ(saved[i], stored[i]) << i;
  }
  ASSERT_EQ(saved[5].rfind(L"Пароль=DPAPI:", 0), 0u);
  EXPECT_EQ(SystemDataProtection().Unprotect(saved[5].substr(std::wcslen(L"Пароль="))),
            std::wstring(kMarkerPassword));
  ExpectNoSecretLeft(kMarkerPassword);
}

TEST_F(WizardTest, TemplateButtonInsertsThePickedTemplateAtTheCaret) {
  Start(kCopyIni);
  HWND wizard = NewCopyAction();
  ASSERT_NE(wizard, nullptr);
  HWND from = Shown(wizard, L"Edit").at(0);  // Откуда: %ПУТЬ%
  ASSERT_EQ(WindowText(from), L"%ПУТЬ%");
  std::vector<HWND> buttons = RowButtons(from);
  ASSERT_EQ(buttons.size(), 2u);
  EXPECT_EQ(WindowText(buttons[0]), L"...");

  SendMessageW(from, EM_SETSEL, 0, 0);
  HWND picker = PickerOn(buttons[1], 4, L"Текущая дата (ГГГГММДД)");
  ASSERT_NE(picker, nullptr);
  ASSERT_TRUE(PressButton(picker, L"Вставить"));
  ASSERT_TRUE(WaitForWindowGone(picker));
  EXPECT_TRUE(WaitUntil([&] { return WindowText(from) == L"%ДАТА%%ПУТЬ%"; }))
      << Narrow(WindowText(from));

  // A cancelled picker changes nothing.
  ASSERT_TRUE(Click(buttons[1]));
  picker = WaitForWindow(L"Шаблоны");
  ASSERT_NE(picker, nullptr);
  ASSERT_TRUE(PressButton(picker, L"Отмена"));
  ASSERT_TRUE(WaitForWindowGone(picker));
  ASSERT_TRUE(Press(wizard, L"Готово"));
  ASSERT_TRUE(WaitForWindowGone(wizard));
  EXPECT_EQ(SavedSection(L"Действие2").at(1), L"ОткудаКопировать=%ДАТА%%ПУТЬ%");
}

TEST_F(WizardTest, FolderButtonOpensOnTheTrimmedFieldAndEndsTheChoiceWithBackslash) {
  Start(kCopyIni);
  HWND wizard = NewCopyAction();
  ASSERT_NE(wizard, nullptr);
  HWND from = Shown(wizard, L"Edit").at(0);
  // A folder of the test prefix: Wine's folder dialog does not walk down to a selection that
  // lies deep on its Z: drive, where the program folder is. system32 itself: a 32-bit program on
  // 64-bit Windows sees syswow64 under that name, without some of system32's folders.
  const std::wstring folder = L"C:\\windows\\system32";
  ASSERT_TRUE(SetText(from, L"  " + folder + L" "));

  ASSERT_TRUE(Click(RowButtons(from).at(0)));
  HWND dialog = nullptr;
  ASSERT_TRUE(WaitUntil([&] {
    WindowQuery query{L"", TitleMatch::kContains, L"#32770", InJob()};
    for (HWND candidate : FindTopWindows(query))
      if (FindChild(candidate, L"Static", L"Укажите путь")) dialog = candidate;
    return dialog != nullptr;
  }));
  Shot(L"folder-dialog");
  ASSERT_TRUE(PressDialogButton(dialog, IDOK));
  ASSERT_TRUE(WaitForWindowGone(dialog));
  // The dialog opened on the field's folder, so OK chose it; the shell may spell its letters
  // otherwise.
  EXPECT_TRUE(WaitUntil([&] {
    return _wcsicmp(WindowText(from).c_str(), (folder + L"\\").c_str()) == 0;
  })) << Narrow(WindowText(from));
  ASSERT_TRUE(Press(wizard, L"Отмена"));
}

TEST_F(WizardTest, MaskButtonsAddChangeAndDeleteThroughThePrompt) {
  Start(kCopyIni);
  ASSERT_TRUE(ClickListItem(list_, 0));
  HWND wizard = Open(kCmdActionChange, L"Копия форм");
  ASSERT_NE(wizard, nullptr);
  ASSERT_TRUE(Press(wizard, L"Далее >"));
  ASSERT_TRUE(OnPage(wizard, L"Копирование файлов"));
  HWND masks = Shown(wizard, L"ListBox").at(0);
  ASSERT_EQ(ListItems(masks), (std::vector<std::wstring>{L"*.ert", L"*.txt"}));

  struct Step {
    const wchar_t* button;
    int select;  // the row clicked first; -1: none
    std::optional<std::wstring> answer;
    const wchar_t* proposed;
    std::vector<std::wstring> after;
  };
  const Step steps[] = {
      // A cancelled prompt counts as its proposed answer, once.
      {L"Добавить", -1, std::nullopt, L"*.*", {L"*.ert", L"*.txt", L"*.*"}},
      {L"Добавить", -1, std::nullopt, L"*.*", {L"*.ert", L"*.txt", L"*.*"}},
      // Blanks are trimmed; an entry equal but for letter case is not added twice.
      {L"Добавить", -1, L"  *.MXL ", L"*.*", {L"*.ert", L"*.txt", L"*.*", L"*.MXL"}},
      {L"Добавить", -1, L"*.ERT", L"*.*", {L"*.ert", L"*.txt", L"*.*", L"*.MXL"}},
      // Change proposes the selected entry; an answer equal to another entry changes nothing.
      {L"Изменить", 1, L"*.mxl", L"*.txt", {L"*.ert", L"*.txt", L"*.*", L"*.MXL"}},
      {L"Изменить", 1, L"*.htm", L"*.txt", {L"*.ert", L"*.htm", L"*.*", L"*.MXL"}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(Narrow(step.button) + " " + (step.answer ? Narrow(*step.answer) : "cancel"));
    if (step.select >= 0) {
      ASSERT_TRUE(ClickListItem(masks, step.select));
    }
    ASSERT_TRUE(Press(wizard, step.button));
    EXPECT_EQ(AnswerMaskPrompt(step.answer), step.proposed);
    EXPECT_TRUE(WaitUntil([&] { return ListItems(masks) == step.after; }));
  }
  // Delete takes the selected entry at once, without a question.
  ASSERT_TRUE(ClickListItem(masks, 0));
  ASSERT_TRUE(Press(wizard, L"Удалить"));
  EXPECT_TRUE(WaitUntil([&] {
    return ListItems(masks) == std::vector<std::wstring>{L"*.htm", L"*.*", L"*.MXL"};
  }));
  ASSERT_TRUE(Press(wizard, L"Готово"));
  ASSERT_TRUE(WaitForWindowGone(wizard));
  EXPECT_EQ(SavedSection(L"Действие1").at(3), L"Файлы=*.htm,*.*,*.MXL");
}

// ---- The template picker opened from a template button: a double click picks -----------------

TEST_F(WizardTest, TemplatePickerInsertsTheTempTemplateOnDoubleClick) {
  Start(kCopyIni);
  HWND wizard = NewCopyAction();
  ASSERT_NE(wizard, nullptr);
  HWND from = Shown(wizard, L"Edit").at(0);
  ASSERT_EQ(WindowText(from), L"%ПУТЬ%");
  const HWND templateButton = RowButtons(from).at(1);

  SendMessageW(from, EM_SETSEL, 0, 0);
  constexpr int kTempItem = 7;
  HWND picker = PickerOn(templateButton, kTempItem, L"Каталог временных файлов");
  ASSERT_NE(picker, nullptr);
  const HWND items = FindChild(picker, L"ListBox");
  Pause(200);
  Shot(L"picker");
  // The second press of a double click, where the first one was.
  const RECT rect = ListItemRect(items, kTempItem);
  const LPARAM at = MAKELPARAM(rect.left + 40, (rect.top + rect.bottom) / 2);
  PostMessageW(items, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
  PostMessageW(items, WM_LBUTTONUP, 0, at);
  ASSERT_TRUE(WaitForWindowGone(picker));
  EXPECT_TRUE(WaitUntil([&] { return WindowText(from) == L"%TEMP%%ПУТЬ%"; }))
      << Narrow(WindowText(from));

  // The file item opens the filter editor.
  picker = PickerOn(templateButton, 14, L"Диалог выбора файла");
  ASSERT_NE(picker, nullptr);
  ASSERT_TRUE(PressButton(picker, L"Вставить"));
  const HWND filters = WaitForWindow(L"Настройка фильтров");
  ASSERT_NE(filters, nullptr);
  Pause(200);
  Shot(L"filter-editor");
}

// The last item of the picker gives every registered base without a dialog, for the runs without a
// person: "Вставить" puts it where the caret is.
TEST_F(WizardTest, TemplatePickerInsertsTheAllBasesTemplate) {
  Start(kCopyIni);
  HWND wizard = NewCopyAction();
  ASSERT_NE(wizard, nullptr);
  HWND from = Shown(wizard, L"Edit").at(0);
  ASSERT_EQ(WindowText(from), L"%ПУТЬ%");
  SendMessageW(from, EM_SETSEL, 0, -1);
  constexpr int kAllBasesItem = 15;
  HWND picker = PickerOn(RowButtons(from).at(1), kAllBasesItem, L"Все зарегистрированные базы");
  ASSERT_NE(picker, nullptr);
  Shot(L"picker");
  ASSERT_TRUE(PressButton(picker, L"Вставить"));
  ASSERT_TRUE(WaitForWindowGone(picker));
  EXPECT_TRUE(WaitUntil([&] { return WindowText(from) == L"%ВСЕБАЗЫ%"; }))
      << Narrow(WindowText(from));
}

}  // namespace
}  // namespace vedaris::e2e
