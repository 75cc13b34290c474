#pragma once

#include "platform/AppendFiles.h"

namespace vedaris {

// Files of the Windows file system opened with FILE_APPEND_DATA alone, so every WriteFile lands at
// the file's end even when another run appends to the same file; each Append is flushed with
// FlushFileBuffers before it returns. Others may read (and append) while the file is open, so the
// log of a run in progress opens in Notepad.
class WinAppendFiles : public AppendFiles {
 public:
  OpenedAppendFile Open(const std::wstring& path, bool mustBeNew) override;
};

// The program's appendable files.
WinAppendFiles& SystemAppendFiles();

}  // namespace vedaris
