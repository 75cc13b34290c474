#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "tools/onec/portable/OnecFaultPlan.h"

namespace vedaris::onec {

// The fault plan named by VEDARIS_ONEC_FAULTS (empty when the variable is not set or the file
// cannot be read); read once, at the first call.
const FaultPlan& Faults();

// Ends the process at once when the plan asks for a crash at this step; journals it first.
void CrashIfPlanned(std::wstring_view step);

// Spends the plan's delay for the step serving window messages, so the stand-in stays responsive
// while it is "slow".
void DelayIfPlanned(std::wstring_view step);

// True (and journalled) when the plan keeps this dialog from coming.
bool Withheld(std::wstring_view dialog);

// When the plan hangs this dialog: posts it the message on which it stops answering any message
// for kHangMs (Dialog does so), as a Configurator busy inside a dialog would. Called once the
// dialog is made; the message arrives once it shows.
void HangIfPlanned(HWND dialog, std::wstring_view name);
inline constexpr UINT kHangMessage = WM_APP + 60;
inline constexpr DWORD kHangMs = 60000;

// Journals a fault of the plan done to an archive: "archive.fault" with the fault (not_written,
// truncated, corrupted, left_out), the archive and the entry or file it concerns.
void JournalArchiveFault(std::wstring_view fault, const std::wstring& archive,
                         const std::wstring& entry = {});
// Cuts the archive written to half its length (archive_truncated) and journals it.
void TruncateArchive(const std::wstring& archive);

// Serves window messages for about `ms` milliseconds (0: only what is pending). A WM_QUIT seen
// here is posted again for the loop that owns it.
void PumpFor(int ms);

}  // namespace vedaris::onec
