// The open car's car1 shape for the Body screen: read from the car's ST file the first time
// the screen asks for it after the car was opened (never again per frame), and the one line
// that says what the views show.
#pragma once

#include <string>

#include "shapes/shape3d.h"
#include "ui/body_views.h"

namespace wb::body {

// The shape, or nullptr when the car has none that can be read; and its outline as the views
// draw it, worked out when it was read (without a shape an empty one, of which the views draw
// the grid alone, and keep its picture as they keep a shape's).
const shapes::Shape3D* OpenCarShape();
BodyOutline* OpenCarOutline();
// The line under the panel: which file the shape is from, or why there is none.
std::string ShapeStatusLine();
// Why there is no shape (empty when there is one).
const std::string& ShapeProblem();

// A car was opened, or the program starts again: the shape is read when the screen next asks
// for it.
void ForgetBodyShape();

}  // namespace wb::body
