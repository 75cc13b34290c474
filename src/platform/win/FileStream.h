#pragma once

#include <memory>
#include <string>

#include "platform/FileStream.h"

namespace vedaris {

// Opens a file for reading without denying other programs reading or writing it (1C:Enterprise
// may hold its 1cv7.md open). Null when the file does not exist; FileError naming the file when
// it exists but cannot be opened. Reads that fail throw FileError too.
std::unique_ptr<ByteStream> OpenSharedFile(const std::wstring& path);

// The same file opened for reads at any offset (the archive check), with the same sharing and the
// same answers for a missing or unopenable file.
std::unique_ptr<RandomAccessFile> OpenSharedRandomAccessFile(const std::wstring& path);

}  // namespace vedaris
