#include "execution/win/TForm8.h"

#include <algorithm>

#include "platform/win/ProcessLauncher.h"
#include "ui/Application.h"
#include "ui/ProgressBar.h"

namespace vedaris {

// +-----------------------------------+  client 335 x 343, Tahoma 11 px, tool window, on top
// | List (tree of step lines)      [i]|  335 x 287, aligned to the top; [i] the status icon
// |                                   |
// |            [ Button1 ] [LogButton]|  128, 293, 75 x 25; "Журнал" 252, 293, 75 x 25
// | [PB painted] | panel 1 |          |  StatusBar1: panels of 100 and 50
// +-----------------------------------+

namespace {

constexpr int kClientWidth = 335;
constexpr int kClientHeight = 343;
constexpr int kListHeight = 287;
constexpr int kStatusIconFromRight = 35;  // the status icon's left edge, from the list's width
constexpr UINT kTimerIntervalMs = 100;
// Three page-down requests bring the newest line into view however long the log has grown.
constexpr int kScrollPages = 3;
constexpr const wchar_t* kLogButtonCaption = L"Журнал";

// The progress display lies inside panel 0, 2 pixels from its sides, 4 from the top and 2 from
// the bottom of the bar (device pixels of the bar's client area).
RECT ProgressArea(const ui::StatusBar& bar) {
  RECT client{};
  GetClientRect(bar.Handle(), &client);
  const RECT panel = bar.PanelRect(0);
  return RECT{ui::Scale(2), ui::Scale(4), panel.right - ui::Scale(2), client.bottom - ui::Scale(2)};
}

}  // namespace

TForm8::TForm8(ui::Form* owner, const ui::ImageList& images, const JobList& jobs,
               ActionRunner runAction)
    : TForm8(owner, images,
             [jobs, runAction = std::move(runAction)](RunModel& model, TForm8& window) {
               model.RunActions(jobs, [&](const ActionParams& action) {
                 if (runAction) runAction(action, window);
               });
             }) {}

TForm8::TForm8(ui::Form* owner, const ui::ImageList& images, Run run)
    : owner_(owner),
      images_(images),
      run_(std::move(run)),
      pump_(*this),
      model_(TheRunControl(), pump_) {
  // The steps' waits pump messages themselves: the keyboard (Esc, Tab) must work there as well.
  pump_.preTranslate = [](MSG& msg) { return ui::Application::PreTranslateMessage(msg); };
  // Centred over its owner by FormShow, which hides the owner right after; without one, in the
  // middle of the screen.
  Create(ui::FormSpec()
             .Caption(kRunCaption)
             .ClientSize(kClientWidth, kClientHeight)
             .Border(ui::BorderStyle::ToolWindow)
             .TopMost()
             // The main window is hidden during the run: this window keeps the program's task
             // bar button.
             .AppWindow()
             .Font(L"Tahoma", 11)
             .Position(owner ? ui::FormPosition::Designed : ui::FormPosition::ScreenCenter),
         owner);
  CreateComponents();
  model_.SetObserver(this);
  onShow = [this] { FormShow(); };
  onActivate = [this] { FormActivate(); };
  onCloseQuery = [this] { return FormCloseQuery(); };
  onClose = [this] { FormClose(); };
  FormCreate();
}

TForm8::~TForm8() {
  model_.SetObserver(nullptr);
  // The window may go without its close (a failure while it was shown): the owner must come back
  // all the same.
  if (ownerHidden_ && owner_->Exists()) owner_->SetVisible(true);
}

void TForm8::CreateComponents() {
  for (int depth = 0; depth < 3; ++depth) {
    const StepLineStyle style = StyleOfLine(depth);
    ui::FontSpec font;
    font.name = style.font;
    font.height = ui::PointsToPixels(style.points);
    font.bold = style.bold;
    lineFonts_[depth] = ui::MakeFont(font);
  }

  // Bottom children first: the list takes the top of what is left.
  StatusBar1.Create(*this);
  // The last panel runs to the bar's right end, so that a file name or a notice is not cut at
  // its nominal 50 pixels.
  StatusBar1.SetPanels({100, -1});
  StatusBar1.SetPanelOwnerDrawn(0, true);
  StatusBar1.onDrawPanel = [this](HDC, int panel, const RECT&) {
    if (panel == 0 && model_.ProgressVisible()) PaintProgress();
  };

  ui::TreeView::Options options;
  options.buttons = false;
  options.lines = false;
  options.editLabels = false;
  options.autoExpand = true;
  options.indent = 19;
  List.Create(*this, {0, 0, kClientWidth, kListHeight}, options);
  List.SetAlign(ui::Align::Top);
  List.SetImages(&images_);
  // The tree measures every item's text with its own font, and clips what a custom-drawn font
  // draws beyond that: it measures with the widest of the line fonts.
  List.SetFont(lineFonts_[0].Get());
  List.onItemLook = [this](ui::TreeView::Item, int depth, LPARAM) { return ListItemLook(depth); };
  List.onItemPainted = [this](const ui::TreeView::ItemPaint& paint) {
    ListAdvancedCustomDrawItem(paint);
  };
  List.onCollapsing = [this](ui::TreeView::Item) { return ListCollapsing(); };
  List.onEnter = [this] { ListEnter(); };

  Button1.Create(*this, {128, 293, 75, 25}, kCancelButtonCaption);
  Button1.onClick = [this] { Button1Click(); };
  SetCancelButton(&Button1);  // Esc
  // The run's log file, in Notepad; enabled once the file is open.
  LogButton.Create(*this, {kClientWidth - 8 - 75, 293, 75, 25}, kLogButtonCaption);
  LogButton.onClick = [this] { LogButtonClick(); };
  LogButton.SetEnabled(false);

  Timer1.Create(*this, kTimerIntervalMs);
  Timer1.onTimer = [this] { Timer1Timer(); };
  Realign();
}

void TForm8::FormCreate() {
  model_.Reset();
  List.Clear();
  items_.clear();
  lineOfItem_.clear();
  openLines_.clear();
  shownCaption_ = kRunCaption;
}

void TForm8::FormShow() {
  if (!owner_) return;
  CenterOver(*owner_);
  owner_->SetVisible(false);
  ownerHidden_ = true;
}

void TForm8::FormActivate() {
  if (model_.Control().State() != RunState::Idle || model_.RunInProgress()) return;
  Button1.SetFocus();
  try {
    if (run_) run_(model_, *this);
  } catch (...) {
    // An error no step caught: the run is aborted (also one before the run's loop began). The
    // log ends as after a fatal failure and the report of unhandled errors tells what failed.
    model_.Control().SetState(RunState::Aborted);
    model_.AddStepLine(0, kRunAbortedByErrorsLine, kImageAborted);
    ui::Application::HandleException();
  }
  if (model_.CloseWhenRunEnds() || closeAfterRun_) SetModalResult(ui::kModalCancel);
  // The quit goes on to the modal loop and the program's own loop, which end with it.
  if (quitTaken_) {
    quitTaken_ = false;
    PostQuitMessage(quitCode_);
  }
}

void TForm8::RunPump::ProcessPending() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      form_.quitTaken_ = true;
      form_.quitCode_ = static_cast<int>(msg.wParam);
      break;
    }
    if (preTranslate && preTranslate(msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  if (form_.QuitRequested()) form_.AbortForQuit();
}

void TForm8::RunPump::WaitForMessage() {
  if (!form_.QuitRequested()) WinMessagePump::WaitForMessage();
}

void TForm8::AbortForQuit() {
  if (quitAborted_) return;
  quitAborted_ = true;
  model_.BeginAbortQuestion();
  model_.AnswerAbortQuestion(true, true);
}

bool TForm8::FormCloseQuery() {
  if (questionOpen_) return false;
  if (!model_.BeginAbortQuestion()) return true;
  questionOpen_ = true;
  const bool yes = AskYesNo(kAbortQuestionText, kAbortQuestionCaption);
  questionOpen_ = false;
  const bool closeNow = model_.AnswerAbortQuestion(yes, true);
  if (!yes) Button1.SetFocus();
  return closeNow;
}

void TForm8::FormClose() {
  if (ownerHidden_ && owner_->Exists()) owner_->SetVisible(true);
  ownerHidden_ = false;
}

std::optional<LRESULT> TForm8::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  // The modal loop asks its close question only between messages, and the run holds it inside
  // the activation: a close during the run is asked about here, at once.
  if (msg == WM_CLOSE && model_.RunInProgress()) {
    // Allowed at once only when the run is already over but for the action's way to its next
    // pause point (a fatal failure): the window closes when the run has stopped.
    if (FormCloseQuery()) SetModalResult(ui::kModalCancel);
    return 0;
  }
  return Form::OnMessage(msg, wParam, lParam);
}

