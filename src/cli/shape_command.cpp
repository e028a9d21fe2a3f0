// wrenchbay shape STFILE --obj [--shape NAME] [-o OUT]
#include <array>
#include <cmath>
#include <memory>
#include <numbers>
#include <sstream>
#include <vector>

#include "cli/commands.h"
#include "cli/exit_codes.h"
#include "cli/messages.h"
#include "cli/shape_output.h"
#include "platform/files.h"
#include "shapes/shape_files.h"

namespace wb::cli {
namespace {

constexpr std::string_view kName = "shape";
// The shapes written when none is named: the detailed body and the one the game drives.
constexpr std::array<std::string_view, 2> kBodyShapes = {"car0", "car1"};
// A wheel's side is written as a polygon of this many corners.
constexpr int kWheelCorners = 16;

struct ShapeOptions {
  std::string file;
  bool obj = false;
  // Written in the order given, a repeated name twice; when empty, kBodyShapes stands in.
  std::vector<std::string> shapes;
  std::string output;
};

// Floating point, because the corners computed for a wheel can fall between whole units.
struct Point3 {
  double x, y, z;
};

// Wavefront OBJ: vertices are numbered from 1 across the whole file, so each shape's indices
// are offset by the vertices written before it.
class ObjWriter {
 public:
  // Writes the shape's vertices first, then its primitives, which refer to them by number.
  void Shape(std::string_view name, const shapes::Shape3D& shape) {
    text_ << "o " << name << "\n";
    // Taken before any vertex of this shape is written. If 8 are already out, this is 9, and the
    // shape's vertex 0 becomes 9 in the file. Corners added later by wheels do not disturb it.
    const std::size_t first = written_ + 1;
    for (const shapes::Vertex& v : shape.vertices) Vertex({double(v.x), double(v.y), double(v.z)});
    for (const shapes::Primitive& primitive : shape.primitives) {
      Primitive(shape, primitive, first);
    }
  }
  std::string Text() const { return text_.str(); }

 private:
  // Every "v" line has to go through here: the count after writing is the number of that vertex in
  // the file.
  void Vertex(Point3 p) {
    text_ << "v " << p.x << ' ' << p.y << ' ' << p.z << "\n";
    ++written_;
  }
  void Indices(char kind, const std::vector<std::size_t>& indices) {
    text_ << kind;
    for (const std::size_t index : indices) text_ << ' ' << index;
    text_ << "\n";
  }
  // Turns one primitive into OBJ elements. A type that matches none of the branches writes
  // nothing.
  void Primitive(const shapes::Shape3D& shape, const shapes::Primitive& primitive,
                 std::size_t first) {
    std::vector<std::size_t> indices;
    // The primitive counts vertices from 0 within its own shape, while OBJ wants numbers that run
    // across the file.
    for (const uint8_t vertex : primitive.vertices) indices.push_back(first + vertex);
    if (primitive.IsPolygon()) {
      Indices('f', indices);
    } else if (primitive.type == shapes::kLinePrimitive) {
      Indices('l', indices);
    } else if (primitive.type == shapes::kPointPrimitive) {
      Indices('p', indices);
    } else if (primitive.type == shapes::kSpherePrimitive) {
      // OBJ has no sphere element, so the sphere goes out as a point, with a comment line
      // recording the vertex that gives its radius.
      text_ << "# sphere about vertex " << indices[0] << " through vertex " << indices[1] << "\n";
      Indices('p', {indices[0]});
    } else if (primitive.type == shapes::kWheelPrimitive) {
      WheelSide(shape, primitive, shapes::kWheelInnerCentre);
      WheelSide(shape, primitive, shapes::kWheelOuterCentre);
    }
  }
  // One side of a wheel: the circle through its top and its front about its centre, as a
  // polygon of new vertices.
  void WheelSide(const shapes::Shape3D& shape, const shapes::Primitive& wheel, std::size_t side) {
    // Looks up the shape's own vertices by their numbers from 0, not by file numbers. From
    // position side on, the wheel's list holds the centre, the top and the front of that side, in
    // this order.
    auto at = [&](std::size_t k) {
      const shapes::Vertex& v = shape.vertices[wheel.vertices[side + k]];
      return Point3{double(v.x), double(v.y), double(v.z)};
    };
    const Point3 centre = at(0);
    const Point3 top = at(1);
    const Point3 front = at(2);
    std::vector<std::size_t> corners;
    for (int i = 0; i < kWheelCorners; ++i) {
      // Corner 0 has up 1 and ahead 0 and is the top itself; corner 4 is a quarter turn on and
      // lands on the front; corner 8 lies opposite the top.
      const double angle = 2 * std::numbers::pi * i / kWheelCorners;
      const double up = std::cos(angle);
      const double ahead = std::sin(angle);
      // Adds shares of the two radii, centre to top and centre to front, to the centre, so the
      // polygon lies in the wheel's own plane whichever way the wheel is turned.
      Vertex({centre.x + up * (top.x - centre.x) + ahead * (front.x - centre.x),
              centre.y + up * (top.y - centre.y) + ahead * (front.y - centre.y),
              centre.z + up * (top.z - centre.z) + ahead * (front.z - centre.z)});
      // Vertex has just raised the count, so it is now this corner's number.
      corners.push_back(written_);
    }
    Indices('f', corners);
  }

