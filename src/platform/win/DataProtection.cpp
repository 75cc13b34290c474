#include "platform/win/DataProtection.h"

// clang-format off
#include <windows.h>
#include <wincrypt.h>
// clang-format on

#include <string>

#include "core/Base64.h"
#include "core/Error.h"
#include "platform/win/Files.h"
#include "platform/win/SystemLibrary.h"

namespace vedaris {
namespace {

constexpr char kEntropy[] = "Vedaris settings password";

DATA_BLOB Blob(const void* data, std::size_t size) {
  DATA_BLOB blob;
  blob.cbData = static_cast<DWORD>(size);
  blob.pbData = static_cast<BYTE*>(const_cast<void*>(data));
  return blob;
}

// The output of CryptProtectData and CryptUnprotectData, freed with LocalFree. The plain
// password is wiped before it goes back to the system.
class OutputBlob {
 public:
  OutputBlob() { blob_ = DATA_BLOB{0, nullptr}; }
  OutputBlob(const OutputBlob&) = delete;
  OutputBlob& operator=(const OutputBlob&) = delete;
  ~OutputBlob() {
    if (blob_.pbData == nullptr) return;
    SecureZeroMemory(blob_.pbData, blob_.cbData);
    LocalFree(blob_.pbData);
  }
  DATA_BLOB* Get() { return &blob_; }
  const char* Data() const { return reinterpret_cast<const char*>(blob_.pbData); }
  std::size_t Size() const { return blob_.cbData; }

 private:
  DATA_BLOB blob_;
};

}  // namespace

std::wstring WinDataProtection::Protect(std::wstring_view plain) {
  DATA_BLOB in = Blob(plain.data(), plain.size() * sizeof(wchar_t));
  DATA_BLOB entropy = Blob(kEntropy, sizeof kEntropy - 1);
  OutputBlob out;
  // Found at the first password: a start without protected passwords does not load crypt32.
  // Windows 2000 and later; without it the settings are not saved, with the error.
  static auto* const protect =
      SystemFunction<decltype(CryptProtectData)>(L"crypt32.dll", "CryptProtectData");
  if (!protect) throw Error(L"Не найдена системная библиотека защиты паролей crypt32.dll");
  if (!protect(&in, L"Ведарис", &entropy, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, out.Get())) {
    throw Error(L"Не удалось защитить пароль для сохранения: " + SystemErrorText(GetLastError()));
  }
  return std::wstring(kProtectedMark) + EncodeBase64(std::string_view(out.Data(), out.Size()));
}

std::optional<std::wstring> WinDataProtection::Unprotect(std::wstring_view text) {
  if (!IsProtected(text)) return std::nullopt;
  const std::optional<std::string> data = DecodeBase64(text.substr(kProtectedMark.size()));
  if (!data || data->empty()) return std::nullopt;
  DATA_BLOB in = Blob(data->data(), data->size());
  DATA_BLOB entropy = Blob(kEntropy, sizeof kEntropy - 1);
  OutputBlob out;
  // Windows 2000 and later; without it the password reads as one that does not open here.
  static auto* const unprotect =
      SystemFunction<decltype(CryptUnprotectData)>(L"crypt32.dll", "CryptUnprotectData");
  if (!unprotect) return std::nullopt;
  if (!unprotect(&in, nullptr, &entropy, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, out.Get())) {
    return std::nullopt;
  }
  if (out.Size() % sizeof(wchar_t) != 0) return std::nullopt;
  return std::wstring(reinterpret_cast<const wchar_t*>(out.Data()), out.Size() / sizeof(wchar_t));
}

WinDataProtection& SystemDataProtection() {
  static WinDataProtection protection;
  return protection;
}

}  // namespace vedaris
