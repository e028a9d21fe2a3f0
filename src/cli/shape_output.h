// Where the shape-file commands (unpack, render, shape) and export put what they make: the
// file named by -o, written whole through the file layer's safe write under exactly that name,
// or standard output when it is left out or "-". They refuse to write over what is not theirs:
// a car resource file, and the game's shape files (an unpack may make a new unpacked one, but
// writes over no existing shape file), whether the name says so or what an existing file of
// that name holds (a link, or another name of a hard-linked file, is written through).
#pragma once

#include <cstdint>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

namespace wb::cli {

enum class ShapeOutput {
  kUnpackedShapeFile,  // unpack: an unpacked file (".3SH", ".VSH") may be written
  kOtherFile,          // render, shape: no shape file at all
};

// Why the destination is refused, or "" when it may be written.
std::string RefusalOfOutput(std::string_view output, ShapeOutput kind);

// Whether the output goes to standard output.
bool ToStandardOutput(std::string_view output);

// Writes the bytes; returns the exit code (failures are told on err).
int WriteOutput(std::string_view command, std::string_view output, std::span<const uint8_t> bytes,
                std::ostream& out, std::ostream& err);

}  // namespace wb::cli
