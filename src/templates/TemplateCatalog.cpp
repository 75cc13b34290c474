#include "templates/TemplateCatalog.h"

#include <vector>

#include "core/CommaList.h"
#include "templates/Expander.h"
#include "templates/FilterModel.h"

namespace vedaris {

namespace {

struct TemplateItem {
  std::wstring_view text;
  std::wstring_view templateText;
  std::wstring_view description;
  bool hasExample;
};

constexpr TemplateItem kItems[kTemplateItemCount] = {
    {L"Диалог выбора пути", kPathTemplate,
     L"Выводится диалог выбора каталога. Если диалог уже выводился, то будет открыт последний "
     L"выбранный путь",
     false},
    {L"Диалог выбора базы", kBaseTemplate,
     L"Выводится диалог выбора базы 1С. Если диалог уже выводился, то по умолчанию будет выбрана "
     L"последняя выбранная база",
     false},
    {L"Диалог выбора нескольких баз", kBasesTemplate,
     L"Выводится диалог выбора нескольких баз 1С. При повторном вызове буду отмечены последние "
     L"выбранные базы",
     false},
    {L"Наименование базы", kNameTemplate,
     L"Возвращает наименование базы 1С как она прописана в реестре", false},
    {L"Текущая дата (ГГГГММДД)", kDateTemplate, L"Возвращает текущую дату в формате ГГГГММДД",
     true},
    {L"Текущее время (ЧЧММСС)", kTimeTemplate, L"Возвращает текущее время в формате ЧЧММСС", true},
    {L"Путь до 1Сv7.EXE в реестре", kOneCPathTemplate,
     L"Возвращает полный путь до исполняемого программы 1С прописанной в реестре", true},
    {L"Каталог временных файлов", kTempTemplate,
     L"Возвращает путь до каталога временных файлов системы", true},
    {L"Каталог системных файлов", kSystemTemplate,
     L"Возвращает путь до каталога системных файлов Windows", true},
    {L"Каталог Windows", kWindowsTemplate, L"Возвращает путь до каталога установленной системы",
     true},
    {L"Каталог Program Files", kProgramFilesTemplate, L"Возвращает путь до каталога Program Files",
     true},
    {L"Имя пользователя в системе", kUserTemplate,
     L"Возвращает имя пользователя под которым произведен вход в систему", true},
    {L"Имя компьютера", kComputerTemplate, L"Возвращает имя текущего компьютера", true},
    {L"Каталог программы", kCurrentTemplate, L"Возвращает каталог в котором запущена эта программа",
     true},
    {L"Диалог выбора файла", kFileTemplate,
     L"Выводится диалог выбора файла. Можно указать маски файлов например:\r\r"
     L"%ФАЙЛ|Text|*.txt|Все|*.*%",
     false},
    {L"Все зарегистрированные базы", kAllBasesTemplate,
     L"Возвращает через запятую пути всех баз 1С из реестра, без диалога. С файлом "
     L"конфигурации — только базы этой конфигурации, например:\r\r"
     L"%ВСЕБАЗЫ|D:\\Обновления\\1cv7.md%",
     true},
};

bool InList(int item) {
  return item >= 0 && item < kTemplateItemCount;
}

// The example of all bases is the list itself; the description's box holds about four lines of
// it, so a longer list shows its first whole bases and "…".
constexpr std::size_t kLongestListExample = 100;

std::wstring ShortList(const std::wstring& list) {
  if (list.size() <= kLongestListExample) return list;
  const std::vector<std::wstring> items = ReadCommaList(list);
  std::vector<std::wstring> shown;
  std::wstring text;
  for (const std::wstring& item : items) {
    shown.push_back(item);
    const std::wstring longer = WriteCommaList(shown);
    if (longer.size() > kLongestListExample) break;
    text = longer;
  }
  if (text.empty()) return list.substr(0, kLongestListExample) + L"…";
  return text + L",…";
}

}  // namespace

std::wstring TemplateItemText(int item) {
  return InList(item) ? std::wstring(kItems[item].text) : std::wstring();
}

std::wstring TemplateItemDescription(int item, Expander& expander) {
  if (!InList(item)) return {};
  const TemplateItem& entry = kItems[item];
  std::wstring description(entry.description);
  if (entry.hasExample) {
    // The program folder's example is the %CURRENT% value itself: the executable's folder
    // without a trailing "\".
    description += L"\r\rПример:\r\r";
    const std::wstring example = expander.ExpandTemplate(entry.templateText, false, L"");
    description += item == kAllBasesItem ? ShortList(example) : example;
  }
  return description;
}

std::wstring TemplateForItem(int item, const FilterEditorRun& editFilter) {
  if (!InList(item)) return {};
  if (item != kFileDialogItem) return std::wstring(kItems[item].templateText);
  std::optional<std::wstring> filter;
  if (editFilter) filter = editFilter(std::wstring(kAllFilesFilter));
  if (!filter || filter->empty()) return std::wstring(kFileTemplate);
  return L"%ФАЙЛ|" + *filter + L"%";
}

}  // namespace vedaris
