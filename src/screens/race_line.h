// The line of race figures the Engine, Gears and Misc screens show at their top: 0-60 and
// 0-100 mph, the quarter mile's time and speed and the top speed of the open car, as the
// game's own model of a straight run computes them.
#pragma once

#include <string>

#include "model/race_model.h"

namespace wb {

// Where the line is: the free band between the frame's top edge and the screens' first
// headings (y = 40).
inline constexpr int kRaceLineX = 60;
inline constexpr int kRaceLineY = 20;

// "0-60  5.40s  0-100 13.25s  1/4 mile 13.90s @ 102  top 145 mph"; "---" for a mark never
// reached within 120 s.
std::string RaceLineText(const RaceFigures& figures);

// The figures of the open car, run again only when a byte the model reads has changed since
// the last run.
const RaceFigures& OpenCarRaceFigures();

// Draws the line: in full when redraw is true (the surface was just cleared); repainting in
// place, only when the figures changed since it was drawn, which a cursor move never does.
void DrawRaceLine(bool redraw);

}  // namespace wb
