#pragma once
#include <string>
#include <utility>
#include <variant>

namespace engine {

// Why a save-file operation failed. Every failure of the reader is one of these;
// it never returns part of a record.
enum class SaveError {
  NotFound,            // no such file, or no such key in it
  WrongPassword,       // the header is intact but was written under another password
  Tampered,            // header checksum or AES-GCM tag does not match: the bytes were changed
  Truncated,           // the file ends before the length its header announces
  NotASaveFile,        // wrong magic, or a header we would never write
  UnsupportedVersion,  // a save file of a format version this build does not know
  IoError,             // the operating system refused a read, write or rename
  BadName,             // the file name is not a plain name inside the save folder
  InvalidValue,        // the value cannot be stored (e.g. a string that is not UTF-8)
};

const char* SaveErrorName(SaveError error);

struct SaveFailure {
  SaveError code;
  std::string detail;  // for the log; never holds the password
};

template <class T>
class SaveResult {
 public:
  SaveResult(T value) : v_(std::move(value)) {}
  SaveResult(SaveFailure failure) : v_(std::move(failure)) {}
  SaveResult(SaveError code, std::string detail = {}) : v_(SaveFailure{code, std::move(detail)}) {}

  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }
  T& value() { return std::get<0>(v_); }
  const T& value() const { return std::get<0>(v_); }
  const SaveFailure& failure() const { return std::get<1>(v_); }
  SaveError error() const { return std::get<1>(v_).code; }

 private:
  std::variant<T, SaveFailure> v_;
};

// Outcome of an operation that returns no value.
class SaveStatus {
 public:
  SaveStatus() = default;
  SaveStatus(SaveFailure failure) : failure_(std::move(failure)), ok_(false) {}
  SaveStatus(SaveError code, std::string detail = {}) : failure_{code, std::move(detail)}, ok_(false) {}

  bool ok() const { return ok_; }
  explicit operator bool() const { return ok_; }
  const SaveFailure& failure() const { return failure_; }
  SaveError error() const { return failure_.code; }

 private:
  SaveFailure failure_{SaveError::IoError, {}};
  bool ok_ = true;
};

}  // namespace engine
