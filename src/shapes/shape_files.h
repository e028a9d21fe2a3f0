// Shape files on disk: read whole, unpacked when their name says they are packed (".P3S",
// ".PVS", in any letter case), and read as a resource container. Every message names the
// file: "STDADEMO.PVS: pass 2 of 2: ...".
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "shapes/dashboard_picture.h"
#include "shapes/resource_container.h"
#include "shapes/shape3d.h"
#include "shapes/shape_result.h"

namespace wb::shapes {

// The packed extensions; the unpacked ones are ".3SH" (3D shapes) and ".VSH" (bitmaps).
bool IsPackedShapeName(std::string_view name);
bool IsUnpackedShapeName(std::string_view name);

// The bytes of a shape file as the game reads them: unpacked when the name is packed. A file
// larger than kMaxUnpackedSize is refused, packed or not.
ShapeResult<std::vector<uint8_t>> ReadUnpackedShapeFile(std::string_view path);
ShapeResult<ResourceContainer> ReadShapeFile(std::string_view path);

// An STDA file's dashboard screen.
ShapeResult<DashboardPicture> ReadDashboardPicture(std::string_view path);

// The 3D shape of that id ("car0", "car1") of an ST file's resources; `file` names the file
// in the message.
ShapeResult<Shape3D> ReadShapeResource(const ResourceContainer& st, std::string_view id,
                                       std::string_view file);

}  // namespace wb::shapes
