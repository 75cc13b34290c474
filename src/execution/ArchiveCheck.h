#pragma once

// The check of a backup archive once the Configurator says it has written it: the archive must be
// a ZIP that reads end to end, every entry's data must come out at its recorded size with its
// recorded CRC-32, and a save must hold every base file that its masks name.
//
// The ZIP reading is ours and portable, over RandomAccessFile: the end of the central directory
// (and the Zip64 records, where present) from the file's tail, then the central directory and
// every entry's local header and data, each read in blocks into buffers of a fixed size, so that
// memory stays the same whatever the archive's size (bases reach gigabytes). Inflate and CRC-32
// are zlib's. Entries encrypted with the traditional ZIP password (an unload with ПарольНаАрхив)
// are decrypted with the password given.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/FileStream.h"

namespace vedaris {

// The step line of the check and the lines it ends with. The failures are reported without ending
// the run; the run's exit code then tells that something failed.
inline constexpr wchar_t kArchiveCheckLine[] = L"Проверка архива";
// "Архив в порядке (файлов: N, размер: S МБ)": N the archive's files (folder entries left out),
// S its size on disk in megabytes, ArchiveMegabytes.
std::wstring ArchiveOkLine(std::size_t files, std::uint64_t archiveBytes);
// "Архив не найден: <файл>"
std::wstring ArchiveMissingLine(std::wstring_view file);
// "Архив не обновлен: <файл>": the file is older than the step.
std::wstring ArchiveNotUpdatedLine(std::wstring_view file);
// "Архив поврежден: <файл>: <что именно>", the detail from ArchiveCheckResult.
std::wstring ArchiveDamagedLine(std::wstring_view file, std::wstring_view detail);
// "В архиве нет файла <имя>", the name as the base folder has it.
std::wstring FileNotInArchiveLine(std::wstring_view name);

// Bytes in megabytes of 1,048,576 bytes with one decimal, rounded half up, and the decimal comma
// that Russian Windows shows: 1,572,864 -> "1,5", 0 -> "0,0". No thousands separator.
std::wstring ArchiveMegabytes(std::uint64_t bytes);

// A ZIP archive without any entry is its end record alone.
inline constexpr std::uint64_t kEmptyZipSize = 22;

// The block in which the entries' data is read; the check holds one such block, a fixed 128 KiB
// for the central directory, a 64 KiB inflate output and zlib's inflate state (some 44 KiB).
inline constexpr std::size_t kArchiveBlockSize = 1u << 20;
inline constexpr std::size_t kArchiveMinBlockSize = 64u << 10;

// Told how far the check has come (bytes of the archive done, of its size); false stops it.
// Called after every block read or so, and once at the end.
using ArchiveProgressFn = std::function<bool(std::uint64_t done, std::uint64_t total)>;

struct ArchiveCheckOptions {
  // ПарольНаАрхив, for the entries encrypted with the traditional ZIP password; it is taken as
  // code page 1251 bytes, as the Configurator under Windows keys it in. Empty: none.
  std::wstring password;
  // The data's read block; below kArchiveMinBlockSize counts as that.
  std::size_t blockSize = kArchiveBlockSize;
  ArchiveProgressFn progress;
};

struct ArchiveCheckResult {
  enum class Verdict { kOk, kDamaged, kStopped };
  Verdict verdict = Verdict::kOk;
  // kDamaged: what exactly, in Russian, short, naming the entry where it is one entry's fault
  // ("нет конца центрального каталога", "запись 'a.dbf': контрольная сумма не совпадает").
  std::wstring detail;
  std::size_t files = 0;           // file entries (names not ending with "/") checked
  std::uint64_t archiveBytes = 0;  // the archive's size
  std::uint64_t dataBytes = 0;     // the entries' sizes before compression, added up
  // Every entry's name as far as the check came, in the central directory's order: UTF-8 when
  // the entry says so, code page 1251 otherwise (1C:Enterprise under Windows sets no flag).
  std::vector<std::wstring> names;

  bool Ok() const { return verdict == Verdict::kOk; }
};

// Checks the archive: its end of central directory (a comment up to 65535 bytes allowed, nothing
// after it), the Zip64 end record and locator where present, every central entry against its
// local header (name, method, encryption, and CRC-32 and sizes unless a data descriptor carries
// them), the entries inside the file and the directory between them and the end records, and
// every entry's data, stored or deflated, decrypted where it is encrypted. The first fault found
// ends the check. A failing read throws FileError (from the file); a stop asked for by
// `progress` gives kStopped.
ArchiveCheckResult CheckArchive(RandomAccessFile& file, const ArchiveCheckOptions& options = {});

// The save's mask matching, as the Configurator's "Сохранение данных" takes the list's masks:
// "*" any run of characters, "?" one, letter case ignored, "\" and "/" alike, blanks around the
// mask dropped, "*.*" and "*" every file; a mask with a folder in it ("ExtForms\*.ert") applies to
// the path relative to the base folder, a plain mask to the files directly in it.
bool MatchesSaveMask(std::wstring_view relativePath, std::wstring_view mask);

// The base files (paths relative to the base folder, "\" between folders) that a mask names and
// that the archive lacks, in the order given. Names are compared without letter case, "\" and "/"
// alike. The archive itself, when it lies in the base folder, is the caller's to leave out.
std::vector<std::wstring> FilesMissingFromArchive(const std::vector<std::wstring>& archiveNames,
                                                  const std::vector<std::wstring>& baseFiles,
                                                  const std::vector<std::wstring>& masks);

}  // namespace vedaris
