#pragma once

#include <string>
#include <string_view>

#include "templates/FilterModel.h"
#include "ui/Button.h"
#include "ui/Form.h"
#include "ui/GridEditor.h"
#include "ui/ImageList.h"
#include "ui/Panel.h"
#include "ui/ToolBar.h"

namespace vedaris {

// The filter editor: the filter list of a file template as a table of descriptions and masks.
// The rules live in FilterModel; the window shows it and hands it the user's edits.
class TForm9 : public ui::Form {
 public:
  // CreateWithFilter.
  TForm9(ui::Form* owner, std::wstring_view filter);

  // The complete rows joined into a filter text (an open cell edit is kept first).
  std::wstring GetFilter();
  const FilterModel& Model() const { return model_; }

 private:
  void ToolButton1Click();
  void ToolButton2Click();
  void ListCellEdited(int column, int row, const std::wstring& text);
  void ShowModel();

  FilterModel model_;
  ui::ImageList images_;
  ui::ToolBar ToolBar1;
  ui::Panel Panel1;
  ui::Button Button1;
  ui::Button Button2;
  ui::EditableGrid List;
};

}  // namespace vedaris
