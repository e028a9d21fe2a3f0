// The resource container: where each resource starts and ends, and the headers it refuses.
#include "shapes/resource_container.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/shape_builder.h"

namespace wb::shapes {
namespace {

using test::Bytes;
using test::ResourceFileBuilder;

// Builds small resource files in memory, reads them as containers and checks which bytes each id
// yields, or which message a bad header gives. The builder lays the data out in the order of the
// Add calls; Offset then overrides where a table entry starts, which lets the table disagree with
// the data order. This helper copies a resource's bytes for comparison and records a failure for
// an unknown id, so a missing resource can't pass for an empty one.
Bytes BytesOf(const ResourceContainer& container, std::string_view id) {
  const auto found = container.Find(id);
  EXPECT_TRUE(found.has_value()) << id;
  return found ? Bytes(found->begin(), found->end()) : Bytes{};
}

TEST(ResourceContainer, EachResourceRunsToTheNextGreaterOffsetOrToTheEnd) {
  // Three resources whose table lists them out of the order of their data: "bbbb" first in
  // the data, then "cccc", then "aaaa".
  const Bytes file = ResourceFileBuilder()
                         .Add("aaaa", {1, 2, 3})
                         .Add("bbbb", {4})
                         .Add("cccc", {5, 6})
                         .Offset(0, 3)
                         .Offset(1, 0)
                         .Offset(2, 1)
                         .Build();
  // The data is 1 2 3 4 5 6 after the table; offsets 3, 0 and 1 cut it as 4 5 6 | 1 | 2 3.
  const ShapeResult<ResourceContainer> read = ResourceContainer::Read(file);
  ASSERT_TRUE(read) << read.Error();
  EXPECT_EQ(BytesOf(*read, "aaaa"), (Bytes{4, 5, 6}));
  EXPECT_EQ(BytesOf(*read, "bbbb"), (Bytes{1}));
  EXPECT_EQ(BytesOf(*read, "cccc"), (Bytes{2, 3}));
  EXPECT_FALSE(read->Find("dddd").has_value());
  ASSERT_EQ(read->Entries().size(), 3u);
  // Entries keeps the table's order: "cccc" is third although its data lies in the middle.
  EXPECT_EQ(read->Entries()[2].Id(), "cccc");
}

// "one!" and "same" both start at 0, and "two!" at 2, the end of the data. A resource's end is the
// next strictly greater offset, so the shared start doesn't make the first two empty; an offset
// equal to the data size is accepted and gives no bytes.
TEST(ResourceContainer, SharedOffsetsAndAnEmptyLastResource) {
  const Bytes file = ResourceFileBuilder()
                         .Add("one!", {7, 8})
                         .Add("two!", {})
                         .Add("same", {})
                         .Offset(2, 0)
                         .Build();
  const ShapeResult<ResourceContainer> read = ResourceContainer::Read(file);
  ASSERT_TRUE(read) << read.Error();
  EXPECT_EQ(BytesOf(*read, "one!"), (Bytes{7, 8}));
  EXPECT_EQ(BytesOf(*read, "same"), (Bytes{7, 8}));
  EXPECT_TRUE(BytesOf(*read, "two!").empty());
}

TEST(ResourceContainer, RefusesHeadersThatDisagreeWithTheBytes) {
  // The base file is 25 bytes long, 3 of them data. Each case alters its own copy, so the changes
  // don't add up.
  const ResourceFileBuilder two = ResourceFileBuilder().Add("dash", {1, 2}).Add("ins2", {3});
  struct Case {
    const char* name;
    Bytes file;
    const char* message;
  };
  // The table case declares the true size of 25, so that it passes the size check and gets as far
  // as the count. Offset 4 is refused because the data ends at 3.
  const std::vector<Case> cases = {
      {"a cut header", {10, 0, 0}, "the resource header is cut short"},
      {"a declared size too large", ResourceFileBuilder(two).DeclaredSize(100).Build(),
       "the resources declare 100 bytes, but there are 25"},
      {"a file cut short", ResourceFileBuilder(two).TruncateTo(24).Build(),
       "the resources declare 25 bytes, but there are 24"},
      {"a table larger than the file", ResourceFileBuilder(two).Count(40).DeclaredSize(25).Build(),
       "the table of 40 resources is cut short"},
      {"an offset past the data", ResourceFileBuilder(two).Offset(1, 4).Build(),
       "resource \"ins2\" starts at 4, past the 3 bytes of data"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ShapeResult<ResourceContainer> read = ResourceContainer::Read(c.file);
    ASSERT_FALSE(read);
    // Looks for the message inside the error, which may hold more text around it.
    EXPECT_NE(read.Error().find(c.message), std::string::npos) << read.Error();
  }
}

}  // namespace
}  // namespace wb::shapes
