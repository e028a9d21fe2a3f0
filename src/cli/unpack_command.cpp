// wrenchbay unpack FILE [-o OUT]
#include <memory>

#include "cli/commands.h"
#include "cli/exit_codes.h"
#include "cli/messages.h"
#include "cli/shape_output.h"
#include "shapes/shape_files.h"

namespace wb::cli {
namespace {

// Adds a subcommand that unpacks one packed shape file to a file or to standard output. Parsing
// fills an UnpackOptions that the returned action reads later; the action checks both names, then
// reads, then writes.
constexpr std::string_view kName = "unpack";

struct UnpackOptions {
  std::string file;
  std::string output;  // "" or "-" for standard output
};

int RunUnpack(const UnpackOptions& options, std::ostream& out, std::ostream& err) {
  // An empty refusal means the output is acceptable. With both names wrong, only the output is
  // reported.
  if (const std::string refusal = RefusalOfOutput(options.output, ShapeOutput::kUnpackedShapeFile);
      !refusal.empty()) {
    return UsageRefusal(err, kName, refusal);
  }
  if (!shapes::IsPackedShapeName(options.file)) {
    return UsageRefusal(err, kName,
                        options.file + " is not named as a packed shape file (.P3S or .PVS)");
  }
  // The unpacked bytes are complete in memory before WriteOutput is called, so a failed read or
  // unpack leaves an earlier output file as it was.
  const shapes::ShapeResult<std::vector<uint8_t>> unpacked =
      shapes::ReadUnpackedShapeFile(options.file);
  if (!unpacked) {
    Tell(err, kName, unpacked.Error());
    return kExitFailed;
  }
  return WriteOutput(kName, options.output, *unpacked, out, err);
}

}  // namespace

Command AddUnpackCommand(CLI::App& parent) {
  // CLI11 keeps references to these fields and fills them after this function has returned. The
  // action's copy of the pointer keeps them alive; a local struct would dangle.
  auto options = std::make_shared<UnpackOptions>();
  CLI::App* app =
      parent.add_subcommand(std::string(kName), "Write the unpacked bytes of a packed shape file");
  app->add_option("FILE", options->file, "The packed shape file (.P3S or .PVS)")->required();
  app->add_option("-o,--output", options->output,
                  "The file to write (atomically), such as STDADEMO.VSH;\n"
                  "standard output when left out or -")
      ->type_name("FILE");
  app->footer(
      "The game reads the unpacked files (.3SH, .VSH) as well as the packed ones. A car set\n"
      "with both kinds of one file is not copied, moved or renamed by the Garage until one goes.\n"
      "Exit codes: 0 when written, 1 when the file could not be read or unpacked or the output\n"
      "not written, 64 for a wrong command line (a car or packed shape file as the output).");
  return {app, [options](std::ostream& out, std::ostream& err) {
            return RunUnpack(*options, out, err);
          }};
}

}  // namespace wb::cli