void TForm8::Button1Click() {
  if (questionOpen_) return;
  if (!model_.BeginAbortQuestion()) {
    SetModalResult(ui::kModalCancel);  // after the run, the button closes the window
    return;
  }
  questionOpen_ = true;
  const bool yes = AskYesNo(kAbortQuestionText, kAbortQuestionCaption);
  questionOpen_ = false;
  model_.AnswerAbortQuestion(yes, false);
  if (!yes) Button1.SetFocus();
}

void TForm8::SetLogFile(const std::wstring& path) {
  logFile_ = path;
  LogButton.SetEnabled(!logFile_.empty());
}

void TForm8::LogButtonClick() {
  if (logFile_.empty()) return;
  wchar_t system[MAX_PATH] = {};
  const UINT length = GetSystemDirectoryW(system, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return;
  // Notepad reads the file while the run appends to it; it is not waited for.
  StartProgram(std::wstring(system) + L"\\notepad.exe", L" \"" + logFile_ + L"\"", true, false);
}

void TForm8::Timer1Timer() {
  model_.TimerTick();
  std::wstring caption = model_.Caption();
  if (caption == shownCaption_) return;
  SetCaption(caption);
  shownCaption_ = std::move(caption);
}

bool TForm8::ListCollapsing() {
  return model_.MayCollapse();
}

void TForm8::ListEnter() {
  if (model_.KeepFocusOnButton()) Button1.SetFocus();
}

ui::TreeView::ItemLook TForm8::ListItemLook(int depth) const {
  const StepLineStyle style = StyleOfLine(depth);
  ui::TreeView::ItemLook look;
  look.font = lineFonts_[std::clamp(depth, 0, 2)].Get();
  look.textColor = RGB(style.red, style.green, style.blue);
  return look;
}

void TForm8::ListAdvancedCustomDrawItem(const ui::TreeView::ItemPaint& paint) {
  const auto found = lineOfItem_.find(paint.item);
  if (found == lineOfItem_.end()) return;
  const int icon = StatusIconOf(model_.Lines()[found->second]);
  if (icon < 0) return;
  const RECT text = List.ItemTextRect(paint.item);
  if (text.bottom <= text.top) return;
  // At the list's width less 35; kept inside the client area when a scroll bar narrows it.
  RECT client{};
  GetClientRect(List.Handle(), &client);
  const int x = std::min(ui::Scale(List.Bounds().width - kStatusIconFromRight),
                         static_cast<int>(client.right) - images_.Width());
  images_.Draw(paint.dc, icon, x, text.top);
}

void TForm8::PaintProgress() {
  StatusBar1.PaintNow([this](HDC dc) {
    const RECT area = ProgressArea(StatusBar1);
    if (model_.ProgressVisible())
      ui::PaintProgressBar(dc, area, model_.ProgressPosition(), 0, model_.ProgressMaximum());
    else
      FillRect(dc, &area, GetSysColorBrush(COLOR_BTNFACE));
  });
}

void TForm8::LineAdded(std::size_t index) {
  const std::vector<StepLine>& lines = model_.Lines();
  const StepLine& line = lines[index];
  List.BeginUpdate();
  const ui::TreeView::Item parent =
      line.parent == StepLine::kNoParent ? nullptr : items_[line.parent];
  const ui::TreeView::Item item = List.Add(parent, line.text, line.image, line.done ? 1 : 0);
  items_.resize(index + 1, nullptr);
  items_[index] = item;
  lineOfItem_[item] = index;
  // The node's data is its done flag.
  std::erase_if(openLines_, [&](std::size_t open) {
    if (!lines[open].done) return false;
    List.SetData(items_[open], 1);
    return true;
  });
  if (!line.done) openLines_.push_back(index);
  if (parent && lines[line.parent].expanded) List.Expand(parent);
  List.EndUpdate();
  List.ScrollPagesDown(kScrollPages);
}

void TForm8::StatusTextChanged() {
  StatusBar1.SetPanelText(1, model_.StatusText());
}

void TForm8::ProgressChanged() {
  PaintProgress();
}

void TForm8::StatusRedrawn() {
  StatusBar1.Invalidate();
  UpdateWindow(StatusBar1.Handle());
}

void TForm8::ButtonCaptionChanged() {
  Button1.SetText(model_.ButtonCaption());
}

}  // namespace vedaris
