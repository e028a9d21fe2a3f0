// The fatal check: a broken internal invariant stops the program with exit code 2.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace wb {

// Thrown by FatalCheck; the program entry catches it, closes the surface, writes
// "## Assertion failed!" and "## " + message + "." and returns exit code 2.
class FatalError : public std::runtime_error {
 public:
  explicit FatalError(std::string message)
      : std::runtime_error(message), message_(std::move(message)) {}
  const std::string& Message() const { return message_; }

 private:
  std::string message_;
};

// Does nothing when condition holds; otherwise throws FatalError with message.
void FatalCheck(bool condition, std::string_view message);

// The two lines the entry writes for a fatal error.
std::string FatalFirstLine();
std::string FatalSecondLine(std::string_view message);

}  // namespace wb
