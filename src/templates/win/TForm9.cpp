#include "templates/win/TForm9.h"

#include "ui/Glyphs.h"
#include "ui/OkCancelPanel.h"

namespace vedaris {

// +--------------------------------+  client 292 x 216, tool window, Tahoma 8 pt,
// | [+] [-]                        |  centred on the owner
// +--------------------------------+
// | Описание            | Фильтр   |  List: columns 199 and 64, rows 17
// | Все файлы (*.*)     | *.*      |
// |                                |
// +--------------------------------+
// |             [  OK  ] [Отмена]  |  Panel1
// +--------------------------------+
namespace {

constexpr int kClientWidth = 292;
constexpr int kClientHeight = 216;
constexpr int kToolBarHeight = 26;
constexpr int kPanelHeight = 36;
}  // namespace

TForm9::TForm9(ui::Form* owner, std::wstring_view filter) : model_(filter) {
  Create(ui::FormSpec()
             .Caption(L"Настройка фильтров")
             .ClientSize(kClientWidth, kClientHeight)
             .Border(ui::BorderStyle::ToolWindow)
             .Font(L"Tahoma", ui::PointsToPixels(8))
             .Position(ui::FormPosition::OwnerCenter),
         owner);

  // The main window's "Добавить" and "Удалить" pictures.
  const int addImage = images_.Add(ui::MainGlyph(kImageAdd));
  const int deleteImage = images_.Add(ui::MainGlyph(kImageDelete));
  ToolBar1.Create(*this, {0, 0, kClientWidth, kToolBarHeight}, &images_);
  ToolBar1.SetAlign(ui::Align::Top);
  ToolBar1.AddButton(addImage, L"", [this] { ToolButton1Click(); });
  ToolBar1.AddButton(deleteImage, L"", [this] { ToolButton2Click(); });

  ui::CreateOkCancelPanel(*this, kClientWidth, kClientHeight, kPanelHeight, Panel1, Button1,
                          Button2);
  Button1.SetModalResult(ui::kModalOk);
  Button1.onClick = [this] { List.CommitEdit(); };

  List.Create(*this,
              {0, kToolBarHeight, kClientWidth, kClientHeight - kToolBarHeight - kPanelHeight});
  List.SetAlign(ui::Align::Client);
  List.SetColumnWidths({199, 64});
  List.SetRowHeight(17);
  List.SetFixedRows(1);
  // "%" would end the template that carries the filter.
  List.acceptChar = [](wchar_t c) { return c != L'%'; };
  List.onCellEdited = [this](int column, int row, const std::wstring& text) {
    ListCellEdited(column, row, text);
  };
  ShowModel();
  List.SetRow(1);
}

void TForm9::ShowModel() {
  List.SetEditing(false);
  List.SetRowCount(model_.RowCount());
  for (int row = 0; row < model_.RowCount(); ++row) {
    List.SetCell(FilterModel::kDescriptionColumn, row,
                 model_.Cell(row, FilterModel::kDescriptionColumn));
    List.SetCell(FilterModel::kMaskColumn, row, model_.Cell(row, FilterModel::kMaskColumn));
  }
  List.SetEditing(model_.Editing());
  List.Repaint();
}

void TForm9::ToolButton1Click() {
  List.CommitEdit();
  const int row = model_.Add();
  ShowModel();
  List.SetRow(row);
}

void TForm9::ToolButton2Click() {
  List.CommitEdit();
  if (!model_.Editing()) return;
  const int row = model_.Delete(List.Row());
  ShowModel();
  List.SetRow(row);
}

void TForm9::ListCellEdited(int column, int row, const std::wstring& text) {
  model_.SetCell(row, column, text);
  List.SetCell(column, row, model_.Cell(row, column));
}

std::wstring TForm9::GetFilter() {
  List.CommitEdit();
  return model_.GetFilter();
}

}  // namespace vedaris
