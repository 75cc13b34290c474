#pragma once

// The bottom panel of a small dialog with "OK" and "Отмена" at its right:
//
//   +------------------------------------------+
//   |                   [  OK  ] [Отмена]      |  panel: the form's client width, `height` high
//   +------------------------------------------+
//
// Enter presses OK and Esc "Отмена", which ends the form with kModalCancel. What OK does (a modal
// result, a handler) is the form's own.

#include "ui/Button.h"
#include "ui/Form.h"
#include "ui/Panel.h"

namespace vedaris::ui {

void CreateOkCancelPanel(Form& form, int clientWidth, int clientHeight, int height, Panel& panel,
                         Button& ok, Button& cancel);

}  // namespace vedaris::ui
