#include "templates/TemplateCatalog.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "templates/Expander.h"

namespace vedaris {
namespace {

class SteppingClock : public Clock {
 public:
  LocalDateTime Now() override { return now; }
  LocalDateTime now{2024, 3, 5, 9, 7, 3};
};

class FakeSystem : public SystemValues {
 public:
  std::optional<std::wstring> Query(SystemValueKind kind) override {
    if (kind == SystemValueKind::TempFolder) return L"C:\\TEMP\\";
    if (kind == SystemValueKind::WindowsFolder) return L"C:\\WINDOWS";
    return std::nullopt;
  }
  std::wstring ExecutablePath() override { return L"C:\\Tools\\prog.exe"; }
  std::optional<std::wstring> OneCExecutable() override { return std::nullopt; }
};

// Counts dialogs: no description ever opens one.
class NoDialogs : public FileDialogs {
 public:
  std::optional<std::wstring> ChooseFolder(const std::wstring&, const std::wstring&) override {
    ++opened;
    return L"C:\\";
  }
  std::optional<std::wstring> ChooseFile(const std::wstring&, const std::wstring&,
                                         const std::wstring&) override {
    ++opened;
    return L"C:\\a";
  }
  int opened = 0;
};

class TemplateCatalogTest : public ::testing::Test {
 protected:
  TemplateCatalogTest() {
    services.clock = &clock;
    services.system = &system;
    services.dialogs = &dialogs;
  }
  std::wstring Describe(int item) {
    Expander expander(memory, services);
    return TemplateItemDescription(item, expander);
  }

