#include "bench/Figures.h"

#include <cstdio>
#include <filesystem>

#include "app/Settings.h"
#include "bases/CfgReader.h"
#include "core/Cp1251.h"
#include "core/Utf8.h"
#include "platform/DataProtection.h"
#include "platform/Files.h"
#include "tools/fixtures/MdFixture.h"

namespace vedaris::bench {

namespace {

constexpr int kActions = 1000;
constexpr std::size_t kPlainBlock = 64 * 1024;

std::wstring Number(int n, int width) {
  std::wstring text = std::to_wstring(n);
  while (static_cast<int>(text.size()) < width) text.insert(text.begin(), L'0');
  return text;
}

}  // namespace

std::wstring Widen(const std::string& text) { return std::wstring(text.begin(), text.end()); }

std::string Narrow(const std::wstring& text) {
  std::string out;
  for (wchar_t c : text) out += c < 0x80 ? static_cast<char>(c) : '?';
  return out;
}

std::string Utf8(const std::wstring& text) { return EncodeUtf8(text); }

std::vector<Action> BenchActions(int count) {
  std::vector<Action> actions;
  actions.reserve(count);
  for (int i = 1; i <= count; ++i) {
    const std::wstring n = Number(i, 4);
    Action action;
    action.name = L"Сохранение и обновление базы " + n;
    ActionParams& p = action.params;
    p.Add(L"ТипДействия", L"0");
    p.Add(L"Режим", L"1");
    p.Add(L"Путь1С", L"%ПУТЬ1С%");
    p.Add(L"ПутьДоКонфигурации", L"\"D:\\Базы 1С\\Бухгалтерия " + n + L"\\\",D:\\Bases\\T" + n +
                                     L"\\");
    p.Add(L"Пользователь", L"Администратор");
    p.Add(L"Пароль", L"Пароль-" + n);
    p.Add(L"Монопольно", L"1");
    p.Add(L"РежимСохранения", L"1");
    p.Add(L"Файлы", L"*.dbf,*.cdx,1cv7.md,ExtForms\\*.ert,\"Новые отчеты\\*.ert\"");
    p.Add(L"ПутьДоАрхива", L"%ПУТЬ%%ИМЯ%_%ДАТА%.zip");
    p.Add(L"РежимОбъединения", L"2");
    p.Add(L"ПутьДоНовойКонфигурации", L"%ФАЙЛ|Конфигурации|1cv7.md%");
    p.Add(L"ПриоритетКонфигурации", L"1");
    p.Add(L"МетодОбъединения", L"0");
    actions.push_back(std::move(action));
  }
  return actions;
}

void WriteBenchSettings(Env& env, int count, const std::wstring& path) {
  Settings settings(env.files, env.protection);
  settings.Save(BenchActions(count), path);
}

void FigureLoadAgainstDecode(Env& env) {
  const std::wstring path = env.Path(L"load.ini");
  WriteBenchSettings(env, kActions, path);
  std::size_t loaded = 0;
  std::size_t decoded = 0;
  const Samples samples = Alternate(
      env.runs,
      [&] {
        return TimeMs([&] {
          Settings settings(env.files, env.protection);
          loaded = settings.Load(path).actions.size();
        });
      },
      [&] { return TimeMs([&] { decoded = DecodeCp1251(env.files.ReadAll(path)).size(); }); });
  Figure figure = TimeFigure("P1.decode" + env.idSuffix,
                             "load 1,000 actions x 14 keys vs a plain read and CP1251 decode of "
                             "the same file",
                             samples);
  figure.target = "ours <= 3 x reference (ratio >= 0.33)";
  figure.minRatio = 1.0 / 3.0;
  figure.note = std::to_string(loaded) + " actions loaded, " + std::to_string(decoded) +
                " characters decoded";
  if (loaded != kActions) figure.note += "; THE LOAD LOST ACTIONS";
  Report(figure);
}

void FigureSaveGrowth(Env& env) {
  const std::vector<Action> small = BenchActions(kActions / 10);
  const std::vector<Action> large = BenchActions(kActions);
  const std::wstring path = env.Path(L"growth.ini");
  auto save = [&](const std::vector<Action>& actions) {
    return TimeMs([&] {
      Settings settings(env.files, env.protection);
      settings.Save(actions, path);
    });
  };
  Samples samples = Alternate(
      env.runs, [&] { return save(large); }, [&] { return 10 * save(small); });
  Figure figure = TimeFigure("P2.growth" + env.idSuffix,
                             "save 1,000 actions vs ten times the save of 100 (linear growth)",
                             samples);
  figure.target = "ratio >= 0.67 (no worse than 1.5 x linear)";
  figure.minRatio = 0.67;
  Report(figure);
}

void FigureCfgReader(Env& env) {
  const std::wstring path = env.Path(L"big.md");
  const std::wstring smallPath = env.Path(L"small.md");
  constexpr std::uint64_t kSize = 100ull << 20;
  constexpr std::uint64_t kSmall = 1ull << 20;
  for (const auto& [file, size] : {std::pair{path, kSize}, std::pair{smallPath, kSmall}}) {
    const std::filesystem::path native(file);
    std::error_code error;
    if (std::filesystem::file_size(native, error) >= size && !error) continue;
    fixtures::MdFile md;
    md.minSize = size;
    md.markerOffset = size - 4096;
    fixtures::WriteMdFile(native, md);
  }
  const double megabytes =
      static_cast<double>(std::filesystem::file_size(std::filesystem::path(path))) / (1 << 20);

  CfgInfo info;
  std::uint64_t plainBytes = 0;
  std::vector<char> buffer(kPlainBlock);
  const Samples samples = Alternate(
      env.runs, [&] { return TimeMs([&] { info = ReadCfgInfo(path, env.openStream); }); },
      [&] {
        return TimeMs([&] {
          std::unique_ptr<ByteStream> stream = env.openStream(path);
          plainBytes = 0;
          while (std::size_t got = stream->Read(buffer.data(), buffer.size())) plainBytes += got;
        });
      });
  Figure figure;
  figure.id = "P3" + env.idSuffix;
  figure.what = "ReadCfgInfo on a 100 MB 1cv7.md, marker near the end, vs a plain sequential "
                "read in 64 KiB blocks (page cache warm)";
  figure.unit = "MB/s";
  figure.ours = megabytes / (Median(samples.ours) / 1000);
  figure.reference = megabytes / (Median(samples.reference) / 1000);
  figure.ratio = figure.ours / figure.reference;
  figure.ratioIs = "ours / reference (throughput)";
  figure.runs = static_cast<int>(samples.ours.size());
  figure.target = "ratio >= 0.7";
  figure.minRatio = 0.7;
  figure.note = "read " + Utf8(info.name) + " " + Utf8(info.release);
  if (info.name != L"Торговля" || info.release != L"4.12") {
    figure.note = "THE READER FOUND NO NAME OR A WRONG ONE";
    figure.minRatio = 1e9;
  }
  Report(figure);

  // The reader's heap at two file sizes: it keeps one read block whatever the file's size.
  auto peak = [&](const std::wstring& file) {
    HeapPeak heap;
    ReadCfgInfo(file, env.openStream);
    return static_cast<double>(heap.PeakBytes()) / 1024;
  };
  Figure memory;
  memory.id = "P3.memory" + env.idSuffix;
  memory.what = "peak heap of ReadCfgInfo on the 100 MB file vs on a 1 MB file of the same layout";
  memory.unit = "KiB";
  memory.ours = peak(path);
  memory.reference = peak(smallPath);
  memory.ratio = memory.reference / memory.ours;
  memory.runs = 1;
  // Chunks are 1024 bytes; the reader takes them 64 at a time in one read block.
  memory.target = "ours <= 2 x 64 KiB read block + 16 KiB, and no growth with the file";
  memory.maxOurs = 2 * 64 + 16;
  memory.minRatio = 0.99;
  memory.note = "the reader scans 1024-byte chunks in 64 KiB read blocks";
  Report(memory);
}

}  // namespace vedaris::bench
