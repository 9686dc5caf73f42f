/*
 * Exercises the pf file layer against a throwaway folder tree. Paths of the form
 * /Volumes/<label>/... are mapped onto a volumes root taken from setVolumesRoot or from the
 * TALVORE_VOLUMES variable, then resolved one component at a time, ignoring case. FolderItemTest
 * builds the disc Untitled in a TempDir during SetUp and points the resolver at it. ResolverGuard
 * restores the environment and clears both injected roots when each test ends, so tests can change
 * them without affecting one another. The remaining tests cover which names are accepted as data
 * items, how files open as text, pictures, sounds and movies within their size limits, how mount
 * points are matched to labels, and where the resources folder is found.
 */
#include "platform/files/folder_item.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/avi_writer.h"
#include "support/bmp_writer.h"
#include "support/wav_writer.h"

namespace fs = std::filesystem;

namespace {

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class TempDir {
 public:
  // mkdtemp replaces the six X characters with a unique suffix, creates the folder and writes the
  // final name back into the string. If it fails, path_ stays empty, and SetUp checks for that
  // before writing anything.
  TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "talvore-files-XXXXXX").string();
    if (char* p = ::mkdtemp(tmpl.data())) path_ = p;
  }
  // With an error_code, remove_all reports failure instead of throwing, so a failed cleanup cannot
  // throw out of a destructor.
  ~TempDir() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Missing parent folders are created first, so a test can write a deep path in one call. The
// stream is a temporary, so it is flushed and closed at the end of the statement, before the file
// is read.
void writeFile(const std::string& path, const std::string& bytes) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  writeFile(path, std::string(bytes.begin(), bytes.end()));
}

// Restores TALVORE_VOLUMES and the injected roots when a test ends.
class ResolverGuard {
 public:
  // Records whether the variable was set at all, not only its value, so an unset variable is unset
  // again rather than left empty.
  ResolverGuard() {
    if (const char* v = std::getenv("TALVORE_VOLUMES")) saved_ = v;
  }
  ~ResolverGuard() {
    if (saved_)
      ::setenv("TALVORE_VOLUMES", saved_->c_str(), 1);
    else
      ::unsetenv("TALVORE_VOLUMES");
    // Passing nullopt drops the injected root, so later lookups no longer see a folder that is
    // about to be deleted.
    pf::setVolumesRoot(std::nullopt);
    pf::setResourcesFolder(std::nullopt);
  }

 private:
  std::optional<std::string> saved_;
};

// A volumes root holding the disc "Untitled", whose names differ in case from what the course asks for.
class FolderItemTest : public ::testing::Test {
 protected:
  // Besides the case-mismatched names, TXTFILES holds two files whose names differ only in case,
  // which makes the lookup choose between them. The temporary folder then becomes the volumes
  // root, which puts the disc at vol_.
  void SetUp() override {
    // If mkdtemp failed, the test stops here, before anything is written relative to an empty
    // path.
    ASSERT_FALSE(tmp_.path().empty());
    vol_ = tmp_.path() + "/Untitled";
    writeFile(vol_ + "/DATAFILE/USEFUL.TXT", "a\r\nb\r\n");
    writeFile(vol_ + "/wav/Right01.wav", "not really a sound");
    writeFile(vol_ + "/FIN_IMS2/Useful/naked.bmp", "not really a picture");
    writeFile(vol_ + "/TXTFILES/MIXED.TXT", "upper");
    writeFile(vol_ + "/TXTFILES/mixed.txt", "lower");
    writeFile(vol_ + "/TXTFILES/Sp ace.txt", "space");
    pf::setVolumesRoot(tmp_.path());
  }

  // Declared before guard_, so it is destroyed after guard_: the resolver roots are cleared before
  // the folder they point into is removed.
  TempDir tmp_;
  ResolverGuard guard_;
  std::string vol_;
};

