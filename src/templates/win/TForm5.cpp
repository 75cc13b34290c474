#include "templates/win/TForm5.h"

#include "templates/Expander.h"
#include "templates/TemplateCatalog.h"
#include "templates/win/TForm9.h"

namespace vedaris {

// +--------------------------------------------------------------+  client 456 x 236,
// | ListBox1            | +- [ Описание ] ---------------------+ |  tool window, Tahoma 8 pt,
// |                     | | Label1 (navy, wrapped)             | |  centred on the owner
// |                     | |                                    | |
// |                     | +------------------------------------+ |
// |                     |              [Вставить]   [Отмена]     |
// +--------------------------------------------------------------+
namespace {

constexpr int kClientWidth = 456;
constexpr int kClientHeight = 236;
constexpr COLORREF kNavy = RGB(0, 0, 128);

}  // namespace

TForm5::TForm5(ui::Form* owner, Expander& expander) : expander_(expander) {
  Create(ui::FormSpec()
             .Caption(L"Шаблоны")
             .ClientSize(kClientWidth, kClientHeight)
             .Border(ui::BorderStyle::ToolWindow)
             .Font(L"Tahoma", ui::PointsToPixels(8))
             .Position(ui::FormPosition::OwnerCenter),
         owner);
  ListBox1.Create(*this, {8, 8, 185, 220});
  for (int item = 0; item < kTemplateItemCount; ++item) ListBox1.Add(TemplateItemText(item));
  ListBox1.onClick = [this] { ListBox1Click(); };
  ListBox1.onDblClick = [this] { ListBox1DblClick(); };

  GroupBox1.Create(*this, {201, 4, 247, 191}, L"[ Описание ]");
  Label1.Create(GroupBox1, {10, 20, 227, 161}, L"");
  Label1.SetColor(kNavy);

  Button1.Create(*this, {292, 203, 75, 25}, L"Вставить");
  Button1.SetModalResult(ui::kModalOk);
  Button2.Create(*this, {373, 203, 75, 25}, L"Отмена");
  Button2.SetModalResult(ui::kModalCancel);
  SetDefaultButton(&Button1);
  SetCancelButton(&Button2);

  FormCreate();
}

void TForm5::FormCreate() {
  ListBox1.SetSelected(0);
  ListBox1Click();
}

void TForm5::ListBox1Click() {
  // The static control breaks lines at CR LF; the descriptions break at a single CR.
  std::wstring text;
  for (wchar_t c : TemplateItemDescription(ListBox1.Selected(), expander_)) {
    text.push_back(c);
    if (c == L'\r') text.push_back(L'\n');
  }
  Label1.SetText(text);
}

void TForm5::ListBox1DblClick() {
  if (ListBox1.Selected() >= 0) SetModalResult(ui::kModalOk);
}

std::wstring TForm5::TemplateForItem(int item) {
  return vedaris::TemplateForItem(item, [this](const std::wstring& initial) {
    TForm9 editor(Owner(), initial);
    std::optional<std::wstring> filter;
    if (editor.ShowModal() == ui::kModalOk) filter = editor.GetFilter();
    return filter;
  });
}

std::optional<std::wstring> PickTemplate(ui::Form* owner) {
  Expander expander(ExpanderMemory(), InstalledExpanderServices());
  TForm5 picker(owner, expander);
  if (picker.ShowModal() != ui::kModalOk) return std::nullopt;
  return picker.TemplateForItem(picker.SelectedItem());
}

}  // namespace vedaris
