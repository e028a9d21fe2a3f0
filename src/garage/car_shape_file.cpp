/*
 * Finds one kind of picture file for the car in memory: folder and base come from the path it was
 * loaded from, the folder is listed anew, and a step that fails returns an empty path with its
 * reason.
 */
#include "garage/car_shape_file.h"

#include <optional>

#include "cardata/car_image.h"
#include "garage/car_sets.h"
#include "platform/files.h"
#include "shapes/shape_files.h"

namespace wb {
CarShapeFile ShapeFileOfOpenCar(std::string_view prefix) {
  const std::optional<LoadedCarFile>& loaded = Car().loadedFile;
  if (!loaded) return {"", "the car was not loaded from a file"};
  const std::string_view name = LastComponent(loaded->path);
  if (!IsResourceFileName(name)) return {"", std::string(name) + " is not named as a car"};
  const std::string_view dir = FolderPrefixOf(loaded->path);
  // The name check above is what allows this dereference: a name that passed it has a base.
  const std::string_view base = *CarSetBaseOf(name);
  const std::optional<CarFileSet> set = LookUpCarFileSet(base, dir);
  if (!set) return {"", "the folder " + FolderText(dir) + " cannot be listed"};
  std::size_t kind = 0;
  while (kind < kShapePrefixes.size() && kShapePrefixes[kind] != prefix) ++kind;
  if (kind == kShapePrefixes.size()) return {"", "no shape file is called " + std::string(prefix)};
  const std::vector<FoundEntry>& files = set->shapes[kind];
  if (files.empty()) {
    return {"", "the car has no " + std::string(prefix) + " file (" +
                    ExpectedShapeNames(prefix, base) + ")"};
  }
  const FoundEntry* chosen = &files.front();
  // The last unpacked file wins, else the first stays: of STDAKITE.PVS and STDAKITE.VSH, the .VSH
  // is taken.
  for (const FoundEntry& file : files) {
    if (!shapes::IsPackedShapeName(file.name)) chosen = &file;
  }
  return {std::string(dir) + chosen->name, ""};
}

}  // namespace wb