  std::ostringstream text_;
  std::size_t written_ = 0;
};

// Checks the options and the destination before reading anything, and builds the whole text before
// writing, so a shape that cannot be read leaves no partial output.
int RunShape(const ShapeOptions& options, std::ostream& out, std::ostream& err) {
  if (!options.obj) return UsageRefusal(err, kName, "choose the format to write: --obj");
  if (const std::string refusal = RefusalOfOutput(options.output, ShapeOutput::kOtherFile);
      !refusal.empty()) {
    return UsageRefusal(err, kName, refusal);
  }
  const shapes::ShapeResult<shapes::ResourceContainer> st = shapes::ReadShapeFile(options.file);
  if (!st) {
    Tell(err, kName, st.Error());
    return kExitFailed;
  }
  std::vector<std::string> names = options.shapes;
  if (names.empty()) names.assign(kBodyShapes.begin(), kBodyShapes.end());
  // One writer for all the shapes, since the vertex numbers must run on from one to the next.
  ObjWriter obj;
  for (const std::string& name : names) {
    const shapes::ShapeResult<shapes::Shape3D> shape =
        shapes::ReadShapeResource(*st, name, LastComponent(options.file));
    if (!shape) {
      Tell(err, kName, shape.Error());
      return kExitFailed;
    }
    obj.Shape(name, *shape);
  }
  // Held in a variable because the span passed to WriteOutput only points into it.
  const std::string text = obj.Text();
  return WriteOutput(kName, options.output,
                     std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), out,
                     err);
}

}  // namespace

Command AddShapeCommand(CLI::App& parent) {
  // Shared with the returned callback, because CLI11 fills these fields at parsing, when this
  // function is long over.
  auto options = std::make_shared<ShapeOptions>();
  CLI::App* app =
      parent.add_subcommand(std::string(kName), "Write the 3D shapes of a car's ST shape file");
  app->add_option("STFILE", options->file, "The shape file (ST...P3S or .3SH)")->required();
  // Not marked as required here; RunShape refuses its absence with its own message.
  app->add_flag("--obj", options->obj, "Write Wavefront OBJ");
  app->add_option("--shape", options->shapes,
                  "A shape to write (car0, car1, ...); car0 and car1 "
                  "when left out")
      ->type_name("NAME");
  app->add_option("-o,--output", options->output,
                  "The file to write (atomically);\nstandard output when left out or -")
      ->type_name("FILE");
  app->footer(
      "One object per shape, in the game's units (x to the right, y up, z to the front):\n"
      "polygons as faces, lines and points as such, a sphere as its centre, a wheel as the two\n"
      "polygons of its sides.\n"
      "Exit codes: 0 when written, 1 when the file or a shape could not be read or the output\n"
      "not written, 64 for a wrong command line (no format, a car or shape file as the output).");
  return {app,
          [options](std::ostream& out, std::ostream& err) { return RunShape(*options, out, err); }};
}

}  // namespace wb::cli
