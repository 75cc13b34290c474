// The filter editor's table on any filter text, then any sequence of edits: adding, deleting and
// typing into cells. There is always a pair row, no cell ever holds a "%", the row to make current
// after a delete is a pair row, and the filter text the table gives opens into a table that gives
// the same text again, as long as nobody typed a "|" (which has no escape).

#include "FuzzCheck.h"
#include "templates/FilterModel.h"

using namespace vedaris;

namespace {

void CheckTable(const FilterModel& model) {
  FUZZ_CHECK(model.RowCount() >= 2);
  for (int row = 1; row < model.RowCount(); ++row) {
    for (int column : {FilterModel::kDescriptionColumn, FilterModel::kMaskColumn}) {
      FUZZ_CHECK(model.Cell(row, column).find(L'%') == std::wstring::npos);
    }
  }
  FUZZ_CHECK(model.Cell(model.RowCount(), 0).empty() && model.Cell(-1, 1).empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  FuzzedDataProvider data(bytes, size);
  // The editor opens on the ARGS of a file template, which ends at the first "%".
  std::wstring opening = fuzz::Text(data, 256);
  opening = opening.substr(0, opening.find(L'%'));
  FilterModel model(opening);
  FUZZ_CHECK(model.Editing() == !opening.empty());
  CheckTable(model);
  bool typedBar = false;

  const int edits = data.ConsumeIntegralInRange<int>(0, 24);
  for (int i = 0; i < edits; ++i) {
    switch (data.ConsumeIntegralInRange<int>(0, 2)) {
      case 0: {
        const int last = model.Add();
        FUZZ_CHECK(last == model.RowCount() - 1 && model.Editing());
        FUZZ_CHECK(model.Cell(last, FilterModel::kMaskColumn) == kAllFilesMask);
        break;
      }
      case 1: {
        const int row = data.ConsumeIntegralInRange<int>(-1, model.RowCount());
        const int rows = model.RowCount();
        const bool acts = model.Editing() && row >= 1 && row < rows;
        const int current = model.Delete(row);
        if (acts) {
          FUZZ_CHECK(current >= 1 && current < model.RowCount());
          FUZZ_CHECK(model.RowCount() == std::max(2, rows - 1));
        } else {
          FUZZ_CHECK(model.RowCount() == rows);
        }
        break;
      }
      default: {
        const int row = data.ConsumeIntegralInRange<int>(-1, model.RowCount());
        const int column = data.ConsumeIntegralInRange<int>(0, 1);
        const std::wstring text = fuzz::Text(data, 32);
        if (text.find(L'|') != std::wstring::npos) typedBar = true;
        model.SetCell(row, column, text);
        break;
      }
    }
    CheckTable(model);
  }

  const std::wstring filter = model.GetFilter();
  FUZZ_CHECK(filter.find(L'%') == std::wstring::npos);
  if (!typedBar) {
    FUZZ_CHECK(FilterModel(filter).GetFilter() == filter);
    FUZZ_CHECK(filter.empty() || FilterModel(filter).RowCount() - 1 <= model.RowCount() - 1);
  }
  return 0;
}
