#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vedaris::onec {

// A file name mask of the save dialog's list: "*" stands for any run of characters, "?" for one;
// letter case is ignored; "*.*" takes every file. A mask with a folder in it ("ExtForms\*.ert")
// applies to the relative path, a plain mask to files directly in the base folder.
bool MatchesMask(std::wstring_view relativePath, std::wstring_view mask);

// The files (relative paths, "\" between folders) that match at least one of the masks, in the
// order given, each once.
std::vector<std::wstring> SelectFiles(const std::vector<std::wstring>& relativePaths,
                                      const std::vector<std::wstring>& masks);

}  // namespace vedaris::onec