// Each path is resolved and compared with vol_ plus the expected tail. Empty and . components are
// dropped, .. removes the previous component, and a trailing slash is dropped. A volume named with
// nothing after it resolves to vol_ itself.
TEST_F(FolderItemTest, PathsResolveComponentByComponentIgnoringCase) {
  struct Case {
    std::string path;
    std::string expected;  // relative to the volume folder
    bool exists;
  };
  const std::vector<Case> cases = {
      {"/Volumes/Untitled/DATAFILE/USEFUL.TXT", "/DATAFILE/USEFUL.TXT", true},
      {"/Volumes/untitled/datafile/useful.txt", "/DATAFILE/USEFUL.TXT", true},
      {"/Volumes/Untitled/WAV/RIGHT01.WAV", "/wav/Right01.wav", true},
      {"/Volumes/Untitled/FIN_IMS2/USEFUL/NAKED.BMP", "/FIN_IMS2/Useful/naked.bmp", true},
      {"/Volumes/Untitled/FIN_IMS2/USEFUL/", "/FIN_IMS2/Useful", true},
      {"/Volumes/Untitled", "", true},
      {"/Volumes/Untitled/DATAFILE//./USEFUL.TXT", "/DATAFILE/USEFUL.TXT", true},
      {"/Volumes/Untitled/WAV/../DATAFILE/USEFUL.TXT", "/DATAFILE/USEFUL.TXT", true},
      // An exact name wins over one that differs in case; among several, the first in byte order.
      {"/Volumes/Untitled/TXTFILES/mixed.txt", "/TXTFILES/mixed.txt", true},
      {"/Volumes/Untitled/TXTFILES/MIXED.TXT", "/TXTFILES/MIXED.TXT", true},
      {"/Volumes/Untitled/TXTFILES/Mixed.Txt", "/TXTFILES/MIXED.TXT", true},
      {"/Volumes/Untitled/TXTFILES/SP ACE.TXT", "/TXTFILES/Sp ace.txt", true},
      // What is missing keeps the names asked for; the lookup goes on below a found folder only.
      {"/Volumes/Untitled/DATAFILE/MISSING.TXT", "/DATAFILE/MISSING.TXT", false},
      {"/Volumes/Untitled/NOPE/USEFUL.TXT", "/NOPE/USEFUL.TXT", false},
      // ".." never climbs out of the volume.
      {"/Volumes/Untitled/../../DATAFILE/USEFUL.TXT", "/DATAFILE/USEFUL.TXT", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    pf::FolderItemPtr item = pf::GetFolderItem(c.path);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->path(), vol_ + c.expected);
    EXPECT_EQ(item->Exists(), c.exists);
  }
}

// A path outside /Volumes is taken as a host path, and its components are still matched ignoring
// case, so UNTITLED finds the Untitled folder.
TEST_F(FolderItemTest, PlainAbsolutePathsAreLookedUpIgnoringCaseToo) {
  std::string upper = tmp_.path() + "/UNTITLED/datafile/Useful.txt";
  pf::FolderItemPtr item = pf::GetFolderItem(upper);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->path(), vol_ + "/DATAFILE/USEFUL.TXT");
  EXPECT_TRUE(item->Exists());
}

// Only absolute paths are accepted. The empty string and paths that start with a folder name or a
// dot all give nullptr.
TEST_F(FolderItemTest, RelativeOrEmptyPathsAreNil) {
  EXPECT_EQ(pf::GetFolderItem(""), nullptr);
  EXPECT_EQ(pf::GetFolderItem("DATAFILE/USEFUL.TXT"), nullptr);
  EXPECT_EQ(pf::GetFolderItem("./Volumes/Untitled"), nullptr);
}

// isSafeComponent, GetDataItem and Child must agree on every name. A safe name is one non-empty
// component with no slash, not . or .., and no byte below 0x20 or equal to 0x7F. The NUL case is
// built with an explicit length of 11 so the embedded zero is kept.
TEST_F(FolderItemTest, DataNamesMustBeOneSafeComponent) {
  struct Case {
    std::string name;
    bool safe;
  };
  const std::vector<Case> cases = {
      {"USEFUL.TXT", true},
      {"useful.txt", true},
      {"Sp ace.txt", true},
      {"\xE9t\xE9.TXT", true},  // bytes above 0x7F are ordinary name bytes
      {"", false},
      {".", false},
      {"..", false},
      {"../DATAFILE/USEFUL.TXT", false},
      {"DATAFILE/USEFUL.TXT", false},
      {"/etc", false},
      {"USEFUL.TXT/", false},
      {std::string("USE\0FUL.TXT", 11), false},
      {"USEFUL\r.TXT", false},
      {"USEFUL.TXT\n", false},
      {"USE\x1F", false},
      {"USE\x7F", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.name));
    EXPECT_EQ(pf::isSafeComponent(c.name), c.safe);
    // GetDataItem joins a folder path and a name, so an unsafe name makes it return nullptr
    // instead of an item.
    pf::FolderItemPtr data = pf::GetDataItem("/Volumes/Untitled/DATAFILE/", c.name);
    EXPECT_EQ(data != nullptr, c.safe);
    pf::FolderItemPtr folder = pf::GetFolderItem("/Volumes/Untitled/DATAFILE");
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(folder->Child(c.name) != nullptr, c.safe);
  }
  // The folder part and the name are both matched ignoring case.
  pf::FolderItemPtr item = pf::GetDataItem("/Volumes/Untitled/datafile/", "useful.txt");
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->path(), vol_ + "/DATAFILE/USEFUL.TXT");
  EXPECT_TRUE(item->Exists());
}

