// The window module as a shared library, loaded with dlopen the first time a window opens.
#include <dlfcn.h>

#include <map>

#include "platform/window_module.h"
#include "platform/window_module_api.h"

namespace wb {

const WbWindowApi* LoadWindowModule(const std::string& path, std::string* error) {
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
