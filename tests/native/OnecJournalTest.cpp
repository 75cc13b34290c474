#include <gtest/gtest.h>

#include "tools/onec/portable/OnecJournal.h"

namespace vedaris::onec {
namespace {

// 2026-12-22 06:15:27.123 UTC as a FILETIME.
constexpr std::uint64_t kSomeMoment = 134423937271230000ull;

TEST(OnecJournal, TimestampsAreUtcWithMilliseconds) {
  const struct {
    std::uint64_t fileTime;
    const wchar_t* text;
  } cases[] = {
      {0, L"1601-01-01 00:00:00.000"},
      {116444736000000000ull, L"1970-01-01 00:00:00.000"},
      {kSomeMoment, L"2026-12-22 06:15:27.123"},
      {kSomeMoment + 9999, L"2026-12-22 06:15:27.123"},  // below a millisecond
      {133536384000000000ull, L"2024-02-29 00:00:00.000"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatTimestamp(c.fileTime), c.text);
}

TEST(OnecJournal, LinesReadBackWithTheirFields) {
  const JournalFields fields = {{L"mode", L"CONFIG"},
                                {L"base", L"C:\\Базы\\Учёт 2024\\"},
                                {L"user", L""},
                                {L"text", L"say \"да\"=yes\nsecond line"},
                                {L"password", L"set"}};
  const std::string line = FormatJournalLine(kSomeMoment, 4321, L"start", fields);
  EXPECT_EQ(line.back(), '\n');
  EXPECT_EQ(line.find('\n'), line.size() - 1) << "one event is one line";

  JournalLine parsed;
  ASSERT_TRUE(ParseJournalLine(line, parsed));
  EXPECT_EQ(parsed.time, L"2026-12-22 06:15:27.123");
  EXPECT_EQ(parsed.pid, 4321u);
  EXPECT_EQ(parsed.event, L"start");
  EXPECT_EQ(parsed.Field(L"base"), L"C:\\Базы\\Учёт 2024\\");
  EXPECT_TRUE(parsed.HasField(L"user"));
  EXPECT_EQ(parsed.Field(L"user"), L"");
  EXPECT_EQ(parsed.Field(L"text"), L"say \"да\"=yes second line");
  EXPECT_FALSE(parsed.HasField(L"missing"));
}

TEST(OnecJournal, AJournalFileSkipsLinesOfOtherForms) {
  const std::string file = FormatJournalLine(kSomeMoment, 1, L"start", {}) + "garbage\n\n" +
                           FormatJournalLine(kSomeMoment, 2, L"close", {{L"pending", L"none"}});
  const std::vector<JournalLine> lines = ParseJournal(file);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].event, L"start");
  EXPECT_EQ(lines[1].pid, 2u);
  EXPECT_EQ(lines[1].Field(L"pending"), L"none");
}

}  // namespace
}  // namespace vedaris::onec
