#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "execution/ReportUpdate.h"
#include "ui/Button.h"
#include "ui/CheckList.h"
#include "ui/Form.h"
#include "ui/ImageList.h"
#include "ui/Label.h"
#include "ui/Panel.h"
#include "ui/ToolBar.h"

namespace vedaris {

// The report selection dialog of the report update: the reports of an update folder, ticked, for
// the user to choose from. The reading of the folder is the portable LoadReportList; the dialog
// shows its result and gives back the chosen file names.
//
//   TForm10 form(owner);
//   if (form.LoadReportList(folder).empty() && form.ShowModal() == ui::kModalOk)
//     Install(form.GetSelectedReports(), form.SelectedCount(), form.ReportVersion());
class TForm10 : public ui::Form {
 public:
  explicit TForm10(ui::Form* owner);

  // Fills the dialog from the update folder; the failure text, empty on success.
  std::wstring LoadReportList(std::wstring_view folder);
  // Fills the dialog from an update folder read before.
  void ShowReports(const ReportUpdate& update);

  // The ticked file names joined by ";", then ";service.exe"; empty when nothing is ticked. Sets
  // SelectedCount (service.exe included).
  std::wstring GetSelectedReports();
  int SelectedCount() const { return selectedCount_; }
  const std::wstring& UpdateFolder() const { return update_.updateFolder; }
  const std::wstring& ReportVersion() const { return update_.reportVersion; }
  const std::wstring& PeriodText() const { return update_.periodText; }

  // The tool buttons by their Tag: 1 ticks every report, 2 inverts, any other clears.
  void ToolButton1Click(int tag);
  // OK: closes with the OK result once at least one report is ticked.
  void Button1Click();

  static constexpr int kTickAllTag = 1;
  static constexpr int kClearAllTag = 0;
  static constexpr int kInvertTag = 2;

 private:
  void FitDescription();

  ReportUpdate update_;
  int selectedCount_ = 0;

  ui::ImageList images_;
  ui::ToolBar ToolBar1;
  ui::Label Label1;
  ui::Panel Panel1;
  ui::Button Button1;
  ui::Button Button2;
  ui::CheckList List;
};

}  // namespace vedaris
