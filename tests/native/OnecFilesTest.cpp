#include <gtest/gtest.h>

#include "tools/onec/portable/OnecFiles.h"

namespace vedaris::onec {
namespace {

TEST(OnecFiles, MasksMatchLikeTheSaveDialogsList) {
  const struct {
    const wchar_t* path;
    const wchar_t* mask;
    bool matches;
  } cases[] = {
      {L"SC172.DBF", L"*.dbf", true},
      {L"sc172.dbf", L"*.DBF", true},
      {L"1Cv7.MD", L"1cv7.md", true},
      {L"журнал.txt", L"ЖУРНАЛ.TXT", true},
      {L"SC172.DBF.bak", L"*.dbf", false},
      {L"SC172.CDX", L"*.dbf", false},
      {L"SC172.DBF", L"SC1?2.DBF", true},
      {L"SC12.DBF", L"SC1?2.DBF", false},
      {L"aXbXc", L"*X*c", true},
      {L"noext", L"*.*", true},
      {L"a.b", L" *.b ", true},
      {L"a.b", L"", false},
      // Plain masks take the base folder's own files; a folder in the mask reaches into it.
      {L"ExtForms\\r.ert", L"*.ert", false},
      {L"ExtForms\\r.ert", L"*.*", false},
      {L"ExtForms\\r.ert", L"extforms\\*.ERT", true},
      {L"ExtForms\\r.ert", L"ExtForms/*.ert", true},
      {L"r.ert", L"ExtForms\\*.ert", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MatchesMask(c.path, c.mask), c.matches) << c.path << " ~ " << c.mask;
  }
}

TEST(OnecFiles, SelectsEachFileOnceInTheGivenOrder) {
  const std::vector<std::wstring> files = {L"1cv7.md", L"SC1.DBF", L"SC1.CDX", L"notes.txt",
                                           L"users.usr"};
  EXPECT_EQ(SelectFiles(files, {L"*.dbf", L"*.cdx", L"*.txt", L"SC*"}),
            (std::vector<std::wstring>{L"SC1.DBF", L"SC1.CDX", L"notes.txt"}));
  EXPECT_TRUE(SelectFiles(files, {L"*.zip"}).empty());
  EXPECT_TRUE(SelectFiles(files, {}).empty());
}

}  // namespace
}  // namespace vedaris::onec