// ReadAll returns the bytes as stored, including lone CR, lone LF and a high byte, and after that
// only an empty string. After Close it also returns an empty string instead of failing. The size
// limit is inclusive: exactly 1048576 bytes opens.
TEST_F(FolderItemTest, TextFilesReadWholeUpToOneMebibyte) {
  const std::string bytes = "line 1\r\nl\xE9ne 2\rstill 2\n\r\n";
  writeFile(vol_ + "/TXTFILES/P01.TXT", bytes);
  writeFile(vol_ + "/TXTFILES/EMPTY.TXT", "");
  writeFile(vol_ + "/TXTFILES/EXACT.TXT", std::string(1048576, 'x'));
  writeFile(vol_ + "/TXTFILES/OVER.TXT", std::string(1048577, 'x'));

  auto stream = pf::GetFolderItem("/Volumes/Untitled/TXTFILES/p01.txt")->OpenAsTextFile();
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(stream->ReadAll(), bytes);  // bytes as stored, no conversion
  EXPECT_EQ(stream->ReadAll(), "");     // nothing is left
  stream->Close();

  auto empty = pf::GetFolderItem("/Volumes/Untitled/TXTFILES/EMPTY.TXT")->OpenAsTextFile();
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->ReadAll(), "");

  auto exact = pf::GetFolderItem("/Volumes/Untitled/TXTFILES/EXACT.TXT")->OpenAsTextFile();
  ASSERT_NE(exact, nullptr);
  EXPECT_EQ(exact->ReadAll().size(), 1048576u);

  // One byte over the limit makes the open itself fail, so the caller gets no stream at all.
  EXPECT_EQ(pf::GetFolderItem("/Volumes/Untitled/TXTFILES/OVER.TXT")->OpenAsTextFile(), nullptr);

  auto closed = pf::GetFolderItem("/Volumes/Untitled/TXTFILES/P01.TXT")->OpenAsTextFile();
  ASSERT_NE(closed, nullptr);
  closed->Close();
  EXPECT_EQ(closed->ReadAll(), "");
}

// Every kind of thing that is not a readable regular file opens as nil, at once. A FIFO that was opened for
// reading would block this test for good, as no one writes to it.
TEST_F(FolderItemTest, OnlyRegularFilesOpen) {
  const std::string fifo = vol_ + "/AVI/FIFO.AVI";
  fs::create_directories(vol_ + "/AVI");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  fs::create_symlink(fifo, vol_ + "/AVI/LINK.AVI");
  fs::create_symlink(vol_ + "/DATAFILE/USEFUL.TXT", vol_ + "/DATAFILE/LINK.TXT");
  fs::create_symlink(vol_ + "/DATAFILE/GONE.TXT", vol_ + "/DATAFILE/DANGLING.TXT");
  writeFile(vol_ + "/AVI/EMPTY.AVI", "");

  // The list mixes items on the volume with host paths: a FIFO, a link to it, a folder, a missing
  // file, a dangling link, two character devices and a folder under /proc. Each of the four
  // openers must refuse each of them.
  for (const std::string path :
       {"/Volumes/Untitled/AVI/FIFO.AVI", "/Volumes/Untitled/AVI/LINK.AVI", "/Volumes/Untitled/DATAFILE",
        "/Volumes/Untitled/DATAFILE/MISSING.TXT", "/Volumes/Untitled/DATAFILE/DANGLING.TXT", "/dev/null",
        "/dev/zero", "/proc/self"}) {
    SCOPED_TRACE(path);
    pf::FolderItemPtr item = pf::GetFolderItem(path);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->OpenAsTextFile(), nullptr);
    EXPECT_EQ(item->OpenAsPicture(), nullptr);
    EXPECT_EQ(item->OpenAsSound(), nullptr);
    EXPECT_EQ(item->OpenAsMovie(), nullptr);
  }
  EXPECT_TRUE(pf::GetFolderItem("/Volumes/Untitled/DATAFILE")->Directory());
  EXPECT_FALSE(pf::GetFolderItem("/Volumes/Untitled/DATAFILE/USEFUL.TXT")->Directory());
  // A regular file of zero bytes still fails to open as a movie.
  EXPECT_EQ(pf::GetFolderItem("/Volumes/Untitled/AVI/EMPTY.AVI")->OpenAsMovie(), nullptr);

  auto linked = pf::GetFolderItem("/Volumes/Untitled/DATAFILE/LINK.TXT")->OpenAsTextFile();
  // Links are followed: a link to a regular file opens and reads as that file.
  ASSERT_NE(linked, nullptr);  // a link to a regular file is that file
  EXPECT_EQ(linked->ReadAll(), "a\r\nb\r\n");
}

