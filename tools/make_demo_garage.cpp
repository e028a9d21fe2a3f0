// make_demo_garage [--reset] DIR: lays out a small garage of made-up sample cars in DIR, so
// that a new user sees a working Garage at once. DIR becomes the cars directory (the default
// one, the current folder); "SpareCars" in it is the default spare cars folder, with a
// sub-folder.
//
// Every car is written through the program's own saver, so each one is a file the editor
// loads. The settings file is left to the editor, which creates it with its defaults.
// A DIR that already holds anything is the user's garage now and is left alone, so that the
// edits saved there stay; --reset writes the demo's cars again with their first bytes (and
// touches nothing else in DIR).
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "cardata/car_image.h"
#include "cardata/sim_fields.h"
#include "platform/files.h"
#include "support/sample_shapes.h"

namespace {

using namespace wb;

struct DemoCar {
  const char* base;
  const char* longName;
  const char* shortName;
  std::vector<std::string> description;
  uint8_t gears;
  uint16_t mass;  // x 47 shows as kilograms
  uint16_t maxRpm;
  uint16_t topSpeed;  // mph in the top gear at maxRpm
  uint8_t peakPower;  // the power curve's highest point
  uint16_t halfWidth;
  uint16_t halfLength;
  bool analogSpeedo;
  bool unpacked;
  uint8_t accent;  // the dashboard's trim
};

// clang-format off
const DemoCar kCars[] = {
    // base    long name        short   description                                                  gears mass  rpm  mph  peak width length analog unpacked accent
    {"DEMO", "Demo Roadster", "DEMO", {"A light two-seater for", "learning the editor."},            5, 24, 7200, 142, 28, 58, 132, true,  false, test::kSampleRed},
    {"BOLT", "Bolt GT",       "BOLT", {"Front-engined grand tourer.", "Long legs, heavy brakes."},   6, 31, 7800, 186, 62, 62, 150, true,  false, test::kSampleYellow},
    {"MULE", "Mule Pickup",   "MULE", {"Work truck with a tall", "first gear."},                     4, 42, 5200, 104, 40, 66, 170, false, false, test::kSampleGreen},
    {"ZEPH", "Zephyr Coupe",  "ZEPH", {"Mid-engined coupe.", "Revs high, grips well."},              6, 27, 8600, 171, 48, 60, 138, true,  false, test::kSampleCyan},
    {"KITE", "Kite Spyder",   "KITE", {"Open-top sprinter; its shape", "files are unpacked."},       5, 22, 8100, 158, 32, 56, 128, false, true, test::kSampleYellow},
    {"RAMB", "Rambler Wagon", "RAMB", {"Family estate car."},                                        4, 36, 6000, 118, 26, 64, 160, true,  false, test::kSampleGreen},
};

// Kept in the spare cars folder and its sub-folder.
const DemoCar kSpareCars[] = {
    {"HAWK", "Hawk Rally",    "HAWK", {"Gravel special with soft", "springs."},                      5, 26, 7600, 128, 42, 58, 130, true,  false, test::kSampleRed},
    {"OTTO", "Otto Sedan",    "OTTO", {"Four doors, four gears."},                                   4, 33, 6200, 121, 30, 62, 150, false, false, test::kSampleCyan},
};
const DemoCar kClassicCars[] = {
    {"VINT", "Vintage Racer", "VINT", {"Thin tyres, big engine,", "no downforce at all."},           4, 20, 5800, 135, 45, 50, 120, true,  true, test::kSampleRed},
};
// clang-format on

void SetWord(std::size_t offset, uint16_t value) {
  WriteSimWord(offset, value);
}
void SetInteger(std::size_t offset, int value) {
  WriteSimWord(offset, static_cast<uint16_t>(value));
}
void SetByte(std::size_t offset, int value) {
  SimData()[offset] = static_cast<uint8_t>(value);
}

// Positions on an arc around a centre, from the start angle clockwise, as dashboard needles
// sweep (angles in degrees, 0 pointing right, y growing downwards).
void ArcPositions(std::size_t (*xOffset)(std::size_t), std::size_t (*yOffset)(std::size_t),
                  std::size_t count, int centreX, int centreY, int radius, double startDegrees,
                  double sweepDegrees) {
  for (std::size_t i = 0; i < count; ++i) {
    const double degrees =
        startDegrees + sweepDegrees * static_cast<double>(i) / static_cast<double>(count - 1);
    const double radians = degrees * M_PI / 180.0;
    SetByte(xOffset(i), static_cast<int>(std::lround(centreX + radius * std::cos(radians))));
    SetByte(yOffset(i), static_cast<int>(std::lround(centreY + radius * std::sin(radians))));
  }
}

void FillPhysics(const DemoCar& car) {
  SetByte(sim::kGearCount, car.gears);
  SetWord(sim::kCarMass, car.mass);
  SetWord(sim::kBrakingPower, static_cast<uint16_t>(car.mass * 9));
  SetWord(sim::kIdleRpm, 800);
  SetWord(sim::kShiftDownRpm, static_cast<uint16_t>(car.maxRpm * 45 / 100));
  SetWord(sim::kShiftUpRpm, static_cast<uint16_t>(car.maxRpm * 90 / 100));
  SetWord(sim::kMaxRpm, car.maxRpm);

  // Top gear reaches topSpeed at maxRpm (speed = rpm * 256 / ratio); lower gears step down
  // geometrically to about 40% of it in first.
  const double topRatio = car.maxRpm * 256.0 / car.topSpeed;
  SetWord(sim::GearRatio(0), 0);
  for (std::size_t k = 1; k <= car.gears; ++k) {
    const double share = std::pow(0.4, static_cast<double>(car.gears - k) / (car.gears - 1));
    SetWord(sim::GearRatio(k), static_cast<uint16_t>(std::lround(topRatio / share)));
  }
  // Shift pattern labels in the 80 x 80 knob picture: N in the middle, gears in an H.
  SetWord(sim::KnobPosX(0), 38);
  SetWord(sim::KnobPosY(0), 38);
  for (std::size_t k = 1; k <= sim::kMaxGears; ++k) {
    SetWord(sim::KnobPosX(k), static_cast<uint16_t>(14 + 24 * ((k - 1) / 2)));
    SetWord(sim::KnobPosY(k), static_cast<uint16_t>(k % 2 == 1 ? 12 : 64));
  }

  SetWord(sim::kAeroResistance, static_cast<uint16_t>(200 + car.halfWidth * 2));
  // A smooth torque hill peaking at two thirds of the rev range.
  const double peakPoint = car.maxRpm / 128.0 * 0.66;
  for (std::size_t k = 0; k < sim::kPowerCurvePoints; ++k) {
    const double x = (static_cast<double>(k) - peakPoint) / (peakPoint * 0.9);
    const double value = car.peakPower * std::exp(-x * x);
    SetByte(sim::PowerCurve(k),
            static_cast<int>(std::lround(k * 128.0 > car.maxRpm * 1.1 ? 0 : value)));
  }

  SetWord(sim::kBaseGrip, 320);
  SetByte(sim::kSpeedoNeedleColor, 12);
  SetByte(sim::kTachoNeedleColor, 0);
  SetWord(sim::kOversteering, 140);
  SetWord(sim::kGripAsphalt, 256);
  SetWord(sim::kGripDirt, 180);
  SetWord(sim::kGripIce, 64);
  SetWord(sim::kGripGrass, 150);
  SetWord(sim::kHalfWidth, car.halfWidth);
  SetWord(sim::kCarHeight, static_cast<uint16_t>(car.halfWidth * 9 / 10));
  SetWord(sim::kHalfLength, car.halfLength);
  SetWord(sim::kCollisionRadius, static_cast<uint16_t>(car.halfLength * 11 / 10));
  SetWord(sim::kOnboardHeight, static_cast<uint16_t>(car.halfWidth / 2));

  // Wheels symmetric about the centre: X values and Z values sum to 0, every Y is 0.
  const int x = car.halfWidth * 56;
  const int z = car.halfLength * 40;
  const int wheels[12] = {-x, 0, z, x, 0, z, x, 0, -z, -x, 0, -z};
  for (std::size_t k = 0; k < sim::kWheelCoordCount; ++k) SetInteger(sim::WheelCoord(k), wheels[k]);

  // Steering wheel dots: a quarter circle from the top of the wheel to its right.
  ArcPositions(sim::SteeringDotX, sim::SteeringDotY, sim::kSteeringDotCount, 160, 170, 30, -90, 90);
  if (car.analogSpeedo) {
    SetWord(sim::kSpeedoCenterX, 90);
    SetWord(sim::kSpeedoCenterY, 40);
    SetWord(sim::kSpeedoPosCount, 64);
    ArcPositions(sim::SpeedoPosX, sim::SpeedoPosY, 64, 90, 40, 24, 135, 270);
  } else {
    SetWord(sim::kSpeedoCenterX, 0);
    SetWord(sim::kSpeedoCenterY, 0);
    SetWord(sim::kSpeedoPosCount, 3);
    for (std::size_t i = 0; i < 3; ++i) {  // hundreds, tens and units digits
      SetByte(sim::SpeedoPosX(i), static_cast<int>(76 + 9 * i));
      SetByte(sim::SpeedoPosY(i), 36);
    }
  }
  const std::size_t revPositions = car.maxRpm / 128 + 1;
  SetWord(sim::kRevMeterCenterX, 200);
  SetWord(sim::kRevMeterCenterY, 40);
  SetWord(sim::kRevMeterPosCount, static_cast<uint16_t>(revPositions));
  ArcPositions(sim::RevMeterPosX, sim::RevMeterPosY, revPositions, 200, 40, 26, 135, 270);
}

bool WriteCar(const std::string& dir, const DemoCar& car) {
  ResetCarState();
  FillPhysics(car);
  CarTexts& texts = Car().carTexts;
  for (std::size_t i = 0; i < car.description.size() && i < kDescriptionLines; ++i) {
    texts.description[i] = car.description[i];
  }
  texts.shortName = car.shortName;
  texts.longName = car.longName;
  const std::string resource = dir + "CAR" + car.base + ".RES";
  if (CarFileResult saved = SaveCarFile(resource); !saved) {
    std::fprintf(stderr, "make_demo_garage: %s: %s\n", resource.c_str(), saved.message.c_str());
    return false;
  }
  // Check it the way the Garage will read it.
  if (CarFileResult loaded = LoadCarFile(resource); !loaded) {
    std::fprintf(stderr, "make_demo_garage: %s: %s\n", resource.c_str(), loaded.message.c_str());
    return false;
  }
  // The car's own shape files, made up like its record: a body of its size and a dashboard
  // whose gauges sit where its needles turn; packed as the game's are, but for the cars whose
  // description says they are unpacked.
  test::SampleDashboardLook look;
  look.accent = car.accent;
  look.digitalSpeedo = !car.analogSpeedo;
  const std::vector<uint8_t> dashboard = test::SampleDashboard(look);
  const std::vector<uint8_t> body = test::SampleBody(
      static_cast<int16_t>(car.halfWidth), static_cast<int16_t>(car.halfWidth * 9 / 10),
      static_cast<int16_t>(car.halfLength), static_cast<int16_t>(car.halfWidth * 56 / 64),
      static_cast<int16_t>(car.halfLength * 40 / 64));
  const struct {
    const char* prefix;
    const char* extension;
    const std::vector<uint8_t>& unpacked;
  } shapes[] = {{"ST", car.unpacked ? ".3SH" : ".P3S", body},
                {"STDA", car.unpacked ? ".VSH" : ".PVS", dashboard},
                {"STDB", car.unpacked ? ".VSH" : ".PVS", dashboard}};
  for (const auto& shape : shapes) {
    const std::string name = std::string(shape.prefix) + car.base + shape.extension;
    const std::vector<uint8_t> bytes =
        car.unpacked ? shape.unpacked : test::PackTwoPasses(shape.unpacked);
    if (FileStatus written = WriteWholeFile(dir + name, bytes); !written) {
      std::fprintf(stderr, "make_demo_garage: %s%s: %s\n", dir.c_str(), name.c_str(),
                   written.message.c_str());
      return false;
    }
  }
  return true;
}

bool EnsureFolder(const std::string& path) {
  if (FolderExists(path)) return true;
  if (MakeFolder(path)) return true;
  std::fprintf(stderr, "make_demo_garage: cannot make the folder %s\n", path.c_str());
  return false;
}

bool HoldsAnything(const char* dir) {
  std::error_code error;
  return std::filesystem::exists(dir, error) && !std::filesystem::is_empty(dir, error);
}

}  // namespace

