// The boxes under the program's own headless display: keys typed ahead in one batch act
// exactly as keys typed one by one, and the box is shown before each wait.
#include <optional>

#include "platform/display_headless.h"
#include "platform/key_script.h"
#include "support/screen_reader.h"
#include "ui/entry_boxes.h"
#include "ui_fixture.h"

namespace wb::test {
namespace {

class HeadlessBoxesTest : public UiTest {
 protected:
  HeadlessDisplay& Run(std::string_view script) {
    const KeyScript parsed = ParseKeyScript(script);
    EXPECT_EQ(parsed.error, "");
    display_.emplace(parsed.batches, HeadlessOptions{});
    InstallDisplay(&*display_);
    return *display_;
  }
  std::optional<HeadlessDisplay> display_;
};

TEST_F(HeadlessBoxesTest, TypedAheadKeysEditLikeSingleKeys) {
  HeadlessDisplay& display = Run("{Left Left \"3\" Up}");
  EXPECT_THROW(ColorPicker(55, "Color"), KeyScriptExhausted);
  // One frame before the batch, one when the box waits again after it.
  ASSERT_EQ(display.FramesCaptured(), 2u);
  EXPECT_EQ(TextAt(display.LastFrame(), 308, 200, 3), "109") << "99, then Up at the tens";
}

TEST_F(HeadlessBoxesTest, TextTypedAsOneBatch) {
  HeadlessDisplay& display = Run("{\"vga\" Backspace \"A\" Enter}");
  EXPECT_EQ(TextEntry("", "Video Driver", 4), "vgA");
  EXPECT_EQ(display.FramesCaptured(), 1u);
  EXPECT_EQ(TextAt(Screen().Capture(), 168, 192, 4), "vgA ");
}

}  // namespace
}  // namespace wb::test
