// The file layer on Windows: what the POSIX tests of links, permission bits and letter case
// guard, in Windows's own terms (hard links, the read-only attribute, a folder that takes two
// spellings for one name), and what only Windows has: names of devices, long paths, folder
// locks as named objects.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <set>
#include <string>

#include "platform/file_system.h"
#include "platform/files.h"
#include "platform/win32/folder_root.h"
#include "support/temp_dir.h"

namespace wb {
namespace {

namespace fs = std::filesystem;
using test::AllNamesIn;
using test::BytesOf;
using test::ReadBytes;
using test::WriteBytes;

class Win32Files : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directory(Garage()); }
  fs::path Garage() const { return root / "garage"; }

  test::TempDir root;
  test::ScopedCurrentDir inside{root.Path()};
};

// "\CARS\" starts at the root of the current folder's drive, or of its share: a share's root is
// its server and share names, not the path's first two characters.
TEST(Win32Paths, APathFromTheRootStartsAtTheDriveOrTheShare) {
  const struct {
    const wchar_t* current;
    const wchar_t* root;
  } cases[] = {
      {L"C:\\Games\\CARS", L"C:"},
      {L"D:\\", L"D:"},
      {L"\\\\server\\games\\CARS", L"\\\\server\\games"},
      {L"\\\\server\\games", L"\\\\server\\games"},
      {L"//server/games/CARS", L"//server/games"},
  };
  for (const auto& c : cases) EXPECT_EQ(win32::RootOfFolder(c.current), c.root);
}

// Without the "\\?\" form these names would reach the console, the null device or a port.
TEST_F(Win32Files, NamesOfDevicesAreFilesLikeAnyOther) {
  for (const char* name : {"CON.RES", "NUL", "AUX.RES", "COM1.RES", "LPT1"}) {
    const std::string path = std::string("garage\\") + name;
    ASSERT_TRUE(WriteWholeFile(path, BytesOf(name), NewFileName::kExactly)) << name;
    const std::optional<FileBytes> read = ReadWholeFile(path, 100);
    ASSERT_TRUE(read) << name;
    EXPECT_EQ(read->bytes, BytesOf(name));
    EXPECT_TRUE(AllNamesIn(Garage()).contains(name)) << name;
    EXPECT_TRUE(RemoveFile(path)) << name;
  }
  EXPECT_TRUE(AllNamesIn(Garage()).empty());
}

// A folder deeper than the 260 characters of a plain Windows path.
TEST_F(Win32Files, PathsLongerThanTheOldLimitWork) {
  std::string folder = "garage\\";
  for (int depth = 0; depth < 6; ++depth) {
    folder += std::string(60, static_cast<char>('A' + depth)) + "\\";
    ASSERT_TRUE(MakeFolder(folder)) << folder.size();
  }
  ASSERT_GT(fs::absolute(folder).string().size(), 300u);
  ASSERT_TRUE(WriteWholeFile(folder + "CARLONG.RES", BytesOf("long")));
  const std::vector<FoundEntry> found = FindFiles(folder + "CAR*.RES", Selection::kFiles);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].name, "CARLONG.RES");
  EXPECT_EQ(ReadWholeFile(folder + "carlong.res", 100)->bytes, BytesOf("long"));
}

TEST_F(Win32Files, NamesOutsideTheAnsiCodePageAreKept) {
  const std::string folder = "garage\\Wagen \xC3\xA4\xC3\xB6 \xE6\x97\xA5\\";  // "Wagen äö 日"
  ASSERT_TRUE(MakeFolder(folder));
  ASSERT_TRUE(WriteWholeFile(folder + "CARUNI.RES", BytesOf("uni")));
  EXPECT_TRUE(fs::exists(Garage() / fs::path(u8"Wagen äö 日") / "CARUNI.RES"));
  EXPECT_EQ(ReadWholeFile(folder + "CARUNI.RES", 100)->bytes, BytesOf("uni"));
}

// A file without write permission is one with the read-only attribute: a save refuses it,
// and a delete takes it as a delete on Linux does (the folder's permission is what counts).
TEST_F(Win32Files, TheReadOnlyAttributeIsTheMissingWritePermission) {
  WriteBytes(Garage() / "CARRO.RES", BytesOf("old"));
  const std::wstring path = (Garage() / "CARRO.RES").wstring();
  ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
  const FileStatus refused = WriteWholeFile("garage\\CARRO.RES", BytesOf("new"));
  EXPECT_FALSE(refused);
  EXPECT_EQ(refused.message, "CARRO.RES is read-only.");
  EXPECT_EQ(ReadBytes(Garage() / "CARRO.RES"), BytesOf("old"));
  EXPECT_EQ(AllNamesIn(Garage()), std::set<std::string>{"CARRO.RES"}) << "no temporary file";

  // A copy keeps the attribute, as a copy keeps the permission bits on Linux.
  ASSERT_TRUE(CopyFileContents("garage\\CARRO.RES", "garage\\CARRP.RES"));
  EXPECT_TRUE(GetFileAttributesW((Garage() / "CARRP.RES").wstring().c_str()) &
              FILE_ATTRIBUTE_READONLY);
  EXPECT_TRUE(RemoveFile("garage\\CARRO.RES"));
  EXPECT_TRUE(RemoveFile("garage\\CARRP.RES"));
  EXPECT_TRUE(AllNamesIn(Garage()).empty());
}

