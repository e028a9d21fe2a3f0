// Where the Garage's cars list stands after a command and after editing: the cursor rests on
// the car the user acted on (a copy, a renamed car, the car edited), and a long name saved
// with F10 is listed as soon as the Garage shows again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "garage/garage_screen_fixture.h"

namespace wb::test {
namespace {

// The rows of the cars list from the first on, and which one the cursor is on (white).
struct Listed {
  std::vector<std::string> rows;
  int cursor = 0;
};

std::string Row(const std::string& base, const std::string& longName) {
  std::string row = base + "  " + longName;
  return row + std::string(30 - row.size(), ' ');
}

class GarageCursorTest : public GarageTest {
 protected:
  void SetUp() override {
    GarageTest::SetUp();
    AddCars(Cars(), 3);  // C001, C002, C003 ("Car C001", ...)
  }
  static Listed ListedCars(const Frame& frame, int count) {
    Listed listed;
    for (int row = 1; row <= count; ++row) {
      listed.rows.push_back(Text(frame, 60, RowY(row), 30));
      if (Colour(frame, 60, RowY(row), 4) == kWhite) listed.cursor = row;
    }
    return listed;
  }
};

TEST_F(GarageCursorTest, TheCursorRestsOnTheCarACommandMadeOrRenamed) {
  const struct {
    const char* keys;
    std::vector<std::string> rows;
    int cursor;
  } cases[] = {
      // The copy sorts before, between and after the others.
      {R"(Down Down F5 "a000" Enter)",
       {Row("A000", "Car C003"), Row("C001", "Car C001"), Row("C002", "Car C002"),
        Row("C003", "Car C003")},
       1},
      {R"(Down F5 "zzzz" Enter)",
       {Row("C001", "Car C001"), Row("C002", "Car C002"), Row("C003", "Car C003"),
        Row("ZZZZ", "Car C002")},
       4},
      // A renamed car moves in the sorted list, and the cursor with it.
      {R"(F6 "zzzz" Enter)",
       {Row("C002", "Car C002"), Row("C003", "Car C003"), Row("ZZZZ", "Car C001"),
        std::string(30, ' ')},
       3},
      {R"(Down Down F6 "a000" Enter)",
       {Row("A000", "Car C003"), Row("C001", "Car C001"), Row("C002", "Car C002"),
        std::string(30, ' ')},
       1},
      // A refused name leaves the cursor where it was.
      {R"(Down F6 "c003" Enter Enter)",
       {Row("C001", "Car C001"), Row("C002", "Car C002"), Row("C003", "Car C003"),
        std::string(30, ' ')},
       2},
  };
  for (const auto& c : cases) {
    fs::remove_all(Cars());
    AddCars(Cars(), 3);
    const SessionResult run = Run(c.keys);
    const Listed listed = ListedCars(run.LastFrame(), 4);
    EXPECT_EQ(listed.rows, c.rows) << c.keys;
    EXPECT_EQ(listed.cursor, c.cursor) << c.keys;
  }
}

TEST_F(GarageCursorTest, ALongNameSavedWithF10IsListedOnTheWayBack) {
  // The Text screen's cursor wraps up from the first line to the long name.
  const std::string newName = "A Longer Name Saved";
  const std::string edit =
      "Down Enter F5 Up Enter " + RepeatKey("Backspace", 20) + "\"" + newName + "\" Enter F10 y";
  const Listed back = ListedCars(Run(edit + " F1").LastFrame(), 3);
  EXPECT_EQ(back.rows, (std::vector<std::string>{Row("C001", "Car C001"), Row("C002", newName),
                                                 Row("C003", "Car C003")}));
  EXPECT_EQ(back.cursor, 2) << "on the car edited";
  // The next command that reads the folder lists it so too, and its copy.
  const Listed copied = ListedCars(Run(edit + R"( F1 F5 "zzzz" Enter)").LastFrame(), 4);
  EXPECT_EQ(copied.rows[1], Row("C002", newName));
  EXPECT_EQ(copied.rows[3], Row("ZZZZ", newName));

  // Edited again and left without saving: the list shows what the file holds.
  const Listed discarded =
      ListedCars(Run("Down Enter F5 Up Enter Backspace Enter F1 y").LastFrame(), 3);
  EXPECT_EQ(discarded.rows[1], Row("C002", newName));
  EXPECT_EQ(discarded.cursor, 2);
}

}  // namespace
}  // namespace wb::test
