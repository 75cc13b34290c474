#include "platform/win/RunLock.h"

namespace vedaris {

std::optional<CommandLineRunLock> CommandLineRunLock::TryTake(const wchar_t* name) {
  HANDLE mutex = CreateMutexW(nullptr, TRUE, name);
  if (mutex == nullptr) return std::nullopt;
  // An existing mutex is another run's: it was not given to us, whatever bInitialOwner said.
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    CloseHandle(mutex);
    return std::nullopt;
  }
  return CommandLineRunLock(mutex);
}

CommandLineRunLock::~CommandLineRunLock() {
  if (mutex_) ReleaseMutex(mutex_.Get());
}

}  // namespace vedaris
