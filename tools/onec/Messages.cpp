#include "Messages.h"

#include <commctrl.h>

#include <algorithm>

#include "Journal.h"

namespace vedaris::onec {
namespace {

constexpr WORD kIconId = 100;
constexpr WORD kTextId = 101;
constexpr WORD kProgressId = 102;

// Rough height of the text in dialog units: about 50 characters to a line of 200 units.
short TextHeight(const std::wstring& text) {
  int lines = 0;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find(L'\n', start);
    if (end == std::wstring::npos) end = text.size();
    lines += std::max<int>(1, static_cast<int>((end - start + 49) / 50));
    start = end + 1;
  }
  return static_cast<short>(std::max(20, lines * 9));
}

DialogTemplate MessageLayout(const std::wstring& title, const std::wstring& text,
                             const std::vector<MessageButton>& buttons) {
  const short textHeight = TextHeight(text);
  const short width = 250;
  const short buttonsTop = static_cast<short>(14 + textHeight);
  DialogTemplate layout(title, width, static_cast<short>(buttonsTop + 22));
  layout.Add(DialogTemplate::kStatic, L"", kIconId, SS_ICON, 8, 8, 21, 20);
  layout.Add(DialogTemplate::kStatic, text, kTextId, SS_LEFT | SS_NOPREFIX, 38, 8, 204, textHeight);
  const short buttonWidth = 50;
  const short gap = 6;
  const short total = static_cast<short>(buttons.size() * buttonWidth + (buttons.size() - 1) * gap);
  short x = static_cast<short>((width - total) / 2);
  bool first = true;
  for (const MessageButton& button : buttons) {
    layout.Add(DialogTemplate::kButton, button.text, button.id,
               WS_TABSTOP | (first ? BS_DEFPUSHBUTTON | WS_GROUP : BS_PUSHBUTTON), x, buttonsTop,
               buttonWidth, 14);
    x = static_cast<short>(x + buttonWidth + gap);
    first = false;
  }
  return layout;
}

class MessageDialog : public Dialog {
 public:
  MessageDialog(const std::wstring& title, const std::wstring& text, MessageIcon icon,
                const std::vector<MessageButton>& buttons)
      : Dialog(MessageLayout(title, text, buttons)), icon_(icon) {}

 protected:
  void OnInit() override {
    const wchar_t* icon = icon_ == MessageIcon::Question ? IDI_QUESTION
                          : icon_ == MessageIcon::Error  ? IDI_ERROR
                                                         : IDI_INFORMATION;
    SendDlgItemMessageW(hwnd_, kIconId, STM_SETICON,
                        reinterpret_cast<WPARAM>(LoadIconW(nullptr, icon)), 0);
    MessageBeep(MB_OK);
  }
  void OnCommand(WORD id, WORD, HWND) override {
    if (id >= IDOK && id <= IDCONTINUE) End(id);
  }

 private:
  MessageIcon icon_;
};

}  // namespace

int ShowMessage(HWND owner, const std::wstring& title, const std::wstring& text, MessageIcon icon,
                const std::vector<MessageButton>& buttons) {
  Journal(L"message", {{L"title", title}, {L"text", text}});
  MessageDialog dialog(title, text, icon, buttons);
  const int answer = static_cast<int>(dialog.RunModal(owner));
  Journal(L"answer", {{L"title", title}, {L"button", std::to_wstring(answer)}});
  return answer;
}

bool AskYesNo(HWND owner, const std::wstring& title, const std::wstring& text) {
  return ShowMessage(owner, title, text, MessageIcon::Question,
                     {{L"&Да", IDYES}, {L"&Нет", IDNO}}) == IDYES;
}

void Complain(HWND owner, const std::wstring& title, const std::wstring& text) {
  ShowMessage(owner, title, text, MessageIcon::Error, {{L"OK", IDOK}});
}

void Inform(HWND owner, const std::wstring& title, const std::wstring& text) {
  ShowMessage(owner, title, text, MessageIcon::Information, {{L"OK", IDOK}});
}

namespace {

DialogTemplate ProgressLayout(const std::wstring& title) {
  DialogTemplate layout(title, 220, 50);
  // One line: a long path loses its middle, never the file name at its end.
  layout.Add(DialogTemplate::kStatic, L"", kTextId,
             SS_LEFTNOWORDWRAP | SS_NOPREFIX | SS_PATHELLIPSIS, 8, 8, 204, 10);
  layout.Add(PROGRESS_CLASSW, L"", kProgressId, WS_BORDER, 8, 24, 204, 12);
  return layout;
}

}  // namespace

ProgressWindow::ProgressWindow(const std::wstring& title, const std::wstring& text)
    : Dialog(ProgressLayout(title)), text_(text) {}

void ProgressWindow::OnInit() {
  SetDlgItemTextW(hwnd_, kTextId, text_.c_str());
  SendDlgItemMessageW(hwnd_, kProgressId, PBM_SETRANGE32, 0, 100);
}

void ProgressWindow::SetPercent(int percent) {
  if (hwnd_) SendDlgItemMessageW(hwnd_, kProgressId, PBM_SETPOS, static_cast<WPARAM>(percent), 0);
}

}  // namespace vedaris::onec
