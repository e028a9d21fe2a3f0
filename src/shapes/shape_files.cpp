/*
 * Takes a shape file from its path to unpacked bytes, then to a resource container, and from there
 * to a dashboard picture or a 3D shape. Each step hands its result to the next and stops at the
 * first failure. The file name is put before an error at the step where it arises; later steps
 * pass that error on unchanged.
 */
#include "shapes/shape_files.h"

#include <string>

#include "platform/files.h"
#include "shapes/unpack.h"

namespace wb::shapes {
namespace {

bool HasExtension(std::string_view name, std::string_view extension) {
  // Without this check the subtraction below would wrap around for a name shorter than the
  // extension.
  if (name.size() < extension.size()) return false;
  return SameNameIgnoringCase(name.substr(name.size() - extension.size()), extension);
}

std::string NameOf(std::string_view path) {
  return std::string(LastComponent(path));
}

// T is the result type the caller returns, and has to be given explicitly because no argument
// reveals it.
template <typename T>
ShapeResult<T> FailedIn(std::string_view path, const std::string& error) {
  return ShapeResult<T>::Failed(NameOf(path) + ": " + error);
}

}  // namespace

bool IsPackedShapeName(std::string_view name) {
  return HasExtension(name, ".P3S") || HasExtension(name, ".PVS");
}

bool IsUnpackedShapeName(std::string_view name) {
  return HasExtension(name, ".3SH") || HasExtension(name, ".VSH");
}

ShapeResult<std::vector<uint8_t>> ReadUnpackedShapeFile(std::string_view path) {
  using Result = ShapeResult<std::vector<uint8_t>>;
  FileStatus why;
  std::optional<FileBytes> read = ReadWholeFile(path, kMaxUnpackedSize, &why);
  if (!read) return Result::Failed(why.message);
  // Tested before the name is looked at, so the limit holds for packed and unpacked files alike,
  // and cut-off data never reaches the unpacker.
  if (read->truncated) {
    return FailedIn<std::vector<uint8_t>>(path, "the file is larger than the " +
                                                    std::to_string(kMaxUnpackedSize) +
                                                    " bytes a shape file may have");
  }
  // The name alone decides; the content is not examined for signs of packing.
  if (!IsPackedShapeName(path)) return Result::Ok(std::move(read->bytes));
  Result unpacked = Unpack(read->bytes);
  if (!unpacked) return FailedIn<std::vector<uint8_t>>(path, unpacked.Error());
  return unpacked;
}

ShapeResult<ResourceContainer> ReadShapeFile(std::string_view path) {
  ShapeResult<std::vector<uint8_t>> bytes = ReadUnpackedShapeFile(path);
  // This error already names the file, so adding the name here would show it twice.
  if (!bytes) return ShapeResult<ResourceContainer>::FailedAs(bytes);
  ShapeResult<ResourceContainer> container = ResourceContainer::Read(std::move(*bytes));
  if (!container) return FailedIn<ResourceContainer>(path, container.Error());
  return container;
}

ShapeResult<DashboardPicture> ReadDashboardPicture(std::string_view path) {
  const ShapeResult<ResourceContainer> stda = ReadShapeFile(path);
  if (!stda) return ShapeResult<DashboardPicture>::FailedAs(stda);
  // The picture holds its own colours, so the container can go when this function returns.
  ShapeResult<DashboardPicture> picture = DrawDashboard(*stda);
  if (!picture) return FailedIn<DashboardPicture>(path, picture.Error());
  return picture;
}

ShapeResult<Shape3D> ReadShapeResource(const ResourceContainer& st, std::string_view id,
                                       std::string_view file) {
  const auto resource = st.Find(id);
  if (!resource) return FailedIn<Shape3D>(file, "it has no shape \"" + std::string(id) + "\"");
  ShapeResult<Shape3D> shape = ReadShape3D(*resource);
  // The id goes between file name and cause, as in "name: car0: cause".
  if (!shape) return FailedIn<Shape3D>(file, std::string(id) + ": " + shape.Error());
  return shape;
}

}  // namespace wb::shapes
