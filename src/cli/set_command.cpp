// wrenchbay set FILE... NAME=VALUE... [--strict] [--force]
#include <memory>

#include "cli/assignments.h"
#include "cli/commands.h"
#include "cli/editor_lock.h"
#include "cli/exit_codes.h"
#include "cli/file_arguments.h"
#include "cli/loaded_car.h"
#include "cli/messages.h"
#include "model/car_rules.h"
#include "platform/files.h"

namespace wb::cli {
namespace {

constexpr std::string_view kName = "set";

struct SetOptions {
  std::vector<std::string> arguments;  // files, then assignments
  bool strict = false;
  bool force = false;
};

// The command line's files and checked assignments, or why they cannot be used.
struct SetRequest {
  std::vector<std::string> files;
  std::vector<Assignment> assignments;
  // Filled for both misplaced words and bad assignments. RunSet goes on to the files only when
  // this is empty.
  std::vector<std::string> refusals;
};

// Sorts the words in one pass: files up to the first assignment, assignments from there on.
// Nothing is thrown or printed here; what is wrong is collected in refusals, so that RunSet can
// tell it all at once.
SetRequest RequestOf(const std::vector<std::string>& arguments) {
  SetRequest request;
  bool assigning = false;
  for (const std::string& argument : arguments) {
    // A word that looks like an assignment is still a file if a file of that name exists, but only
    // before the first assignment. After that, each word goes to ParseAssignment, even the name of
    // an existing file.
    if (!assigning && (!LooksLikeAssignment(argument) || PathExists(argument))) {
      request.files.push_back(argument);
      continue;
    }
    assigning = true;
    ParsedAssignment parsed = ParseAssignment(argument);
    if (parsed.assignment) {
      request.assignments.push_back(std::move(*parsed.assignment));
    } else {
      request.refusals.push_back(std::move(parsed.refusal));
    }
  }
  if (!assigning) {
    // The last word was meant as an assignment when it is no file.
    if (request.files.size() > 1 && !PathExists(request.files.back())) {
      // For "set CAR1.RES carMass", both words landed in files and carMass does not exist, so it
      // is refused as a half-written assignment. The message uses back(), so it has to be built
      // before the pop below.
      request.refusals.push_back(request.files.back() +
                                 ": an assignment is NAME=VALUE, as in carMass=40 (or NAME+=N, "
                                 "NAME-=N, NAME*=F)");
      // With the stray word gone, CAR1.RES is the only file left and RunSet can name it in its
      // closing line.
      request.files.pop_back();
    } else {
      request.refusals.push_back(
          "NAME=VALUE is required: give the values to set after the car files");
    }
  } else if (request.files.empty()) {
    request.refusals.push_back("no car file: give the files first, then NAME=VALUE...");
  }
  return request;
}

// What became of the files, for the exit code: any failure outweighs a file left alone for
// an editor holding it.
struct Tally {
  bool failed = false;
  bool held = false;
  int Code() const { return failed ? kExitFailed : held ? kExitInUse : kExitOk; }
};

// The rules the edit broke that the car kept before it.
std::vector<RuleWarning> NewlyBroken(const CarSnapshot& before, const CarSnapshot& after) {
  // BrokenRules takes no car: it judges the one last opened in memory. Each call must therefore
  // directly follow the opening of its car, and the edited car is the one left open on return.
  OpenInMemory(before);
  const std::vector<RuleWarning> old = BrokenRules();
  OpenInMemory(after);
  std::vector<RuleWarning> now = BrokenRules();
  // A break the car already had is dropped, so an edit to a car that broke a rule before is
  // neither warned about nor refused by --strict for that old break.
  std::erase_if(now, [&](const RuleWarning& warning) {
    return std::any_of(old.begin(), old.end(),
                       [&](const RuleWarning& o) { return o.SameBreak(warning); });
  });
  return now;
}

// Takes one car through load, edit, rule check, lock check and write. Each early return comes
// before WriteCar, so the file is untouched by it. The tally is only ever set, never cleared, so a
// later success cannot hide an earlier failure.
void SetOne(const std::string& path, const SetRequest& request, const SetOptions& options,
            EditorLocks& locks, std::ostream& err, Tally& tally) {
  // Begins with a space because it is appended to a sentence; the --strict branch, which prints it
  // alone, cuts that space off.
  const std::string untouched = " Nothing was written to " + path + ".";
  const LoadedCar loaded = ReadCar(path);
  if (!loaded.car) {
    Tell(err, kName, loaded.message);
    tally.failed = true;
    return;
  }
  // The edit works on a copy, since NewlyBroken needs the car as it was loaded.
  CarSnapshot car = *loaded.car;
  if (std::optional<std::string> refusal = ApplyAssignments(request.assignments, car)) {
    Tell(err, kName, path + ": " + *refusal + "." + untouched);
    tally.failed = true;
    return;
  }
  const std::vector<RuleWarning> broken = NewlyBroken(*loaded.car, car);
  for (const RuleWarning& warning : broken) {
    Tell(err, kName,
         path + (options.strict ? ": refused by --strict: " : ": warning: ") + warning.text);
  }
  // Tested after the loop, so that each newly broken rule is told before the car is refused.
  if (options.strict && !broken.empty()) {
    Tell(err, kName, untouched.substr(1));
    tally.failed = true;
    return;
  }
  // Looked up after the edit is checked, so a car whose edit is refused counts as failed and not
  // as held, even in a folder an editor is using.
  if (const std::optional<std::string> held = locks.HeldFolderOf(path)) {
    if (!options.force) {
      Tell(err, kName, EditorHoldsMessage(path, *held));
      tally.held = true;
      return;
    }
    // With --force the held car is announced and then written like the others; the tally is not
    // marked as held.
    Tell(err, kName, ForcedMessage(path));
  }
  if (const WrittenCar written = WriteCar(car, path); !written) {
    Tell(err, kName, written.message + ". The file was left as it was.");
    tally.failed = true;
  }
}

int RunSet(const SetOptions& options, std::ostream& err) {
  const SetRequest request = RequestOf(options.arguments);
  if (!request.refusals.empty()) {
    // The last refusal is kept back for UsageRefusal, which also supplies the exit code.
    for (std::size_t i = 0; i + 1 < request.refusals.size(); ++i) {
      Tell(err, kName, request.refusals[i]);
    }
    // The count is of the words given, before patterns are expanded, so a single CAR*.RES is named
    // as that pattern.
    const std::string nothing = request.files.size() == 1
                                    ? "Nothing was written to " + request.files.front() + "."
                                    : std::string("Nothing was written.");
    return UsageRefusal(err, kName, request.refusals.back() + "\n" + nothing);
  }
  const FileArguments files = ExpandFileArguments(request.files);
  Tally tally;
  // A file argument that cannot be used sets the exit code but does not stop the remaining files.
  for (const std::string& refusal : files.refusals) {
    Tell(err, kName, refusal);
    tally.failed = true;
  }
  // One object serves all the files and lives until the last of them has been written.
  EditorLocks locks;
  for (const std::string& path : files.paths) {
    if (path == kStandardInput) {
      Tell(err, kName, "- : set writes the files it changes, so it cannot take standard input");
      tally.failed = true;
      continue;
    }
    SetOne(path, request, options, locks, err, tally);
  }
  return tally.Code();
}

}  // namespace

Command AddSetCommand(CLI::App& parent) {
  // CLI11 keeps references to these fields and fills them when it parses, after this function has
  // returned. The returned callback shares ownership, which keeps them alive until RunSet reads
  // them.
  auto options = std::make_shared<SetOptions>();
  CLI::App* app = parent.add_subcommand(
      std::string(kName), "Change named fields and texts of cars and save them as F10 does");
  app->add_option("ARGUMENTS", options->arguments,
                  "The car files (patterns such as CAR*.RES too), then what to set:\n"
                  "carMass=40, gearRatio[3]=8000, baseGrip*=1.1, powerCurve[10..20]+=5,\n"
                  "steeringDots[2].x=150, longName=\"Fast car\"")
      ->type_name("FILE... NAME=VALUE...")
      ->required();
  app->add_flag("--strict", options->strict,
                "Refuse an edit that breaks one of the car's rules (see 'wrenchbay check')");
  app->add_flag("--force", options->force,
                "Write the cars even while an editor is using their garage");
  app->footer(
      "Names are those 'wrenchbay show' prints; arrays count from 0, and a range names a run of\n"
      "elements, both ends included. NAME+=N and NAME-=N add and subtract, NAME*=F multiplies\n"
      "by a decimal and rounds to the nearest (halves to even). A byte takes 0 to 255, a word\n"
      "0 to 65535, an integer (wheelCoord) -32768 to 32767, gearCount 1 to 6; a result that\n"
      "does not fit is refused, never wrapped. Texts take the characters of the game's\n"
      "character set, without \"]\": description[0] to description[8] at most 32, shortName 4,\n"
      "longName 20. Every assignment is checked before any file is read; each car then gets\n"
      "all of them or none, and is saved atomically, in the layout the editor's F10 writes. An\n"
      "edit that breaks a rule of the car is reported as a warning, or refused with --strict.\n"
      "A car in a folder that a running editor holds is left alone unless --force is given.\n"
      "Exit codes: 0 when every car was saved, 1 when a car could not be loaded, changed or\n"
      "saved (the others are still saved), 64 for a wrong command line or a refused\n"
      "assignment (nothing is written then), 75 when an editor is using a car's garage.");
  return {app, [options](std::ostream&, std::ostream& err) { return RunSet(*options, err); }};
}

}  // namespace wb::cli
