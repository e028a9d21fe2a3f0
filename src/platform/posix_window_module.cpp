// The window module as a shared library, loaded with dlopen the first time a window opens.
#include <dlfcn.h>

#include <filesystem>
#include <map>
#include <system_error>
#include <vector>

#include "platform/window_module.h"
#include "platform/window_module_api.h"

namespace wb {
namespace {

// The first candidate that exists; when none does, the reason names every place looked in.
std::string FindWindowModule(std::string* error) {
  const std::vector<std::string> candidates = WindowModuleCandidates();
  std::string looked;
  for (const std::string& candidate : candidates) {
    std::error_code failed;
    if (std::filesystem::exists(candidate, failed)) return candidate;
    looked += (looked.empty() ? "" : " nor ") + candidate;
  }
  *error = "the window module cannot be found: neither " + looked + " exists";
  return {};
}

}  // namespace

const WbWindowApi* LoadWindowModule(const std::string& modulePath, std::string* error) {
  const std::string path = modulePath.empty() ? FindWindowModule(error) : modulePath;
  if (path.empty()) return nullptr;
  static std::map<std::string, const WbWindowApi*> loaded;
  if (const auto found = loaded.find(path); found != loaded.end()) return found->second;
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    *error = std::string("the window module cannot be loaded: ") + dlerror();
    return nullptr;
  }
  const auto entry = reinterpret_cast<WbWindowApiEntry>(dlsym(module, kWindowApiEntryName));
  const WbWindowApi* api = entry ? entry() : nullptr;
  if (!api || api->version != kWindowApiVersion) {
    *error = "the window module " + path + " belongs to another build of the program";
    dlclose(module);
    return nullptr;
  }
  loaded.emplace(path, api);
  return api;
}

}  // namespace wb
