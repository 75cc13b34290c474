#pragma once

// Moving an action between its ActionParams and the wizard's controls, and the main window's two
// commands that edit an action through the wizard ("Добавить", "Изменить").
//
// The main window shows the wizard through a callback, so the commands' rules are tested without
// a window (and without the system's data protection):
//
//   auto show = [&](WizardModel& wizard) { TForm4 form(owner, wizard); return form.ShowModal(); };
//   if (auto added = ActionInsertExecute(show, protection)) { append *added unticked; ... }
//
//   EditOutcome outcome = ActionChangeExecute(entry.name, entry.params, show, protection);
//   if (outcome.error) show outcome.error (error icon), nothing changed;
//   else if (outcome.markChanged) { refresh the entry's text; MarkChanged(); }

#include <functional>
#include <optional>
#include <string>

#include "core/ActionParams.h"
#include "editor/WizardModel.h"
#include "platform/Passwords.h"

namespace vedaris {

class DataProtection;

// Empties `params`, then writes the lines of the wizard's current state: ТипДействия first, then
// the keys of the chosen type (and, for 1C:Enterprise, of the mode and the backup and update
// choices) in their fixed order. Values are the controls' texts as they stand; flags are the
// lines "Key=1" and "Key=0"; mask lists are one comma list.
void WizardToParams(const WizardControls& wizard, ActionParams& params);

// A failure of ParamsToWizard: the action cannot be opened in the wizard.
struct ParamsError {
  std::wstring message;
  bool operator==(const ParamsError&) const = default;
};

// Fills the wizard's controls from `params`. A missing key reads as empty text and is put into
// its field as such; a flag is set only by its exact value "1" (or "2"). Every number the wizard
// chooses an item by (ТипДействия; for 1C:Enterprise Режим; for a merge ПриоритетКонфигурации and
// МетодОбъединения) must be a whole number: otherwise the error comes back and `wizard` is left
// as it was. A whole number outside the control's items keeps the control's initial choice.
// `params` holds the passwords opened; `sealed` marks those that did not open (Edit2Sealed,
// Edit5Sealed), for the fields that show them.
std::optional<ParamsError> ParamsToWizard(const ActionParams& params, WizardControls& wizard,
                                          SealedPasswords sealed = {});

// Shows the wizard modally; true when it closed with OK.
using ShowWizard = std::function<bool(WizardModel&)>;

struct NewAction {
  std::wstring name;  // the display name (Edit9)
  ActionParams params;
};

// "Добавить": a new wizard; on OK the new action to append at the end of the list, unticked and
// not selected, its passwords protected (platform/Passwords.h), after which the main window calls
// MarkChanged. Nothing on Cancel. Throws Error when the protection is refused.
std::optional<NewAction> ActionInsertExecute(const ShowWizard& show, DataProtection& protection);

// The caption of the box that shows ParamsError.
inline constexpr const wchar_t* kChangeErrorCaption = L"Изменение действия";

struct EditOutcome {
  bool markChanged = false;          // OK: the entry was rewritten; call MarkChanged
  std::optional<ParamsError> error;  // show it; the wizard was not shown and nothing changed
};

// "Изменить" for the selected entry, whose `params` hold its passwords as the list keeps them
// (protected, or plain from an older file): a wizard captioned with the entry's name, filled from
// its parameters with the passwords opened. On OK `name` and `params` are rewritten from the
// wizard (the entry keeps its place and its check mark), the passwords typed protected; a stored
// password that does not open here is written back exactly as stored unless the user changed its
// field. On Cancel or an error they stay exactly as they were; Error is thrown, with both
// unchanged, when the protection is refused.
EditOutcome ActionChangeExecute(std::wstring& name, ActionParams& params, const ShowWizard& show,
                                DataProtection& protection);

}  // namespace vedaris