int main(int argc, char** argv) {
  const bool reset = argc == 3 && std::string(argv[1]) == "--reset";
  if (argc != 2 && !reset) {
    std::fprintf(stderr, "usage: make_demo_garage [--reset] DIR\n");
    return 1;
  }
  const char* dir = argv[argc - 1];
  if (!reset && HoldsAnything(dir)) {
    std::printf("Demo garage in %s kept as it is (make demo-reset lays it out afresh)\n", dir);
    return 0;
  }
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  if (error) {
    std::fprintf(stderr, "make_demo_garage: cannot make %s: %s\n", dir, error.message().c_str());
    return 1;
  }
  std::string root = dir;
  if (root.back() != '/') root += '/';
  const std::string spare = root + "SpareCars/";
  const std::string classic = spare + "CLASSIC/";
  if (!EnsureFolder(spare) || !EnsureFolder(classic)) return 1;

  for (const DemoCar& car : kCars) {
    if (!WriteCar(root, car)) return 1;
  }
  for (const DemoCar& car : kSpareCars) {
    if (!WriteCar(spare, car)) return 1;
  }
  for (const DemoCar& car : kClassicCars) {
    if (!WriteCar(classic, car)) return 1;
  }
  std::printf("Demo garage ready in %s\n", dir);
  return 0;
}
