// V1: the archive check on a 1 GB deflated archive of base files, against Info-ZIP's `unzip -t`
// on the same file (the field's usual test of an archive), both natively, alternating.

#include "bench/native/ArchiveFigure.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

#include "core/Cp1251.h"
#include "core/Error.h"
#include "execution/ArchiveCheck.h"
#include "tools/onec/portable/OnecZip.h"

extern char** environ;

namespace vedaris::bench {
namespace {

constexpr std::uint64_t kArchiveSize = 1ull << 30;
constexpr std::uint64_t kSmallArchiveSize = 16ull << 20;

// A file read at offsets with pread, as the Windows build reads with ReadFile at an offset.
class PosixFile : public RandomAccessFile {
 public:
  explicit PosixFile(const std::string& path) : fd_(open(path.c_str(), O_RDONLY)) {
    if (fd_ < 0) throw Error(L"bench: cannot open " + Widen(path));
    posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
    size_ = static_cast<std::uint64_t>(lseek(fd_, 0, SEEK_END));
  }
  ~PosixFile() override { close(fd_); }
  std::uint64_t Size() override { return size_; }
  std::size_t ReadAt(std::uint64_t offset, char* buffer, std::size_t size) override {
    std::size_t total = 0;
    while (total < size) {
      const ssize_t got =
          pread(fd_, buffer + total, size - total, static_cast<off_t>(offset + total));
      if (got < 0) throw Error(L"bench: read failed");
      if (got == 0) break;
      total += static_cast<std::size_t>(got);
    }
    return total;
  }