// Writes real media files with the fixture writers and opens them through paths in a different
// case. Each check shows the right decoder received the file: the picture's size and first pixel,
// the sound's name as stored on disc, and the movie's width from its spec.
TEST_F(FolderItemTest, MediaFilesOpenThroughTheirDecoders) {
  const std::vector<uint32_t> px = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu};
  fixtures::BmpLayout layout;
  layout.width = 2;
  layout.height = 2;
  writeBytes(vol_ + "/FIN_IMS2/SCORE.BMP", fixtures::encodeBmp(layout, px));
  const auto tone = fixtures::makeSineTone({}, 22050, 1, 2205);
  writeBytes(vol_ + "/wav/Wrong01.wav", fixtures::wavPcm16(tone, 1, 22050));
  fixtures::AviSpec spec;
  fs::create_directories(vol_ + "/AVI");
  ASSERT_TRUE(fixtures::writeAvi(vol_ + "/AVI/QZLOGO.AVI", spec));

  pf::PicturePtr pic = pf::GetFolderItem("/Volumes/Untitled/FIN_IMS2/score.bmp")->OpenAsPicture();
  ASSERT_NE(pic, nullptr);
  EXPECT_EQ(pic->Width(), 2);
  EXPECT_EQ(pic->Height(), 2);
  EXPECT_EQ(pic->pixel(0, 0), 0xFFFF0000u);

  pf::SoundPtr snd = pf::GetFolderItem("/Volumes/Untitled/WAV/WRONG01.WAV")->OpenAsSound();
  ASSERT_NE(snd, nullptr);
  EXPECT_EQ(snd->name(), "Wrong01.wav");  // the file's own name

  pf::MoviePtr movie = pf::GetFolderItem("/Volumes/Untitled/avi/qzlogo.avi")->OpenAsMovie();
  ASSERT_NE(movie, nullptr);
  EXPECT_EQ(movie->width(), spec.width);

  // Files that are not what their names say give nil.
  EXPECT_EQ(pf::GetFolderItem("/Volumes/Untitled/DATAFILE/USEFUL.TXT")->OpenAsPicture(), nullptr);
  EXPECT_EQ(pf::GetFolderItem("/Volumes/Untitled/DATAFILE/USEFUL.TXT")->OpenAsSound(), nullptr);
  EXPECT_EQ(pf::GetFolderItem("/Volumes/Untitled/DATAFILE/USEFUL.TXT")->OpenAsMovie(), nullptr);
  EXPECT_EQ(pf::GetFolderItem("/Volumes/Untitled/FIN_IMS2/SCORE.BMP")->OpenAsSound(), nullptr);
}

TEST_F(FolderItemTest, MediaFilesOverSixtyFourMebibytesAreNotRead) {
  // A sparse file that starts like a valid BMP: only its size may turn it down.
  const std::string path = vol_ + "/FIN_IMS2/HUGE.BMP";
  fixtures::BmpLayout layout;
  layout.width = 1;
  layout.height = 1;
  writeBytes(path, fixtures::encodeBmp(layout, std::vector<uint32_t>{0xFF000000u}));
  // resize_file extends the file with a hole, so it passes 64 MiB by one byte without writing 64
  // MiB of data, while its header still describes a 1 by 1 picture.
  fs::resize_file(path, (uint64_t(64) << 20) + 1);
  pf::FolderItemPtr item = pf::GetFolderItem("/Volumes/Untitled/FIN_IMS2/HUGE.BMP");
  EXPECT_EQ(item->OpenAsPicture(), nullptr);
  EXPECT_EQ(item->OpenAsSound(), nullptr);
  // The text opener refuses it as well, because the file is also far over the 1 MiB text limit.
  EXPECT_EQ(item->OpenAsTextFile(), nullptr);
}

