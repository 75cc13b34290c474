// The comma list: whatever a list holds, writing it and reading it back gives the same items; and
// any text read, written and read again gives what it gave the first time.

#include <vector>

#include "FuzzCheck.h"
#include "core/CommaList.h"

using namespace vedaris;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  FuzzedDataProvider data(bytes, size);

  std::vector<std::wstring> items(data.ConsumeIntegralInRange<std::size_t>(0, 12));
  std::size_t itemChars = 0;
  for (std::wstring& item : items) {
    item = fuzz::Text(data, 64);
    itemChars += item.size();
  }
  const std::wstring written = WriteCommaList(items);
  FUZZ_CHECK(ReadCommaList(written) == items);
  // Quoting at most doubles an item and adds two quotes and a comma to it.
  FUZZ_CHECK(written.size() <= 2 * itemChars + 3 * items.size() + 2);

  const std::wstring text = fuzz::RestText(data);
  const std::vector<std::wstring> read = ReadCommaList(text);
  FUZZ_CHECK(ReadCommaList(WriteCommaList(read)) == read);
  return 0;
}