 private:
  int fd_;
  std::uint64_t size_ = 0;
};

// Base files as a 1C:Enterprise 7.7 base has them: tables of fixed-width records (dates, numbers,
// Cyrillic names, blanks), their indexes (sorted keys and record numbers), and now and then a file
// that does not compress (pictures kept in the base). `scale` divides every file's size.
void WriteBaseArchive(const std::filesystem::path& path, std::uint64_t until, int scale) {
  std::mt19937 engine(20240517);
  auto random = [&engine]() { return static_cast<unsigned>(engine()); };
  const std::string names[] = {
      EncodeCp1251(L"ООО \"Ромашка\""), EncodeCp1251(L"Иванов Иван Иванович"),
      EncodeCp1251(L"Склад основной"),  EncodeCp1251(L"Гвозди строительные 100 мм"),
      EncodeCp1251(L"Расчетный счет"),  EncodeCp1251(L"ЗАО \"Торговый дом\"")};
  auto table = [&](std::size_t size) {
    std::string bytes;
    bytes.reserve(size + 256);
    char field[48];
    while (bytes.size() < size) {
      bytes += ' ';
      std::snprintf(field, sizeof field, "2024%02u%02u%9u%12u.%02u", random() % 12 + 1,
                    random() % 28 + 1, random() % 1000000, random() % 10000000, random() % 100);
      bytes += field;
      const std::string& name = names[random() % 6];
      bytes += name;
      bytes.append(40 - name.size(), ' ');
      std::snprintf(field, sizeof field, "%6u%6u", random() % 5000, random() % 300);
      bytes += field;
    }
    bytes.resize(size);
    return bytes;
  };
  auto index = [&](std::size_t size) {
    std::string bytes;
    bytes.reserve(size + 64);
    std::uint32_t key = 0;
    while (bytes.size() < size) {
      key += random() % 97;
      char entry[16];
      std::snprintf(entry, sizeof entry, "%010u", key);
      bytes.append(entry, 10);
      const std::uint32_t record = random();
      bytes.append(reinterpret_cast<const char*>(&record), 4);
    }
    bytes.resize(size);
    return bytes;
  };
  auto noise = [&](std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i + 4 <= size; i += 4) {
      const std::uint32_t word = random();
      bytes.replace(i, 4, reinterpret_cast<const char*>(&word), 4);
    }
    return bytes;
  };

  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  onec::ZipWriter zip(out, onec::ZipMethod::kDeflated);
  const onec::ZipTime time{2024, 5, 17, 10, 20, 30};
  for (int n = 1; static_cast<std::uint64_t>(out.tellp()) < until; ++n) {
    const std::wstring number = std::to_wstring(n);
    zip.Add(L"SC" + number + L".DBF", table((96u << 20) / scale), time);
    zip.Add(L"SC" + number + L".CDX", index((32u << 20) / scale), time);
    if (n % 2 == 0) zip.Add(L"Pictures\\P" + number + L".bmp", noise((24u << 20) / scale), time);
  }
  zip.Add(L"1Cv7.MD", table((2u << 20) / scale), time);
  zip.Finish();
  if (!out) throw Error(L"bench: cannot write " + Widen(path.string()));
}

void EnsureArchive(const std::filesystem::path& path, std::uint64_t size, int scale) {
  std::error_code error;
  if (std::filesystem::file_size(path, error) >= size && !error) return;
  std::printf("bench: writing %s once (deflate)...\n", path.string().c_str());
  std::fflush(stdout);
  const std::filesystem::path partial = path.string() + ".partial";
  WriteBaseArchive(partial, size, scale);
  std::filesystem::rename(partial, path);
}

// `unzip -tqq` on the file: its time, its exit code and its peak resident memory.
struct UnzipRun {
  double ms = 0;
  int exitCode = -1;
  long maxRssKib = 0;
};

UnzipRun RunUnzip(const std::string& path) {
  const char* argv[] = {"unzip", "-tqq", path.c_str(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  UnzipRun run;
  const Clock::time_point start = Clock::now();
  pid_t child = 0;
  if (posix_spawnp(&child, "unzip", &actions, nullptr, const_cast<char* const*>(argv), environ) !=
      0) {
    posix_spawn_file_actions_destroy(&actions);
    return run;
  }
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  run.ms = MillisecondsSince(start);
  posix_spawn_file_actions_destroy(&actions);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.maxRssKib = usage.ru_maxrss;
  return run;
}

ArchiveCheckResult CheckFile(const std::string& path) {
  PosixFile file(path);
  return CheckArchive(file);
}

}  // namespace

void FigureArchiveCheck(Env& env) {
  const std::filesystem::path big(Narrow(env.Path(L"base-1g.zip")));
  const std::filesystem::path small(Narrow(env.Path(L"base-16m.zip")));
  EnsureArchive(big, kArchiveSize, 1);
  EnsureArchive(small, kSmallArchiveSize, 64);
  const std::string path = big.string();
  const double megabytes = static_cast<double>(std::filesystem::file_size(big)) / (1 << 20);

  ArchiveCheckResult result;
  UnzipRun unzip;
  bool unzipFailed = false;
  const Samples samples = Alternate(
      env.runs, [&] { return TimeMs([&] { result = CheckFile(path); }); },
      [&] {
        unzip = RunUnzip(path);
        unzipFailed = unzipFailed || unzip.exitCode != 0;
        return unzip.ms;
      });
  Figure figure = TimeFigure(
      "V1" + env.idSuffix,
      "check of a 1 GB deflated archive of base files, vs unzip -t on the same file (page cache "
      "warm)",
      samples);
  figure.target = "ratio >= 1.0";
  figure.minRatio = 1.0;
  char note[200];
  std::snprintf(note, sizeof note,
                "%.0f MB archive, %zu files, %.0f MB of data: ours %.0f MB/s of archive, unzip -t "
                "%.0f MB/s (its peak RSS %ld KiB)",
                megabytes, result.files, static_cast<double>(result.dataBytes) / (1 << 20),
                megabytes / (figure.ours / 1000), megabytes / (figure.reference / 1000),
                unzip.maxRssKib);
  figure.note = note;
  if (!result.Ok() || unzipFailed) {
    figure.note = !result.Ok() ? "OUR CHECK FOUND THE ARCHIVE DAMAGED" : "UNZIP -T FAILED";
    figure.minRatio = 1e9;
  }
  Report(figure);

  // The check's heap at two archive sizes: its buffers are fixed, whatever the archive.
  auto peak = [&](const std::filesystem::path& file) {
    HeapPeak heap;
    CheckFile(file.string());
    return static_cast<double>(heap.PeakBytes()) / 1024;
  };
  Figure memory;
  memory.id = "V1.memory" + env.idSuffix;
  memory.what = "peak heap of the check on the 1 GB archive vs on a 16 MB one of the same layout";
  memory.unit = "KiB";
  memory.ours = peak(big);
  memory.reference = peak(small);
  memory.ratio = memory.reference / memory.ours;
  memory.runs = 1;
  // The read block, the central directory's 128 KiB window, the 64 KiB inflate output, zlib's
  // state with its 32 KiB window, and the entries' names.
  memory.target = "ours <= 1 MiB read block + 320 KiB, and no growth with the archive";
  memory.maxOurs = 1024 + 320;
  memory.minRatio = 0.95;
  memory.note = "the check reads entries' data in 1 MiB blocks";
  Report(memory);
}

}  // namespace vedaris::bench