// An injected root is used on its own, even when TALVORE_VOLUMES points at a folder that holds the
// volume; once it is cleared, the environment root takes over. Labels match ignoring case. A
// volume missing under the injected root still gives an item, placed where that volume would be.
TEST(VolumeResolver, AnInjectedRootComesBeforeTheEnvironment) {
  ResolverGuard guard;
  TempDir a, b;
  writeFile(a.path() + "/Untitled/A.TXT", "a");
  writeFile(b.path() + "/Untitled/B.TXT", "b");
  writeFile(b.path() + "/Other/C.TXT", "c");
  ::setenv("TALVORE_VOLUMES", b.path().c_str(), 1);

  pf::setVolumesRoot(a.path());
  EXPECT_EQ(pf::resolveVolume("Untitled"), a.path() + "/Untitled");
  EXPECT_EQ(pf::resolveVolume("UNTITLED"), a.path() + "/Untitled");
  // The injected root stands alone: a volume it lacks is not looked for elsewhere, and items under it do not
  // exist.
  EXPECT_EQ(pf::resolveVolume("Other"), std::nullopt);
  pf::FolderItemPtr missing = pf::GetFolderItem("/Volumes/Other/C.TXT");
  ASSERT_NE(missing, nullptr);
  EXPECT_FALSE(missing->Exists());
  EXPECT_EQ(missing->path(), a.path() + "/Other/C.TXT");

  pf::setVolumesRoot(std::nullopt);
  EXPECT_EQ(pf::resolveVolume("Untitled"), b.path() + "/Untitled");
  EXPECT_EQ(pf::resolveVolume("other"), b.path() + "/Other");
  EXPECT_TRUE(pf::GetFolderItem("/Volumes/untitled/b.txt")->Exists());

  // A label that is empty, . or .., or that contains a slash or a line break never resolves.
  for (const std::string label : {"", ".", "..", "a/b", "A\nB"}) EXPECT_EQ(pf::resolveVolume(label), std::nullopt);
}

// The input is in mounts-table format. The second field is the mount point, and its octal escapes,
// \040 for a space and \134 for a backslash, are decoded before comparison. Only the last path
// component is compared with the label, and an exact match beats an earlier case-folded one.
TEST(VolumeResolver, MountPointsMatchOnTheirLastComponent) {
  const std::string mounts =
      "/dev/sda1 / ext4 rw,relatime 0 0\n"
      "/dev/sr1 /media/me/UNTITLED iso9660 ro 0 0\n"
      "/dev/sr0 /media/me/Untitled iso9660 ro 0 0\n"
      "/dev/sdb1 /media/me/My\\040Disc vfat rw 0 0\n"
      "/dev/sdc1 /mnt/back\\134slash vfat rw 0 0\n"
      "broken-line\n";
  EXPECT_EQ(pf::mountPointForLabel(mounts, "Untitled"), "/media/me/Untitled");  // exact beats earlier folded
  EXPECT_EQ(pf::mountPointForLabel(mounts, "untitled"), "/media/me/UNTITLED");
  EXPECT_EQ(pf::mountPointForLabel(mounts, "My Disc"), "/media/me/My Disc");
  EXPECT_EQ(pf::mountPointForLabel(mounts, "back\\slash"), "/mnt/back\\slash");
  // The label must equal the whole last component: Disc is only part of one, and me is a component
  // but not the last.
  EXPECT_EQ(pf::mountPointForLabel(mounts, "Disc"), std::nullopt);
  EXPECT_EQ(pf::mountPointForLabel(mounts, "me"), std::nullopt);
  // Empty mount text matches nothing.
  EXPECT_EQ(pf::mountPointForLabel("", "Untitled"), std::nullopt);
}

// Without an injected folder, resources are in a Resources folder beside the executable's folder,
// found through /proc/self/exe. An injected folder replaces it, and Child looks up names in it
// ignoring case.
TEST(ResourcesFolder, BesideTheExecutablesFolderUnlessInjected) {
  ResolverGuard guard;
  const fs::path exe = fs::read_symlink("/proc/self/exe");
  pf::FolderItemPtr res = pf::ResourcesFolder();
  ASSERT_NE(res, nullptr);
  EXPECT_EQ(res->path(), (exe.parent_path().parent_path() / "Resources").string());

  TempDir tmp;
  writeFile(tmp.path() + "/CHIRP.WAV", "x");
  pf::setResourcesFolder(tmp.path());
  res = pf::ResourcesFolder();
  ASSERT_NE(res, nullptr);
  EXPECT_EQ(res->path(), tmp.path());
  pf::FolderItemPtr chirp = res->Child("chirp.wav");
  ASSERT_NE(chirp, nullptr);
  EXPECT_EQ(chirp->path(), tmp.path() + "/CHIRP.WAV");
}

}  // namespace
