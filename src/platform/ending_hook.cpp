#include "platform/ending_hook.h"

#include <utility>

namespace wb {
namespace {

EndingHook installed = nullptr;

}  // namespace

ScopedEndingHook::ScopedEndingHook(EndingHook hook) : previous_(std::exchange(installed, hook)) {}

ScopedEndingHook::~ScopedEndingHook() {
  installed = previous_;
}

void RunEndingHook() {
  if (installed) installed();
}

}  // namespace wb
