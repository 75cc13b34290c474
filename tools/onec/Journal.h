#pragma once

#include <string_view>

#include "tools/onec/portable/OnecJournal.h"

namespace vedaris::onec {

// Appends one event to the journal: the file named by VEDARIS_ONEC_JOURNAL, else
// 1cv7.journal.txt beside the program. Each line is written in one append, so the lines of
// several processes do not mix. A journal that cannot be written is skipped silently: the
// stand-in must behave the same without it.
void Journal(std::wstring_view event, const JournalFields& fields = {});

}  // namespace vedaris::onec
