#include "app/ActionListModel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vedaris {
namespace {

ActionParams Params(std::vector<std::wstring> lines) {
  return ActionParams(std::move(lines));
}

// Five actions named A..E, each with a distinct parameter line.
ActionListModel FiveActions() {
  ActionListModel model;
  for (const wchar_t* name : {L"A", L"B", L"C", L"D", L"E"})
    model.Append(name, Params({L"ТипДействия=1", std::wstring(L"Имя=") + name}));
  return model;
}

std::wstring Names(const ActionListModel& model) {
  std::wstring names;
  for (const Action& action : model.Actions()) names += action.name + (action.checked ? L"+" : L"");
  return names;
}

TEST(ActionImageIndex, ByKindAndMode) {
  struct Case {
    std::vector<std::wstring> lines;
    int image;
  };
  const std::vector<Case> cases = {
      {{L"ТипДействия=0", L"Режим=0"}, 16},
      {{L"ТипДействия=0", L"Режим=1"}, 17},
      {{L"типдействия=0", L"РЕЖИМ=2"}, 18},  // keys without letter case
      {{L"ТипДействия=1"}, 19},
      {{L"ТипДействия=2"}, 20},
      {{L"ТипДействия=3"}, 21},
      {{}, -1},                     // no kind: no icon
      {{L"ТипДействия=один"}, -1},  // not a number
      {{L"ТипДействия=0"}, -1},     // user mode without a mode
      {{L"ТипДействия=0", L"Режим=x"}, -1},
      {{L"ТипДействия=12"}, -1},   // 30 is past the last image
      {{L"ТипДействия=-19"}, -1},  // below the first
      {{L"ТипДействия=11"}, 29},   // the last image is still drawn
  };
  for (std::size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(ActionImageIndex(Params(cases[i].lines)), cases[i].image) << "case " << i;
}

TEST(ActionListModel, EnabledStatesFollowTheSelection) {
  struct Case {
    int count;
    int selected;
    SelectionStates states;
  };
  const std::vector<Case> cases = {
      {3, -1, {false, false, false, false, false}},  // at start nothing is selected
      {3, 0, {true, true, true, false, true}},       // first: only down
      {3, 1, {true, true, true, true, true}},
      {3, 2, {true, true, true, true, false}},      // last: only up
      {1, 0, {true, true, true, false, false}},     // single: neither move
      {0, 0, {false, false, false, false, false}},  // nothing to select in an empty list
  };
  for (const Case& c : cases) {
    ActionListModel model;
    for (int i = 0; i < c.count; ++i) model.Append(L"x", {});
    model.Select(c.selected);
    EXPECT_EQ(model.States(), c.states) << c.count << " actions, selected " << c.selected;
  }
}

TEST(ActionListModel, MovesCarryTickAndParametersAndKeepTheSelection) {
  ActionListModel model = FiveActions();
  model.SetChecked(1, true);
  model.Select(1);
  ASSERT_TRUE(model.MoveUp());
  EXPECT_EQ(Names(model), L"B+ACDE");
  EXPECT_EQ(model.Selected(), 0);
  EXPECT_EQ(model.At(0).params.Value(L"Имя"), L"B");
  EXPECT_FALSE(model.MoveUp());  // already first
  EXPECT_EQ(Names(model), L"B+ACDE");

  model.Select(3);
  ASSERT_TRUE(model.MoveDown());
  EXPECT_EQ(Names(model), L"B+ACED");
  EXPECT_EQ(model.Selected(), 4);
  EXPECT_FALSE(model.MoveDown());  // already last
  EXPECT_EQ(model.States(), (SelectionStates{true, true, true, true, false}));

  model.Select(-1);
  EXPECT_FALSE(model.MoveUp());
  EXPECT_FALSE(model.MoveDown());
  EXPECT_EQ(Names(model), L"B+ACED");
}

TEST(ActionListModel, SelectAllThenInvertLeavesNothingToRun) {
  ActionListModel model = FiveActions();
  model.SetAllChecked(true);
  EXPECT_EQ(Names(model), L"A+B+C+D+E+");
  model.InvertChecks();
  EXPECT_EQ(Names(model), L"ABCDE");
  EXPECT_FALSE(HasJobs(model.CheckedJobs()));
  model.SetChecked(2, true);
  model.InvertChecks();
  EXPECT_EQ(Names(model), L"A+B+CD+E+");
  model.SetAllChecked(false);
  EXPECT_EQ(model.CheckedCount(), 0);
}

TEST(ActionListModel, DeleteRemovesTheSelectedActionAndClearsTheSelection) {
  ActionListModel model = FiveActions();
  EXPECT_FALSE(model.DeleteSelected());
  model.Select(2);
  ASSERT_TRUE(model.DeleteSelected());
  EXPECT_EQ(Names(model), L"ABDE");
  EXPECT_EQ(model.Selected(), -1);

  ActionListModel single;
  single.Append(L"Только", {});
  single.Select(0);
  ASSERT_TRUE(single.DeleteSelected());
  EXPECT_TRUE(single.Empty());
  EXPECT_EQ(single.States(), SelectionStates{});
}

TEST(ActionListModel, LoadedAndAddedActionsStartUnticked) {
  ActionListModel model;
  model.Replace({Action{L"Загружено", {}, true}});
  EXPECT_EQ(Names(model), L"Загружено");
  model.Select(0);
  model.Append(L"Новое", {});
  EXPECT_EQ(Names(model), L"ЗагруженоНовое");
  EXPECT_EQ(model.Selected(), 0);  // adding leaves the selection as it was
  model.Clear();
  EXPECT_EQ(model.Selected(), -1);
}

TEST(ActionListModel, JobListsReferToTheActionsOwnParameters) {
  ActionListModel model = FiveActions();
  EXPECT_FALSE(HasJobs(model.SelectedJob()));  // nothing selected

  model.Select(3);
  JobList one = model.SelectedJob();
  EXPECT_FALSE(one.IsList());
  EXPECT_EQ(one.single, &model.At(3).params);

  model.SetChecked(1, true);
  model.SetChecked(3, true);
  JobList ticked = model.CheckedJobs();
  ASSERT_EQ(ticked.entries.size(), 2u);
  EXPECT_TRUE(ticked.IsList());
  EXPECT_EQ(ticked.entries[0].name, L"B");
  EXPECT_EQ(ticked.entries[0].action, &model.At(1).params);
  EXPECT_EQ(ticked.entries[1].name, L"D");
  EXPECT_EQ(ticked.entries[1].action, &model.At(3).params);

  JobList all = model.AllJobs();
  ASSERT_EQ(all.entries.size(), 5u);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(all.entries[i].action, &model.At(i).params);
  EXPECT_FALSE(HasJobs(ActionListModel().AllJobs()));
}

TEST(DeleteQuestionText, NamesTheActionInQuotes) {
  EXPECT_EQ(DeleteQuestionText(L"Архив бухгалтерии"), L"Удалить \"Архив бухгалтерии\"?");
  EXPECT_EQ(DeleteQuestionText(L""), L"Удалить \"\"?");
}

}  // namespace
}  // namespace vedaris
