#pragma once

#include <optional>

#include "platform/win/Handles.h"

namespace vedaris {

// The named mutex that a command-line run holds from its start to its end: one per Windows
// session (the "Local\" namespace), so that two scheduled runs never drive the Configurator at
// once. The mutex exists only while a holder is alive, so a run that was killed leaves nothing
// behind.
inline constexpr const wchar_t* kCommandLineRunMutex = L"Local\\Vedaris.CommandLineRun";

class CommandLineRunLock {
 public:
  // The lock, or nullopt when another run holds it (or the mutex cannot be made at all).
  static std::optional<CommandLineRunLock> TryTake(const wchar_t* name = kCommandLineRunMutex);

  CommandLineRunLock(CommandLineRunLock&&) = default;
  CommandLineRunLock& operator=(CommandLineRunLock&&) = default;
  ~CommandLineRunLock();

 private:
  explicit CommandLineRunLock(HANDLE mutex) : mutex_(mutex) {}
  KernelHandle mutex_;
};

}  // namespace vedaris
