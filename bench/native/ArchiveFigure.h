#pragma once

#include "bench/Figures.h"

namespace vedaris::bench {

// V1 and V1.memory: the archive check on a 1 GB deflated archive of base files (written once into
// the working folder) against Info-ZIP's `unzip -t` on the same file, and the check's peak heap on
// it against a 16 MB archive of the same layout. Native only: the reference is a Linux program.
void FigureArchiveCheck(Env& env);

}  // namespace vedaris::bench
