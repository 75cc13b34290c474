#include "execution/win/TForm10.h"

#include <algorithm>

#include "execution/win/ReportFiles.h"
#include "ui/Glyphs.h"
#include "ui/OkCancelPanel.h"

namespace vedaris {

// +------------------------------+  client 283 x 396, tool window, Tahoma 11 px,
// | [v] [ ] [~]                  |  centred on the owner
// | Label1: the update's         |  word-wrapped, as high as its text
// | description                  |
// +------------------------------+
// | [x] Report                   |  List: the reports, ticked
// | [x] Report                   |
// +------------------------------+
// |           [  OK  ] [Отмена]  |  Panel1
// +------------------------------+
namespace {

constexpr int kClientWidth = 283;
constexpr int kClientHeight = 396;
constexpr int kToolBarHeight = 26;
constexpr int kPanelHeight = 36;
constexpr int kLabelMargin = 4;

}  // namespace

TForm10::TForm10(ui::Form* owner) {
  Create(ui::FormSpec()
             .Caption(report_text::kDialogCaption)
             .ClientSize(kClientWidth, kClientHeight)
             .Border(ui::BorderStyle::ToolWindow)
             .Font(L"Tahoma", 11)
             .Position(ui::FormPosition::OwnerCenter),
         owner);

  // The main window's pictures for ticking all, clearing all and inverting.
  const int tickAll = images_.Add(ui::MainGlyph(kImageSelectAll));
  const int clearAll = images_.Add(ui::MainGlyph(kImageDeselectAll));
  const int invert = images_.Add(ui::MainGlyph(kImageInvert));
  ToolBar1.Create(*this, {0, 0, kClientWidth, kToolBarHeight}, &images_);
  ToolBar1.SetAlign(ui::Align::Top);
  ToolBar1.AddButton(tickAll, L"Выбрать все", [this] { ToolButton1Click(kTickAllTag); });
  ToolBar1.AddButton(clearAll, L"Отменить выделение", [this] { ToolButton1Click(kClearAllTag); });
  ToolBar1.AddButton(invert, L"Инвертировать выделение", [this] { ToolButton1Click(kInvertTag); });

  Label1.Create(*this, {0, kToolBarHeight, kClientWidth, 0}, L"");
  Label1.SetAlign(ui::Align::Top);

  ui::CreateOkCancelPanel(*this, kClientWidth, kClientHeight, kPanelHeight, Panel1, Button1,
                          Button2);
  Button1.onClick = [this] { Button1Click(); };

  List.Create(*this,
              {0, kToolBarHeight, kClientWidth, kClientHeight - kToolBarHeight - kPanelHeight});
  List.SetAlign(ui::Align::Client);
}

std::wstring TForm10::LoadReportList(std::wstring_view folder) {
  WinReportFiles files;
  ReportUpdate update;
  std::wstring failure = vedaris::LoadReportList(files, folder, update);
  // After a failure the dialog keeps what it showed before, since the partly read update is
  // dropped.
  if (failure.empty()) ShowReports(update);
  return failure;
}

void TForm10::ShowReports(const ReportUpdate& update) {
  update_ = update;
  Label1.SetText(update_.description);
  FitDescription();
  List.Clear();
  for (std::size_t i = 0; i < update_.reports.size(); ++i) {
    List.Add(update_.reports[i].description, i, true);
  }
  if (List.Count() > 0) List.SetSelected(0);
}

void TForm10::FitDescription() {
  // The label grows with its wrapped text, as high as the lines need and no more.
  RECT area{0, 0, ui::Scale(kClientWidth), 0};
  const std::wstring text = Label1.Text();
  if (HDC dc = GetDC(Label1.Handle())) {
    // DrawTextW measures with the font selected in the device context, so the form's font goes in
    // first; the old one is put back before the context is released.
    HGDIOBJ old = SelectObject(dc, FormFont());
    // DT_CALCRECT draws nothing and only extends the rectangle's bottom to fit the wrapped lines.
    // DT_NOPREFIX keeps an ampersand as an ordinary character.
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &area,
              DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    SelectObject(dc, old);
    ReleaseDC(Label1.Handle(), dc);
  }
  // The measurement is in device pixels and the layout in unscaled units. A text 42 units high
  // gives 42 + 8 = 50; one of 250 would give 258 and is cut to half the client height, 198, so the
  // list keeps room.
  const int height = text.empty() ? 0 : ui::Unscale(area.bottom) + 2 * kLabelMargin;
  const int maxHeight = kClientHeight / 2;
  Label1.SetBounds({0, kToolBarHeight, kClientWidth, std::min(height, maxHeight)});
  // The list fills what the label leaves, so it has to be laid out again after each change of
  // height.
  Realign();
}

std::wstring TForm10::GetSelectedReports() {
  std::vector<bool> ticked(update_.reports.size(), false);
  for (int i = 0; i < List.Count(); ++i) {
    const std::uintptr_t report = List.Data(i);
    // Ticks are stored by report index, not by line position, and an index outside the current
    // update is ignored. A report without a line stays unticked.
    if (report < ticked.size()) ticked[report] = List.Checked(i);
  }
  ReportSelection selection = vedaris::GetSelectedReports(update_.reports, ticked);
  selectedCount_ = selection.count;
  return selection.files;
}

void TForm10::ToolButton1Click(int tag) {
  for (int i = 0; i < List.Count(); ++i) {
    // Each line is inverted from its own state, so a mixed selection swaps: ticked, clear, ticked
    // becomes clear, ticked, clear.
    const bool checked = tag == kTickAllTag ? true : tag == kInvertTag ? !List.Checked(i) : false;
    List.SetChecked(i, checked);
  }
}

void TForm10::Button1Click() {
  // With nothing ticked, only the message appears; no modal result is set, so the dialog stays
  // open for another choice.
  if (GetSelectedReports().empty()) {
    return ShowInformation(report_text::kNothingTicked, report_text::kNothingTickedCaption);
  }
  SetModalResult(ui::kModalOk);
}

}  // namespace vedaris
