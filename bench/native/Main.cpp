// The native bench: the portable figures on the host, over the C library's files.

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/Figures.h"
#include "bench/Options.h"
#include "bench/native/ArchiveFigure.h"
#include "core/Error.h"
#include "platform/FakeDataProtection.h"
#include "platform/Files.h"

namespace {

using vedaris::bench::Narrow;

class StdFiles : public vedaris::Files {
 public:
  bool Exists(const std::wstring& path) override {
    return std::filesystem::is_regular_file(Narrow(path));
  }
  bool FolderExists(const std::wstring& path) override {
    return !path.empty() && std::filesystem::is_directory(Narrow(path));
  }
  std::string ReadAll(const std::wstring& path) override {
    std::FILE* file = std::fopen(Narrow(path).c_str(), "rb");
    if (file == nullptr) throw vedaris::FileError(L"Не удалось открыть файл " + path, path);
    std::string bytes;
    char buffer[1 << 16];
    while (std::size_t got = std::fread(buffer, 1, sizeof(buffer), file)) bytes.append(buffer, got);
    std::fclose(file);
    return bytes;
  }
  void WriteAtomically(const std::wstring& path, std::string_view bytes) override {
    const std::string target = Narrow(path);
    const std::string temporary = target + ".tmp";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr) throw vedaris::FileError(L"Не удалось записать файл " + path, path);
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (std::fclose(file) != 0 || !written || std::rename(temporary.c_str(), target.c_str()) != 0) {
      std::remove(temporary.c_str());
      throw vedaris::FileError(L"Не удалось записать файл " + path, path);
    }
  }
  void Delete(const std::wstring& path) override { std::remove(Narrow(path).c_str()); }
};

class StdFileStream : public vedaris::ByteStream {
 public:
  explicit StdFileStream(std::FILE* file) : file_(file) {}
  ~StdFileStream() override { std::fclose(file_); }
  std::size_t Read(char* buffer, std::size_t size) override {
    return std::fread(buffer, 1, size, file_);
  }

 private:
  std::FILE* file_;
};

}  // namespace

int main(int argc, char** argv) {
  using namespace vedaris::bench;
  Options options;
  if (!ParseOptions(argc, argv, options)) return 2;
  std::filesystem::create_directories(options.work);
  SetResultsFile(options.results);

  StdFiles files;
  vedaris::FakeDataProtection protection;
  Env env{files,
          protection,
          [](const std::wstring& path) -> std::unique_ptr<vedaris::ByteStream> {
            std::FILE* file = std::fopen(Narrow(path).c_str(), "rb");
            if (file == nullptr) return nullptr;
            return std::make_unique<StdFileStream>(file);
          },
          Widen(std::filesystem::absolute(options.work).string() + "/"),
          ".native",
          options.runs};
  try {
    if (options.Wants("P1")) FigureLoadAgainstDecode(env);
    if (options.Wants("P2")) FigureSaveGrowth(env);
    if (options.Wants("P3")) FigureCfgReader(env);
    if (options.Wants("V1")) FigureArchiveCheck(env);
  } catch (const vedaris::Error& error) {
    std::fprintf(stderr, "bench: %s\n", Narrow(error.Message()).c_str());
    return 1;
  }
  return FailedFigures() == 0 ? 0 : 3;
}
