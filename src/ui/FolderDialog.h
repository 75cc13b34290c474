#pragma once

// The folder choice dialog of the shell (SHBrowseForFolder), opening on a given folder.

#include <string>

namespace vedaris::ui {

class Form;

class FolderDialog {
 public:
  std::wstring title;  // the line of text above the folder tree
  // In: the folder the dialog opens on (ignored when it is not an existing folder);
  // out: the chosen folder, as the shell gives it (without a trailing "\" except for a drive).
  std::wstring folder;

  // Shows the dialog owned by `owner`. False when the user cancelled or chose something that is
  // not a folder of the file system (`folder` unchanged).
  bool Execute(Form* owner);
};

}  // namespace vedaris::ui
