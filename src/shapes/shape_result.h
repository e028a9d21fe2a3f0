// What a shape-file reader gives: the value it read, or why the bytes are not one. Readers of
// bytes say what is wrong with them; the file readers (shape_files.h) put the file's name in
// front, so that every message a user sees names the file.
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace wb::shapes {

template <typename T>
class ShapeResult {
 public:
  static ShapeResult Ok(T value) {
    ShapeResult result;
    result.value_ = std::move(value);
    return result;
  }
  static ShapeResult Failed(std::string error) {
    ShapeResult result;
    result.error_ = std::move(error);
    return result;
  }
  // A failure of another reader, passed on.
  template <typename U>
  static ShapeResult FailedAs(const ShapeResult<U>& other) {
    return Failed(other.Error());
  }

  explicit operator bool() const { return value_.has_value(); }
  const T& operator*() const& { return *value_; }
  T& operator*() & { return *value_; }
  T&& operator*() && { return std::move(*value_); }
  const T* operator->() const { return &*value_; }
  T* operator->() { return &*value_; }
  // Empty when the read succeeded.
  const std::string& Error() const { return error_; }

 private:
  ShapeResult() = default;
  std::optional<T> value_;
  std::string error_;
};

}  // namespace wb::shapes
