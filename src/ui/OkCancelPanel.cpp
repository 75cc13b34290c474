/*
 * Creates the bottom panel of a dialog, then its two buttons as children, and makes them the
 * form's default and cancel buttons.
 */
#include "ui/OkCancelPanel.h"

namespace vedaris::ui {

namespace {
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;
constexpr int kButtonTop = 6;
constexpr int kButtonStep = 83;  // a button and the gap after it
}  // namespace

void CreateOkCancelPanel(Form& form, int clientWidth, int clientHeight, int height, Panel& panel,
                         Button& ok, Button& cancel) {
  panel.Create(form, {0, clientHeight - height, clientWidth, height});
  panel.SetAlign(Align::Bottom);
  // For a client width of 300, OK spans 134 to 209 and cancel 217 to 292.
  ok.Create(panel, {clientWidth - 2 * kButtonStep, kButtonTop, kButtonWidth, kButtonHeight}, L"OK");
  cancel.Create(panel, {clientWidth - kButtonStep, kButtonTop, kButtonWidth, kButtonHeight},
                L"Отмена");
  cancel.SetModalResult(kModalCancel);
  form.SetDefaultButton(&ok);
  form.SetCancelButton(&cancel);
}

}  // namespace vedaris::ui
