/*
 * Reads the open car's body shape once and keeps the result, good or bad, in a single static
 * state. Every getter goes through ReadOnce, so whichever is called first does the reading, and
 * ForgetBodyShape must run when the car changes or the old shape stays.
 */
#include "screens/body_shape.h"

#include <optional>

#include "garage/car_shape_file.h"
#include "platform/files.h"
#include "shapes/shape_files.h"

namespace wb::body {
namespace {

constexpr std::string_view kShapePrefix = "ST";
constexpr std::string_view kBodyShapeId = "car1";

struct BodyShapeState {
  bool read = false;  // for the open car
  std::string file;   // the name of the file read
  std::optional<shapes::Shape3D> shape;
  BodyOutline outline;
  std::string problem;  // why there is no shape
};

BodyShapeState& State() {
  static BodyShapeState state;
  return state;
}

const BodyShapeState& ReadOnce() {
  BodyShapeState& state = State();
  if (state.read) return state;
  // Set before the reading starts, so a failure is remembered too and the file is not tried again
  // at each draw.
  state.read = true;
  const CarShapeFile found = ShapeFileOfOpenCar(kShapePrefix);
  if (found.path.empty()) {
    state.problem = found.problem;
    return state;
  }
  state.file = std::string(LastComponent(found.path));
  const shapes::ShapeResult<shapes::ResourceContainer> st = shapes::ReadShapeFile(found.path);
  if (!st) {
    state.problem = st.Error();
    return state;
  }
  shapes::ShapeResult<shapes::Shape3D> shape =
      shapes::ReadShapeResource(*st, kBodyShapeId, state.file);
  if (!shape) {
    state.problem = shape.Error();
    return state;
  }
  state.shape = std::move(*shape);
  // Worked out from the stored copy, since the result was moved from the line above.
  state.outline = OutlineOf(*state.shape);
  return state;
}

}  // namespace

const shapes::Shape3D* OpenCarShape() {
  const BodyShapeState& state = ReadOnce();
  // Points into the static state, so it must not be kept across ForgetBodyShape.
  return state.shape ? &*state.shape : nullptr;
}

BodyOutline* OpenCarOutline() {
  ReadOnce();
  return &State().outline;
}

std::string ShapeStatusLine() {
  const BodyShapeState& state = ReadOnce();
  if (!state.shape) return "No body shape: " + state.problem;
  return "Body shape: car1 of " + state.file;
}

const std::string& ShapeProblem() {
  return ReadOnce().problem;
}

void ForgetBodyShape() {
  // A fresh state clears the flag, shape, outline and problem together, so nothing of the former
  // car remains.
  State() = BodyShapeState{};
}

}  // namespace wb::body