  SteppingClock clock;
  FakeSystem system;
  NoDialogs dialogs;
  ExpanderServices services;
  TemplateMemory memory;
};

TEST_F(TemplateCatalogTest, ItemsInsertTheirTemplates) {
  const wchar_t* const expected[] = {L"%ПУТЬ%",   L"%БАЗА%",   L"%БАЗЫ%", L"%ИМЯ%",    L"%ДАТА%",
                                     L"%ВРЕМЯ%",  L"%ПУТЬ1С%", L"%TEMP%", L"%SYSTEM%", L"%WINDOWS%",
                                     L"%PFILES%", L"%USER%",   L"%COMP%", L"%CURRENT%",
                                     nullptr,     L"%ВСЕБАЗЫ%"};
  int editorRuns = 0;
  const FilterEditorRun editor = [&](const std::wstring&) {
    ++editorRuns;
    return std::optional<std::wstring>(L"x|*.x");
  };
  for (int item = 0; item < kTemplateItemCount; ++item) {
    if (item != kFileDialogItem) {
      EXPECT_EQ(TemplateForItem(item, editor), expected[item]);
    }
  }
  EXPECT_EQ(editorRuns, 0);
  EXPECT_EQ(TemplateForItem(-1, editor), L"");
  EXPECT_EQ(TemplateForItem(kTemplateItemCount, editor), L"");
  EXPECT_EQ(TemplateItemText(0), L"Диалог выбора пути");
  EXPECT_EQ(TemplateItemText(kFileDialogItem), L"Диалог выбора файла");
  EXPECT_EQ(TemplateItemText(kAllBasesItem), L"Все зарегистрированные базы");
  EXPECT_EQ(TemplateItemText(16), L"");
}

TEST_F(TemplateCatalogTest, FileItemCarriesTheFilterTheEditorConfirms) {
  std::wstring initial;
  const struct {
    std::optional<std::wstring> confirmed;  // nullopt: the editor was cancelled
    const wchar_t* result;
  } cases[] = {
      {L"Все файлы (*.*)|*.*", L"%ФАЙЛ|Все файлы (*.*)|*.*%"},
      {L"Text|*.txt|Все|*.*", L"%ФАЙЛ|Text|*.txt|Все|*.*%"},
      {L"", L"%ФАЙЛ%"},  // every row incomplete
      {std::nullopt, L"%ФАЙЛ%"},
  };
  for (const auto& c : cases) {
    const std::wstring text = TemplateForItem(kFileDialogItem, [&](const std::wstring& start) {
      initial = start;
      return c.confirmed;
    });
    EXPECT_EQ(text, c.result);
    EXPECT_EQ(initial, L"Все файлы (*.*)|*.*");
  }
}

TEST_F(TemplateCatalogTest, ExamplesAreComputedWhenTheItemIsSelected) {
  EXPECT_EQ(Describe(4), L"Возвращает текущую дату в формате ГГГГММДД\r\rПример:\r\r20240305");
  clock.now.second = 4;
  EXPECT_EQ(Describe(5), L"Возвращает текущее время в формате ЧЧММСС\r\rПример:\r\r090704");
  EXPECT_EQ(Describe(7),
            L"Возвращает путь до каталога временных файлов системы\r\rПример:\r\rC:\\TEMP\\");
  EXPECT_EQ(Describe(10),
            L"Возвращает путь до каталога Program Files\r\rПример:\r\rC:\\PROGRAM FILES");
  EXPECT_EQ(Describe(13),
            L"Возвращает каталог в котором запущена эта программа\r\rПример:\r\rC:\\Tools");
  // Nothing found: the text ends after the example's heading.
  EXPECT_EQ(Describe(6),
            L"Возвращает полный путь до исполняемого программы 1С прописанной в "
            L"реестре\r\rПример:\r\r");
  EXPECT_EQ(Describe(11),
            L"Возвращает имя пользователя под которым произведен вход в "
            L"систему\r\rПример:\r\r");
}

class FakeBases : public RegisteredBases {
 public:
  std::vector<RegisteredBase> Bases() override { return list; }
  std::vector<RegisteredBase> list;
};

// The last item comes after the fifteen of the dialogs and values; its example is the list of the
// bases registered now.
TEST_F(TemplateCatalogTest, AllBasesItemShowsTheRegisteredBasesAsItsExample) {
  const std::wstring text =
      L"Возвращает через запятую пути всех баз 1С из реестра, без диалога. С файлом "
      L"конфигурации — только базы этой конфигурации, например:\r\r"
      L"%ВСЕБАЗЫ|D:\\Обновления\\1cv7.md%\r\rПример:\r\r";
  EXPECT_EQ(Describe(kAllBasesItem), text);  // no base service: nothing registered
  FakeBases bases;
  bases.list = {{L"C:\\Base 1\\", L"Бухгалтерия"}, {L"D:\\B2\\", L"Зарплата"}};
  services.bases = &bases;
  EXPECT_EQ(Describe(kAllBasesItem), text + L"\"C:\\Base 1\\\",D:\\B2\\");
  // A list longer than the box shows its first whole bases.
  const std::wstring folder = L"D:\\" + std::wstring(40, L'б') + L"\\";
  bases.list = {{L"C:\\Base 1\\", L"1"}, {folder, L"2"}, {folder + L"2\\", L"3"}};
  EXPECT_EQ(Describe(kAllBasesItem), text + L"\"C:\\Base 1\\\"," + folder + L",…");
  bases.list = {{L"D:\\" + std::wstring(120, L'б') + L"\\", L"1"}};
  EXPECT_EQ(Describe(kAllBasesItem), text + L"D:\\" + std::wstring(97, L'б') + L"…");
  EXPECT_EQ(dialogs.opened, 0);
}

TEST_F(TemplateCatalogTest, DialogItemsAreDescribedWithoutOpeningADialog) {
  EXPECT_EQ(Describe(0),
            L"Выводится диалог выбора каталога. Если диалог уже выводился, то будет открыт "
            L"последний выбранный путь");
  EXPECT_EQ(Describe(14),
            L"Выводится диалог выбора файла. Можно указать маски файлов например:\r\r"
            L"%ФАЙЛ|Text|*.txt|Все|*.*%");
  for (int item = 0; item < kTemplateItemCount; ++item) EXPECT_NE(Describe(item), L"");
  EXPECT_EQ(Describe(3), L"Возвращает наименование базы 1С как она прописана в реестре");
  EXPECT_EQ(Describe(-1), L"");
  EXPECT_EQ(dialogs.opened, 0);
}

}  // namespace
}  // namespace vedaris
