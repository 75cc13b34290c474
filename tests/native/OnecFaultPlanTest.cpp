#include <gtest/gtest.h>

#include "tools/onec/portable/OnecFaultPlan.h"

namespace vedaris::onec {
namespace {

TEST(OnecFaultPlan, ReadsEveryKindOfFault) {
  const FaultPlan plan = ParseFaultPlan(
      L"\uFEFF# a slow save that ends in a complaint\r\n"
      L"delay.save = 1500\n"
      L"DELAY.Merge=20\n"
      L"delay.password=700\n"
      L"existing_archive_question=1\n"
      L"save_complaint=Недостаточно места на диске\\nКод 112\n"
      L"save_failure=Диск переполнен\n"
      L"merge_refusal=Конфигурации несовместимы\n"
      L"Open_File_Without_Edit=1\n"
      L"merge_without_buttons=1\n"
      L"restructure_without_accept=1\n"
      L"crash_at=Restructure\n"
      L"menu_without_command=3,2; 1,7\n"
      L"dialog_never_comes=save, open_file,merging\n"
      L"dialog_hangs=Merge\n"
      L"close_question=1\n");
  EXPECT_TRUE(plan.problems.empty());
  EXPECT_EQ(plan.DelayAt(L"save"), 1500);
  EXPECT_EQ(plan.DelayAt(L"merge"), 20);
  EXPECT_EQ(plan.DelayAt(L"password"), 700);
  EXPECT_EQ(plan.DelayAt(L"unload"), 0);
  EXPECT_EQ(plan.DelayAt(L"unload", 500), 500);
  EXPECT_EQ(plan.DelayAt(L"merge", 500), 20);
  EXPECT_TRUE(plan.existingArchiveQuestion);
  EXPECT_EQ(plan.saveComplaint, L"Недостаточно места на диске\nКод 112");
  EXPECT_EQ(plan.saveFailure, L"Диск переполнен");
  EXPECT_EQ(plan.mergeRefusal, L"Конфигурации несовместимы");
  EXPECT_TRUE(plan.openFileWithoutEdit);
  EXPECT_TRUE(plan.mergeWithoutButtons);
  EXPECT_TRUE(plan.restructureWithoutAccept);
  EXPECT_TRUE(plan.CrashesAt(L"restructure"));
  EXPECT_FALSE(plan.CrashesAt(L"save"));
  EXPECT_FALSE(plan.HasCommand(3, 2));
  EXPECT_FALSE(plan.HasCommand(1, 7));
  EXPECT_TRUE(plan.HasCommand(3, 4));
  EXPECT_TRUE(plan.Withholds(L"save"));
  EXPECT_TRUE(plan.Withholds(L"open_file"));
  EXPECT_TRUE(plan.Withholds(L"merging"));
  EXPECT_FALSE(plan.Withholds(L"merge"));
  EXPECT_TRUE(plan.Hangs(L"merge"));
  EXPECT_FALSE(plan.Hangs(L"save"));
  EXPECT_TRUE(plan.closeQuestion);
}

TEST(OnecFaultPlan, ReadsTheArchiveFaultsAndTheBaseTheyApplyTo) {
  const FaultPlan plan = ParseFaultPlan(
      L"archive_method=Deflate\narchive_not_written=1\narchive_truncated=1\n"
      L"archive_corrupted=data/SC1.DBF\narchive_left_out=ExtForms\\f.ert\n"
      L"archive_faults_base=Учёт\n");
  EXPECT_TRUE(plan.problems.empty());
  EXPECT_TRUE(plan.archiveDeflated);
  EXPECT_TRUE(plan.archiveNotWritten);
  EXPECT_TRUE(plan.archiveTruncated);
  EXPECT_TRUE(FaultPlan::SameEntry(L"data\\sc1.dbf", plan.archiveCorrupted));
  EXPECT_TRUE(FaultPlan::SameEntry(L"EXTFORMS/F.ERT", plan.archiveLeftOut));
  EXPECT_FALSE(FaultPlan::SameEntry(L"ExtForms\\f.erx", plan.archiveLeftOut));
  EXPECT_FALSE(FaultPlan::SameEntry(L"", L""));
  EXPECT_TRUE(plan.ArchiveFaultsFor(L"УЧЁТ"));
  EXPECT_FALSE(plan.ArchiveFaultsFor(L"Склад"));
  EXPECT_TRUE(ParseFaultPlan(L"archive_truncated=1").ArchiveFaultsFor(L"Склад"));
  EXPECT_FALSE(ParseFaultPlan(L"archive_method=stored").archiveDeflated);
  EXPECT_EQ(ParseFaultPlan(L"archive_method=zip").problems.size(), 1u);
}

TEST(OnecFaultPlan, AnEmptyPlanChangesNothing) {
  const FaultPlan plan = ParseFaultPlan(L"");
  EXPECT_FALSE(plan.existingArchiveQuestion);
  EXPECT_FALSE(plan.openFileWithoutEdit);
  EXPECT_FALSE(plan.mergeWithoutButtons);
  EXPECT_FALSE(plan.restructureWithoutAccept);
  EXPECT_TRUE(plan.crashAt.empty());
  EXPECT_FALSE(plan.CrashesAt(L""));
  EXPECT_TRUE(plan.HasCommand(0, 3));
  EXPECT_FALSE(plan.Withholds(L"question"));
  EXPECT_FALSE(plan.Hangs(L"save"));
  EXPECT_FALSE(plan.closeQuestion);
  EXPECT_FALSE(plan.archiveDeflated || plan.archiveNotWritten || plan.archiveTruncated);
  EXPECT_TRUE(plan.archiveCorrupted.empty() && plan.archiveLeftOut.empty());
}

TEST(OnecFaultPlan, LinesItCannotUnderstandAreKeptAsProblems) {
  const FaultPlan plan = ParseFaultPlan(
      L"delay.nowhere=5\ndelay.save=soon\ncrash_at=lunch\nmenu_without_command=3\n"
      L"dialog_never_comes=teapot\ndialog_hangs=kettle\nno equals sign\nunknown_key=1\n");
  EXPECT_EQ(plan.problems.size(), 8u);
  EXPECT_TRUE(plan.delays.empty());
  EXPECT_TRUE(plan.crashAt.empty());
  EXPECT_TRUE(plan.menuWithoutCommand.empty());
  EXPECT_TRUE(plan.dialogsThatNeverCome.empty());
  EXPECT_TRUE(plan.dialogsThatHang.empty());
}

}  // namespace
}  // namespace vedaris::onec
