#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "Dialog.h"

namespace vedaris::onec {

// The Configurator's message windows. Each is a dialog of class "#32770" whose first "Static"
// child is the icon and whose second holds the message, with its buttons below: "&Да" (6) and
// "&Нет" (7) for a question, "OK" (1) for a complaint or a closing message. Like the system's
// message boxes, a window ends on a command with any of the standard button identifiers, so a
// "Yes" command also closes a window that shows only "OK".

enum class MessageIcon { Question, Error, Information };

struct MessageButton {
  std::wstring text;
  WORD id;
};

// Shows the window modally and returns the identifier that ended it.
int ShowMessage(HWND owner, const std::wstring& title, const std::wstring& text, MessageIcon icon,
                const std::vector<MessageButton>& buttons);

// A question with "&Да" and "&Нет"; true for Yes.
bool AskYesNo(HWND owner, const std::wstring& title, const std::wstring& text);

// A message with "OK" only (an error icon for a complaint, the information icon otherwise).
void Complain(HWND owner, const std::wstring& title, const std::wstring& text);
void Inform(HWND owner, const std::wstring& title, const std::wstring& text);

// A modeless window that shows that a long operation is running, with a progress bar.
class ProgressWindow : public Dialog {
 public:
  ProgressWindow(const std::wstring& title, const std::wstring& text);
  void SetPercent(int percent);

 protected:
  void OnInit() override;
  void OnCommand(WORD, WORD, HWND) override {}

 private:
  std::wstring text_;
};

}  // namespace vedaris::onec
