/*
 * Asks for one line of text in a modal form that lives only for the duration of the call.
 * InputForm builds its controls in the constructor, InputQuery runs it and reads the edit field,
 * and InputBox wraps that for callers who need just the resulting text.
 */
#include "ui/InputBox.h"

#include "ui/Button.h"
#include "ui/Edit.h"
#include "ui/Form.h"
#include "ui/Label.h"

namespace vedaris::ui {

namespace {

// +----------------------------------------+  client 300 x 92, the owner's font
// | Prompt                                 |
// | [Edit.................................] |
// |                     [  OK  ] [ Отмена ] |
// +----------------------------------------+
constexpr int kWidth = 300;
constexpr int kHeight = 92;
constexpr int kMargin = 8;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;

class InputForm : public Form {
 public:
  InputForm(Form* owner, std::wstring_view caption, std::wstring_view prompt,
            std::wstring_view value) {
    // Without an owner there is no font to inherit, so an 8-point one is used.
    FontSpec font = owner ? owner->FormFontSpec() : FontSpec{L"Tahoma", PointsToPixels(8)};
    Create({.caption = std::wstring(caption),
            .clientWidth = kWidth,
            .clientHeight = kHeight,
            .border = BorderStyle::Dialog,
            .font = font,
            .position = FormPosition::OwnerCenter},
           owner);
    Prompt.Create(*this, {kMargin, kMargin, kWidth - 2 * kMargin, 14}, prompt);
    Value.Create(*this, {kMargin, 26, kWidth - 2 * kMargin, 21}, value);
    // Placed from the right edge: OK spans 136 to 211 and the other button 217 to 292, leaving a
    // gap of 6 and the margin of 8.
    ButtonOk.Create(
        *this, {kWidth - kMargin - 2 * kButtonWidth - 6, 58, kButtonWidth, kButtonHeight}, L"OK");
    ButtonOk.SetModalResult(kModalOk);
    ButtonCancel.Create(*this, {kWidth - kMargin - kButtonWidth, 58, kButtonWidth, kButtonHeight},
                        L"Отмена");
    ButtonCancel.SetModalResult(kModalCancel);
    SetDefaultButton(&ButtonOk);
    SetCancelButton(&ButtonCancel);
    // The proposed answer is selected, so typing replaces it.
    onShow = [this] {
      // Done on show, because the form is not yet on screen while the constructor runs.
      Value.SetFocus();
      Value.SelectAll();
    };
  }

  Label Prompt;
  Edit Value;
  Button ButtonOk;
  Button ButtonCancel;
};

}  // namespace

bool InputQuery(Form* owner, std::wstring_view caption, std::wstring_view prompt,
                std::wstring& value) {
  InputForm form(owner, caption, prompt, value);
  // Every result but OK leaves the caller's string untouched.
  if (form.ShowModal() != kModalOk) return false;
  value = form.Value.Text();
  return true;
}

std::wstring InputBox(Form* owner, std::wstring_view caption, std::wstring_view prompt,
                      std::wstring_view proposed) {
  std::wstring value(proposed);
  // The result can be ignored: after a cancel the string still holds the proposed text.
  InputQuery(owner, caption, prompt, value);
  return value;
}

}  // namespace vedaris::ui
