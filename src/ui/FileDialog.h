#pragma once

// The file choice dialog. One object serves several uses: each user sets its title, filter and
// default extension; the chosen file name stays for the next use, which opens in its folder.

#include <string>
#include <string_view>

namespace vedaris::ui {

class Form;

enum class FileDialogKind { Open, Save };

class FileDialog {
 public:
  std::wstring title;
  // Pairs of description and masks separated by "|": "Файлы настроек (*.ini)|*.ini|Все файлы
  // (*.*)|*.*".
  std::wstring filter;
  std::wstring defaultExt;  // without the dot
  std::wstring initialDir;  // used when fileName holds no folder
  std::wstring fileName;    // in: the proposed name; out: the chosen full path
  int filterIndex = 1;      // 1-based, kept between uses
  bool fileMustExist = false;
  bool overwritePrompt = false;

  // Shows the dialog owned by `owner`. False when the user cancelled (fileName unchanged).
  bool Execute(Form* owner, FileDialogKind kind = FileDialogKind::Open);

  // The filter in the form the dialog takes: items separated by NUL, ending with two NULs.
  static std::wstring DialogFilter(std::wstring_view filter);

 private:
  std::wstring usedFilter_;  // the filter filterIndex belongs to
};

}  // namespace vedaris::ui
