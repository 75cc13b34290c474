#pragma once

#include <exception>
#include <string>

namespace vedaris {

// The program's error: a Russian text for the user, naming what failed and on which file. Portable
// code throws it (or a class derived from it); the window procedure thunk catches it and shows the
// text through the application's report of unhandled errors.
class Error : public std::exception {
 public:
  explicit Error(std::wstring message) : message_(std::move(message)) {}
  const std::wstring& Message() const noexcept { return message_; }
  const char* what() const noexcept override { return "vedaris::Error"; }

 private:
  std::wstring message_;
};

// A file or folder that could not be read, written, replaced or deleted.
class FileError : public Error {
 public:
  FileError(std::wstring message, std::wstring path)
      : Error(std::move(message)), path_(std::move(path)) {}
  const std::wstring& Path() const noexcept { return path_; }

 private:
  std::wstring path_;
};

}  // namespace vedaris
