// wrenchbay set FILE NAME=VALUE...
#include <memory>
#include <variant>

#include "cli/commands.h"
#include "cli/exit_codes.h"
#include "cli/loaded_car.h"
#include "cli/messages.h"

namespace wb::cli {
namespace {

// Changes named values of a car file, all or none. RunSet first turns every assignment into a
// Change or a refusal without touching the file; only when nothing was refused does it load the
// car, apply the changes to the snapshot and save it back to the same path. CheckAssignment does
// all the checking, so Apply can write without any checks of its own.
constexpr std::string_view kName = "set";

struct SetOptions {
  std::string file;
  std::vector<std::string> assignments;
};

// One NAME=VALUE, checked: a number for a value of the record, or a text's bytes.
struct Change {
  // The alternative held here decides which member below counts: number for a SimValue, text for a
  // TextValue.
  std::variant<SimValue, TextValue> target;
  int32_t number = 0;
  std::string text;
};

// The change an assignment asks for, or why it cannot be made.
std::variant<Change, std::string> CheckAssignment(std::string_view assignment) {
  const std::size_t equals = assignment.find('=');
  // Only the first equals sign splits, so longName=a=b sets longName to "a=b". An empty name is
  // refused here, while an empty value goes on to the checks of its kind.
  if (equals == std::string_view::npos || equals == 0) {
    return std::string(assignment) + ": an assignment is NAME=VALUE, as in carMass=40";
  }
  const std::string_view name = assignment.substr(0, equals);
  const std::string_view value = assignment.substr(equals + 1);
  const NamedValue found = FindValue(name);
  if (found.text) {
    CheckedText checked = CheckText(*found.text, value);
    if (!checked.bytes) return checked.refusal;
    return Change{*found.text, 0, std::move(*checked.bytes)};
  }
  // Neither a text nor a record value was found, so the lookup's own explanation is passed on.
  if (!found.sim) return found.refusal;
  const std::string valueName = found.sim->Name();
  // Parsing into 64 bits lets a number too large for its field, such as 70000 for a word, reach
  // the range check and be refused with the field's name.
  const std::optional<int64_t> number = ParseWholeNumber(value);
  if (!number) {
    return valueName + ": \"" + std::string(value) + "\" is not a whole number (" +
           RangeText(found.sim->Type()) + ")";
  }
  if (std::optional<std::string> refusal = NumberRefusal(valueName, found.sim->Type(), *number)) {
    return *refusal;
  }
  // The cast cannot lose digits, because NumberRefusal has already held the number to the field's
  // range.
  return Change{*found.sim, static_cast<int32_t>(*number), {}};
}

void Apply(const Change& change, CarSnapshot& car) {
  if (const SimValue* value = std::get_if<SimValue>(&change.target)) {
    WriteValue(car.Sim(), *value, change.number);
  } else {
    // TextOf gives a reference into the car's texts, so the assignment changes the snapshot
    // itself.
    TextOf(car.texts, std::get<TextValue>(change.target)) = change.text;
  }
}

int RunSet(const SetOptions& options, std::ostream& err) {
  std::vector<Change> changes;
  std::vector<std::string> refusals;
  for (const std::string& assignment : options.assignments) {
    std::variant<Change, std::string> checked = CheckAssignment(assignment);
    if (Change* change = std::get_if<Change>(&checked)) {
      changes.push_back(std::move(*change));
    } else {
      refusals.push_back(std::get<std::string>(checked));
    }
  }
  if (!refusals.empty()) {
    // All refusals but the last are plain lines; the last goes through UsageRefusal, so the --help
    // hint appears once, at the end. Writing i + 1 < size avoids subtracting from an unsigned
    // count.
    for (std::size_t i = 0; i + 1 < refusals.size(); ++i) Tell(err, kName, refusals[i]);
    return UsageRefusal(err, kName,
                        refusals.back() + "\nNothing was written to " + options.file + ".");
  }
  LoadedCar loaded = LoadCar(options.file);
  if (!loaded.car) {
    Tell(err, kName, options.file + ": " + loaded.message);
    return kExitFailed;
  }
  // Changes are applied in command-line order, so with carMass=40 carMass=50 the later one wins
  // and 50 is saved.
  for (const Change& change : changes) Apply(change, *loaded.car);
  if (CarFileResult saved = SaveCar(*loaded.car, options.file); !saved) {
    Tell(err, kName, options.file + ": " + saved.message + " The file was left as it was.");
    return kExitFailed;
  }
  return kExitOk;
}

}  // namespace

Command AddSetCommand(CLI::App& parent) {
  auto options = std::make_shared<SetOptions>();
  CLI::App* app = parent.add_subcommand(
      std::string(kName), "Change named fields and texts of a car and save it as F10 does");
  app->add_option("FILE", options->file, "The car resource file to change")->required();
  app->add_option("NAME=VALUE", options->assignments,
                  "Values to set: carMass=40, gearRatio[3]=8000, "
                  "steeringDots[2].x=150,\nlongName=\"Fast car\"")
      ->required();
  app->footer(
      "Names are those 'wrenchbay show' prints; arrays count from 0. A byte takes 0 to 255, a\n"
      "word 0 to 65535, an integer (wheelCoord) -32768 to 32767. Texts take the characters of\n"
      "the game's character set, without \"]\": description[0] to description[8] at most 32,\n"
      "shortName 4, longName 20. Every assignment is checked before anything is written; the\n"
      "car is then saved atomically, in the layout the editor's F10 writes.\n"
      "Exit codes: 0 when saved, 1 when the car could not be loaded or saved, 64 for a wrong\n"
      "command line or a refused assignment (nothing is written then).");
  return {app, [options](std::ostream&, std::ostream& err) { return RunSet(*options, err); }};
}

}  // namespace wb::cli
