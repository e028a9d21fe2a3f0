#include "shell/fatal.h"

#include "shell/utilities.h"

namespace wb {

void FatalCheck(bool condition, std::string_view message) {
  if (condition) return;
  throw FatalError(std::string(message));
}

std::string FatalFirstLine() {
  return "## Assertion failed!";
}

std::string FatalSecondLine(std::string_view message) {
  if (message.empty()) return "## Internal program error.";
  // The full stop is appended whatever the message ends with.
  return Cut255("## " + std::string(message) + ".");
}

}  // namespace wb
