// The undo history keeps each change as the bytes and texts that differ: taking a change back
// and bringing it again gives exactly the states it was made between, and a history of many
// changes reaches back to the state loaded.
#include "app/undo_history.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace wb {
namespace {

CarSnapshot LoadedCar() {
  CarSnapshot car;
  // Wraps at 256 (byte 100 holds 700 - 512 = 188), so neighbouring bytes always differ and a byte
  // put back in the wrong place shows.
  for (std::size_t i = 0; i < kCarImageSize; ++i) car.carImage[i] = static_cast<uint8_t>(i * 7);
  car.carTexts.shortName = "ANSX";
  car.carTexts.longName = "Demo Roadster";
  car.carTexts.description[0] = "First line of the description";
  return car;
}

TEST(CarChange, TakesBackAndBringsAgainExactlyWhatChanged) {
  const struct {
    const char* name;
    std::function<void(CarSnapshot&)> edit;
    // The limits for image edits leave four bytes for each changed stretch and two for each
    // changed byte: 4 + 2 = 6 for one byte, 4 + 4 = 8 for a word, 6 + 6 = 12 for two bytes far
    // apart. The text limits are only rough.
    std::size_t encodedAtMost;
  } cases[] = {
      {"one byte", [](CarSnapshot& c) { c.carImage[100] ^= 1; }, 6},
      {"one word", [](CarSnapshot& c) { c.carImage[200] += 1, c.carImage[201] += 1; }, 8},
      {"the first and the last byte",
       [](CarSnapshot& c) { c.carImage[0] ^= 0xFF, c.carImage[kCarImageSize - 1] ^= 0xFF; }, 12},
      {"every byte",
       [](CarSnapshot& c) {
         // No byte equals its complement, so the whole image differs as one stretch.
         for (uint8_t& byte : c.carImage) byte = static_cast<uint8_t>(~byte);
       },
       4 + 2 * kCarImageSize},
      {"the long name", [](CarSnapshot& c) { c.carTexts.longName = "Demo Roadster GT"; }, 64},
      {"a description line emptied", [](CarSnapshot& c) { c.carTexts.description[0].clear(); }, 64},
      {"a text and a byte",
       [](CarSnapshot& c) { c.carTexts.description[8] = "Last", c.carImage[38] = 0; }, 64},
  };
  for (const auto& c : cases) {
    const CarSnapshot before = LoadedCar();
    CarSnapshot after = before;
    c.edit(after);
    const std::optional<CarChange> change = CarChange::Between(before, after);
    ASSERT_TRUE(change) << c.name;
    EXPECT_LE(change->EncodedSize(), c.encodedAtMost) << c.name;
    // TakeBack starts from the state after the change, and BringBack then works on what TakeBack
    // left, so one state makes the whole round trip.
    CarSnapshot state = after;
    change->TakeBack(state);
    EXPECT_EQ(state, before) << c.name;
    change->BringBack(state);
    EXPECT_EQ(state, after) << c.name;
  }
  EXPECT_FALSE(CarChange::Between(LoadedCar(), LoadedCar())) << "no change, nothing kept";
}

// Random edits as the screens make them (a byte, a word, a stretch of the curve, a text),
// then every one undone and redone.
TEST(UndoHistory, ReachesBackToTheLoadedStateAndForwardToTheLast) {
  // The fixed seed gives the same edits on every run, so a failure can be repeated.
  std::mt19937 random(23);
  const auto below = [&random](std::size_t n) { return std::size_t{random() % n}; };
  UndoHistory history;
  const CarSnapshot loaded = LoadedCar();
  history.Start(loaded);
  std::vector<CarSnapshot> states = {loaded};
  for (int i = 0; i < 3000; ++i) {
    CarSnapshot next = states.back();
    switch (below(4)) {
      case 0:
        next.carImage[below(kCarImageSize)] += 1;
        break;
      case 1: {
        // One short of the size, so that at + 1 is still inside the image.
        const std::size_t at = below(kCarImageSize - 1);
        next.carImage[at] += 1;
        next.carImage[at + 1] -= 3;
        break;
      }
      case 2:
        // Changes every other byte, leaving an unchanged one between each two: at least 41
        // separate bytes (699 to 779), at most 390 (0 to 778).
        for (std::size_t k = below(700); k < 780; k += 2) next.carImage[k] ^= 0x55;
        break;
      default:
        // The number of the round is never used twice, so this edit too is a real change.
        next.carTexts.description[below(kDescriptionLines)] = std::to_string(i);
        break;
    }
    history.Record(states.back(), next);
    states.push_back(next);
  }
  // Holds only if each of the 3000 edits changed something and no old step was dropped to save
  // room.
  ASSERT_EQ(history.UndoSteps(), states.size() - 1);

  CarSnapshot current = states.back();
  // The test comes before the decrement: the body sees 2999 first and 0 last, and the unsigned
  // index is not used after it wraps.
  for (std::size_t back = states.size() - 1; back-- > 0;) {
    const std::optional<CarSnapshot> undone = history.Undo(current);
    ASSERT_TRUE(undone);
    ASSERT_EQ(*undone, states[back]) << back;
    current = *undone;
  }
  EXPECT_FALSE(history.Undo(current)) << "nothing before the loaded state";
  // Undone all the way, the car equals the one given to Start, which counts as saved.
  EXPECT_TRUE(history.IsSaved(current));
  for (std::size_t forward = 1; forward < states.size(); ++forward) {
    const std::optional<CarSnapshot> redone = history.Redo(current);
    ASSERT_TRUE(redone);
    ASSERT_EQ(*redone, states[forward]) << forward;
    current = *redone;
  }
  EXPECT_FALSE(history.Redo(current));
}

TEST(UndoHistory, ANewChangeDropsWhatWasUndoneAndNoChangeKeepsNothing) {
  UndoHistory history;
  const CarSnapshot loaded = LoadedCar();
  history.Start(loaded);
  CarSnapshot raised = loaded;
  raised.carImage[300] += 1;
  history.Record(loaded, raised);
  const std::optional<CarSnapshot> undone = history.Undo(raised);
  ASSERT_TRUE(undone);
  EXPECT_EQ(*undone, loaded);
  CarSnapshot lowered = loaded;
  // The byte was 52 (2100 modulo 256): raised has 53 and lowered 51, so the two branches cannot be
  // mistaken for each other.
  lowered.carImage[300] -= 1;
  history.Record(loaded, lowered);
  EXPECT_EQ(history.RedoSteps(), 0u);
  history.Record(lowered, lowered);
  EXPECT_EQ(history.UndoSteps(), 1u);
  // The one step left leads from lowered to loaded; the equal pair recorded above added none.
  EXPECT_EQ(history.Undo(lowered), loaded);
}

}  // namespace
}  // namespace wb