// A file with another name elsewhere is written in place, so that both names keep showing
// the same file.
TEST_F(Win32Files, AFileWithHardLinksStaysOneFile) {
  WriteBytes(Garage() / "CARH.RES", BytesOf("old bytes"));
  ASSERT_TRUE(CreateHardLinkW((root / "backup.res").wstring().c_str(),
                              (Garage() / "CARH.RES").wstring().c_str(), nullptr));
  const std::optional<EntryInfo> before = EntryDetails("garage\\CARH.RES");
  ASSERT_TRUE(before);
  EXPECT_EQ(before->linkCount, 2u);
  ASSERT_TRUE(WriteWholeFile("garage\\CARH.RES", BytesOf("new")));
  EXPECT_EQ(ReadBytes(root / "backup.res"), BytesOf("new"));
  EXPECT_EQ(EntryDetails("garage\\CARH.RES")->inode, before->inode);
  EXPECT_EQ(AllNamesIn(Garage()), std::set<std::string>{"CARH.RES"});
}

// The folder takes any spelling of a name for the same file: a save replaces it under the
// spelling it had, and a copy never replaces it.
TEST_F(Win32Files, ANameKeepsItsSpellingAndIsTakenInEveryCase) {
  WriteBytes(Garage() / "carcase.res", BytesOf("old"));
  ASSERT_TRUE(WriteWholeFile("garage\\CARCASE.RES", BytesOf("new")));
  EXPECT_EQ(AllNamesIn(Garage()), std::set<std::string>{"carcase.res"});
  EXPECT_EQ(ReadBytes(Garage() / "carcase.res"), BytesOf("new"));

  WriteBytes(root / "other.res", BytesOf("other"));
  const FileStatus copy = CopyFileContents("other.res", "garage\\CarCase.Res");
  EXPECT_FALSE(copy);
  EXPECT_EQ(copy.error, FileError::kExists);
  EXPECT_EQ(ReadBytes(Garage() / "carcase.res"), BytesOf("new"));
  EXPECT_EQ(AllNamesIn(Garage()), std::set<std::string>{"carcase.res"});
}

// One lock per folder however it is reached, held until released.
TEST_F(Win32Files, AFolderLockIsHeldForTheFolderWhateverItsSpelling) {
  FolderLock first;
  ASSERT_TRUE(first.Acquire("garage\\"));
  EXPECT_TRUE(first.Held());
  FolderLock second;
  const FileStatus busy = second.Acquire(root.Path().string() + "\\GARAGE\\");
  EXPECT_EQ(busy.error, FileError::kBusy);
  EXPECT_FALSE(second.Held());
  FolderLock other;
  EXPECT_TRUE(other.Acquire(""));
  EXPECT_TRUE(other.Held()) << "another folder is free";
  first.Release();
  EXPECT_TRUE(second.Acquire("garage\\"));
  EXPECT_TRUE(second.Held());
}

// What the host tells of a file, in the program's terms.
TEST_F(Win32Files, EntriesAreDescribedAsOnLinux) {
  WriteBytes(Garage() / "CARINFO.RES", BytesOf("12345"));
  FileSystem& host = HostFileSystem();
  const std::optional<EntryInfo> file = host.Info("garage/CARINFO.RES");
  ASSERT_TRUE(file);
  EXPECT_EQ(file->kind, EntryKind::kFile);
  EXPECT_FALSE(file->isLink);
  EXPECT_EQ(file->size, 5u);
  EXPECT_EQ(file->permissions, 0666u);
  EXPECT_NEAR(static_cast<double>(file->modifiedNs), static_cast<double>(host.NowNs()), 60e9);
  const std::optional<EntryInfo> folder = host.Info("garage");
  ASSERT_TRUE(folder);
  EXPECT_EQ(folder->kind, EntryKind::kFolder);
  EXPECT_FALSE(host.Info("garage/NOTHERE.RES"));
  EXPECT_EQ(host.LastError(), HostError::kNotFound);
  const std::optional<std::string> real = host.RealPath("garage/../garage/CARINFO.RES");
  ASSERT_TRUE(real);
  EXPECT_TRUE(real->ends_with("/garage/CARINFO.RES")) << *real;
  EXPECT_EQ(real->find('\\'), std::string::npos) << *real;
}

}  // namespace
}  // namespace wb
