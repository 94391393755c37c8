// Graphics packs: building them from folders of BMP files, loading and
// reloading members, reloads after surface loss, and damaged packs.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "draw/graphics_pack_format.h"
#include "draw/zuDraw.h"
#include "platform/ddraw/device.h"
#include "platform/faults.h"
#include "support/display.h"
#include "support/program.h"
#include "support/room.h"
#include "system/zuSystem.h"

namespace {

// Builds packs byte by byte and checks that zuDraw writes, reads and reloads that same layout. A
// member is a 16-bit width and height, a name ended by a zero byte, and one 15-bit colour word per
// pixel; members follow one another with no index in front. Tests open the display at the depth
// they need, write or convert a pack, select it with SetPackFile, and then check slots, pixels and
// boxes. Conversion is tried on 24 and 32 bits and refused on 16, while loading is tried on all
// three. Three parameterised fixtures repeat one body over displays, failing calls and damaged
// packs.
std::string Word(unsigned v) { return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }

// One member as the file holds it.
std::string Member(unsigned width, unsigned height, const std::string& name,
                   const std::vector<unsigned>& words) {
  // A member takes 4 bytes for its size, the name and its zero, and 2 bytes per word: a 1 x 1
  // A.BMP is 4 + 6 + 2 = 12 bytes. The size is not compared with the number of words, which lets
  // the damaged packs claim more pixels than they hold.
  std::string out = Word(width) + Word(height) + name + '\0';
  for (unsigned w : words) out += Word(w);
  return out;
}

// Joins the boxes in the order shown, one to a line, both for comparing and as the text of a
// failed check.
std::string Boxes(const Program& p) {
  std::string all;
  for (const auto& box : p.host.Boxes()) all += box.text + "\n";
  return all;
}

// These two leave out the function's name, so LoadPack and SwapPack checks can share them.
const std::string kNoPack = U8(u8"パックファイル名が指定されていません");
const std::string kCannotLoad = U8(u8"BMPファイルを読み込めません");

// There is no SetUp here: a test has to call Open before it uses zuDraw.
class GraphicsPack : public ::testing::Test {
 protected:
  // The display at that desktop depth (16 is 5-6-5 unless rgb555).
  void Open(int bits, bool rgb555 = false) {
    // The desktop is described before the screen is made, so the new screen finds the depth that
    // was asked for.
    p.host.DisplaySettings().desktopBits = bits;
    p.host.DisplaySettings().rgb555 = rgb555;
    // A second call in one test releases the old screen and makes another, so a pack can be
    // converted at 32 bits and loaded at 16. A failed ASSERT in here ends Open but not the test
    // that called it.
    if (DirectDraw) {
      zuDraw::ReleaseScreen();
      ASSERT_EQ(zuDraw::Screen(800, 600, 1), 1);
    } else {
      ASSERT_EQ(OpenDisplay(), 1);
    }
  }
  std::string LastBox() const { return p.host.Boxes().empty() ? "" : p.host.Boxes().back().text; }
  Program p;
};

// B.BMP, 3 x 2: black, (7, 7, 7), white / red, (8, 16, 24), (0, 0, 7).
std::string Picture() {
  // Indexed row by row: the pixel at (1, 1) is number 1 * 3 + 1 = 4, or 0x081018.
  const std::uint32_t colours[6] = {0x000000, 0x070707, 0xFFFFFF, 0xFF0000, 0x081018, 0x000007};
  return Bmp24(3, 2, [&](int x, int y) { return colours[y * 3 + x]; });
}

// The progress hook below captures nothing, so the paths it is given are collected out here.
std::vector<std::string> Progress;

TEST_F(GraphicsPack, ConvertWritesEachBmpAsUpperCaseNameAndFifteenBitWords) {
  Open(32);
  p.WriteFile("A/G/art/b.bmp", Picture());
  p.WriteFile("A/G/art/A.Bmp", Bmp24(1, 1, [](int, int) { return 0x0000F8u; }));
  p.WriteFile("A/G/art/notes.txt", "not a picture");
  // Set for the first conversion alone; the others run after it has been cleared and add nothing
  // to the list.
  ConvertProgress = [](const char* path) { Progress.push_back(path); };
  EXPECT_EQ(zuDraw::Convert("P.PAK", "art", 1), 1);
  ConvertProgress = nullptr;

  // Black stays 0, near-black becomes 1, white 0x7FFF; members in the
  // search's order (host bytes: "A.Bmp" before "b.bmp").
  std::string a = Member(1, 1, "A.BMP", {0x001F});
  // (8, 16, 24) loses three bits per channel and becomes 1, 2, 3, or 1 << 10 | 2 << 5 | 3 =
  // 0x0443. (7, 7, 7) and (0, 0, 7) would both shift down to 0, the word for black, and so are
  // stored as 1.
  std::string b = Member(3, 2, "B.BMP", {0x0000, 0x0001, 0x7FFF, 0x7C00, 0x0443, 0x0001});
  EXPECT_EQ(p.ReadFile("A/G/P.PAK"), a + b);
  EXPECT_EQ(Progress, (std::vector<std::string>{"ART\\A.BMP", "ART\\B.BMP"}));
  EXPECT_EQ(ErrorFlag, 0);
  // Whatever slots the conversion used while reading the pictures are free again.
  for (int i = kFirstUserObject; i < kDrawObjectCount; ++i) EXPECT_EQ(DrawObjectTable[i].name[0], 0);

  // Without deleting first the members are appended; with it the pack starts anew.
  EXPECT_EQ(zuDraw::Convert("P.PAK", "art", 0), 1);
  // Appending does not look for members of the same name, so both are now in the pack twice.
  EXPECT_EQ(p.ReadFile("A/G/P.PAK"), a + b + a + b);
  EXPECT_EQ(zuDraw::Convert("P.PAK", "art", 1), 1);
  EXPECT_EQ(p.ReadFile("A/G/P.PAK"), a + b);

  // Sizes are 16-bit little-endian words.
  p.WriteFile("A/G/wide/w.bmp", Bmp24(300, 1, [](int, int) { return 0u; }));
  EXPECT_EQ(zuDraw::Convert("W.PAK", "wide", 1), 1);
  // 300 is 0x012C, stored as 2C 01, and the height 1 as 01 00. The last two zeros are the first
  // black pixel, and the length 12 is given because the text contains zero bytes.
  EXPECT_EQ(p.ReadFile("A/G/W.PAK").substr(0, 12), std::string("\x2C\x01\x01\x00W.BMP\0\0\0", 12));

  // An empty folder name means the executable's own folder.
  p.WriteFile("A/G/top.bmp", Bmp24(1, 1, [](int, int) { return 0xFFFFFFu; }));
  EXPECT_EQ(zuDraw::Convert("Q.PAK", "", 1), 1);
  EXPECT_EQ(p.ReadFile("A/G/Q.PAK"), Member(1, 1, "TOP.BMP", {0x7FFF}));
}

// A write that fails (a full disk) leaves the pack as it was before the
// member, and the conversion says why in ConvertWriteError.
TEST_F(GraphicsPack, AMemberThatCannotBeWrittenWholeIsTakenOffAgain) {
  Open(32);
  p.WriteFile("A/G/art/a.bmp", Bmp24(1, 1, [](int, int) { return 0xFFFFFFu; }));
  p.WriteFile("A/G/art/big.bmp", Bmp24(100, 100, [](int, int) { return 0xFFFFFFu; }));
  // a.bmp comes before big.bmp in the search, so this small member is already written when the
  // large one fails.
  const std::string a = Member(1, 1, "A.BMP", {0x7FFF});
  ConvertWriteError = 0;
  {
    // 4096 bytes hold the 12 of A.BMP but not the 20012 of BIG.BMP. The block ends the limit
    // before the next conversion.
    FileRoom room(4096);
    // The result is 1 even though a member was lost; ConvertWriteError is what reports it.
    EXPECT_EQ(zuDraw::Convert("P.PAK", "art", 1), 1);
  }
  EXPECT_EQ(p.ReadFile("A/G/P.PAK"), a);
  EXPECT_EQ(ConvertWriteError, EFBIG);
  ConvertWriteError = 0;
  EXPECT_EQ(zuDraw::Convert("P.PAK", "art", 1), 1);
  // BIG.BMP adds 4 bytes of size, 8 of name with its zero, and 100 * 100 * 2 = 20000 of pixels.
  EXPECT_EQ(p.ReadFile("A/G/P.PAK").size(), a.size() + 4 + 8 + 20000);
  EXPECT_EQ(ConvertWriteError, 0);
  EXPECT_EQ(ErrorFlag, 0);
}

TEST_F(GraphicsPack, ConvertRefusesADesktopOfSixteenBitsAndTouchesNothing) {
  Open(16);
  p.WriteFile("A/G/art/b.bmp", Picture());
  p.WriteFile("A/G/P.PAK", "old");
  // The last argument asks for the old pack to be deleted, yet "old" is still there below: the
  // colour depth is checked before the pack is touched.
  EXPECT_EQ(zuDraw::Convert("P.PAK", "art", 1), 0);
  EXPECT_EQ(LastBox(), U8(u8"zuDraw::Convert : 画面をフルカラーにして下さい"));
  EXPECT_EQ(p.ReadFile("A/G/P.PAK"), "old");
}

TEST_F(GraphicsPack, ConvertSkipsWhatLoadObjectRefusesAndFindsNothingInAMissingFolder) {
  Open(24);
  p.WriteFile("A/G/art/b.bmp", Picture());
  p.WriteFile("A/G/art/broken.bmp", "BM not really");
  p.WriteFile("A/G/art/abcdefghijklmnopqrstuvwxyz.bmp", Picture());  // 34 with the folder
  EXPECT_EQ(zuDraw::Convert("P.PAK", "art", 1), 1);
  EXPECT_EQ(p.ReadFile("A/G/P.PAK"),
            Member(3, 2, "B.BMP", {0x0000, 0x0001, 0x7FFF, 0x7C00, 0x0443, 0x0001}));
  // The boxes carry LoadObject's name, because the conversion reads its pictures through it. A
  // picture that is refused is left out, and the conversion goes on and still returns 1.
  EXPECT_EQ(Boxes(p), U8(u8"zuDraw::LoadObject : ファイル名またはリソース名が長すぎます\n"
                         u8"zuDraw::LoadObject : BMPファイルを読み込めません\n"));
  EXPECT_EQ(zuDraw::Convert("N.PAK", "nowhere", 1), 1);
  // With no member to write, no pack is made, though the call succeeded.
  EXPECT_FALSE(std::filesystem::exists(p.exeFolder + "/N.PAK"));
}

// Stored words and the pixels they become on each display.
struct DisplayCase {
  const char* name;
  int bits;
  bool rgb555;
  std::vector<std::uint32_t> pixels;
};
// Lets gtest print a case by its name instead of the raw bytes of the struct.
void PrintTo(const DisplayCase& c, std::ostream* out) { *out << c.name; }

class PackOnDisplay : public GraphicsPack, public ::testing::WithParamInterface<DisplayCase> {};

TEST_P(PackOnDisplay, MembersLoadByShiftsIntoNewObjects) {
  const DisplayCase& c = GetParam();
  Open(c.bits, c.rgb555);
  const std::vector<unsigned> words = {0x7FFF, 0x0001, 0x7C00, 0x03E0, 0x001F, 0x0000};
  // The wanted member sits between two others: X.BMP has to be stepped over by its size, and the
  // later BLOCK.BMP of 1 x 1 must lose to the first one with that name.
  p.WriteFile("A/G/data/p.pak", Member(1, 1, "X.BMP", {0x1234}) + Member(3, 2, "BLOCK.BMP", words) +
                                    Member(1, 1, "BLOCK.BMP", {0x7FFF}));
  zuDraw::SetPackFile("data\\p.pak");
  // The lower case name finds the upper case member. Placement 1 is asked for, but the slot
  // records 2, as checked below.
  int index = zuDraw::LoadPack("block.bmp", 1);
  ASSERT_EQ(index, 4) << Boxes(p);
  const DrawObject& o = DrawObjectTable[index];
  EXPECT_STREQ(o.name, "BLOCK.BMP");
  EXPECT_EQ(o.packed, 1);
  EXPECT_EQ(o.placement, 2);
  EXPECT_EQ(o.width, 3);
  EXPECT_EQ(o.height, 2);
  EXPECT_EQ(o.colorKey, 0);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(ObjectPixel(index, i % 3, i / 3), c.pixels[i]) << i;
  DDCOLORKEY key{};
  o.surface->GetColorKey(DDCKEY_SRCBLT, &key);
  EXPECT_EQ(key.dwColorSpaceLowValue, 0u);
  // The temporary object is gone again.
  EXPECT_EQ(DrawObjectTable[5].name[0], 0);
  // Slot 5 is where the load's second, temporary object would be, as this one took slot 4.
  EXPECT_EQ(DrawObjectTable[5].surface, nullptr);
  EXPECT_EQ(ErrorFlag, 0);
}

// In 5-6-5 the five stored bits of green move up by 6, so its lowest bit stays 0 and 0x7FFF gives
// 0xFFDF, not 0xFFFF. With 8 bits per channel 31 is widened to the full 255 and 1 becomes 8.
INSTANTIATE_TEST_SUITE_P(
    Displays, PackOnDisplay,
    ::testing::Values(
        DisplayCase{"rgb565", 16, false, {0xFFDF, 0x0001, 0xF800, 0x07C0, 0x001F, 0}},
        DisplayCase{"rgb555", 16, true, {0x7FFF, 0x0001, 0x7C00, 0x03E0, 0x001F, 0}},
        DisplayCase{"rgb888", 24, false, {0xFFFFFF, 0x000008, 0xFF0000, 0x00FF00, 0x0000FF, 0}},
        DisplayCase{"xrgb8888", 32, false, {0xFFFFFF, 0x000008, 0xFF0000, 0x00FF00, 0x0000FF, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GraphicsPack, NamesWithAFolderOrUnknownOnesFindNothingAndNoPackIsReported) {
  Open(16);
  EXPECT_EQ(zuDraw::LoadPack("block.bmp", 2), 0);
  EXPECT_EQ(LastBox(), "zuDraw::LoadPack : " + kNoPack);
  EXPECT_EQ(zuDraw::SwapPack("block.bmp", 4, 2), 0);
  EXPECT_EQ(LastBox(), "zuDraw::SwapPack : " + kNoPack);
  // Selecting a pack that does not exist ends in the same box as selecting none.
  zuDraw::SetPackFile("missing.pak");
  EXPECT_EQ(zuDraw::LoadPack("block.bmp", 2), 0);
  EXPECT_EQ(LastBox(), "zuDraw::LoadPack : " + kNoPack);

  const std::string thirty = std::string(26, 'A') + ".BMP";
  // The name of 31 letters comes before the one of 30, so the search must get past it to find the
  // last member.
  p.WriteFile("A/G/p.pak", Member(1, 1, "BLOCK.BMP", {1}) + Member(1, 1, std::string(31, 'A'), {1}) +
                               Member(1, 1, thirty, {1}));
  zuDraw::SetPackFile("p.pak");
  EXPECT_EQ(zuDraw::LoadPack(thirty.c_str(), 2), 4);
  // Empties the slot again, because the loop at the end expects no user object at all.
  zuDraw::ReleaseObject(4);
  // Internal objects and places outside the table are never rebuilt.
  IDirectDrawSurface* internal = DrawObjectTable[3].surface;
  EXPECT_EQ(zuDraw::SwapPack("block.bmp", 3, 2), 0);
  EXPECT_EQ(zuDraw::SwapPack("block.bmp", kDrawObjectCount, 2), 0);
  EXPECT_EQ(DrawObjectTable[3].surface, internal);
  // Three ways to find nothing: a folder in front of a name the pack does hold, a name it lacks,
  // and one of 31 characters that is refused although such a member exists.
  for (std::string name : {std::string("bmp\\block.bmp"), std::string("other.bmp"), std::string(31, 'a')}) {
    p.host.AnswerBoxes({});
    EXPECT_EQ(zuDraw::LoadPack(name.c_str(), 2), 0) << name;
    EXPECT_EQ(LastBox(), "zuDraw::LoadPack : " + kCannotLoad) << name;
  }
  for (int i = kFirstUserObject; i < kDrawObjectCount; ++i) EXPECT_EQ(DrawObjectTable[i].name[0], 0);
}

TEST_F(GraphicsPack, SwapPackRebuildsTheSlotOnlyOnceTheMemberIsFound) {
  Open(16);
  p.WriteFile("A/G/p.pak", Member(2, 1, "NEW.BMP", {0x7C00, 0x001F}));
  p.WriteFile("A/G/old.bmp", Bmp24(4, 4, [](int, int) { return 0x00FF00u; }));
  zuDraw::SetPackFile("p.pak");
  int index = zuDraw::LoadObject("old.bmp", 2);
  ASSERT_EQ(index, 4);
  // Kept to compare pointers: an unchanged surface shows that the failed swap did not release and
  // rebuild the slot.
  IDirectDrawSurface* old = DrawObjectTable[index].surface;

  EXPECT_EQ(zuDraw::SwapPack("none.bmp", index, 2), 0);
  EXPECT_EQ(LastBox(), "zuDraw::SwapPack : " + kCannotLoad);
  EXPECT_EQ(DrawObjectTable[index].surface, old);
  EXPECT_STREQ(DrawObjectTable[index].name, "old.bmp");

  // Switched on after the old picture was loaded, so the -1 below shows that a swap takes the
  // default key in force at that moment.
  zuDraw::SetDefaultColorKeyToCorner();
  // Success gives back the slot's index here, whereas SwapObject gives 1.
  EXPECT_EQ(zuDraw::SwapPack("new.bmp", index, 1), index);
  const DrawObject& o = DrawObjectTable[index];
  EXPECT_STREQ(o.name, "NEW.BMP");
  EXPECT_EQ(o.packed, 1);
  EXPECT_EQ(o.width, 2);
  EXPECT_EQ(o.height, 1);
  EXPECT_EQ(o.colorKey, -1);
  // Stored red 0x7C00 is 31 << 10 and becomes 31 << 11, or 0xF800, on this display.
  EXPECT_EQ(ObjectPixel(index, 0, 0), 0xF800u);
  EXPECT_EQ(ObjectPixel(index, 1, 0), 0x001Fu);
  DDCOLORKEY key{};
  o.surface->GetColorKey(DDCKEY_SRCBLT, &key);
  EXPECT_EQ(key.dwColorSpaceLowValue, 0xF800u);
  for (int i = index + 1; i < kDrawObjectCount; ++i) EXPECT_EQ(DrawObjectTable[i].name[0], 0);
}

TEST_F(GraphicsPack, PackObjectsComeBackAfterSurfaceLossFromThePackSelectedThen) {
  Open(16);
  p.WriteFile("A/G/one.pak", Member(2, 1, "PIC.BMP", {0x7C00, 0x001F}));
  p.WriteFile("A/G/two.pak", Member(2, 1, "PIC.BMP", {0x03E0, 0x7FFF}) + Member(1, 1, "K.BMP", {1}));
  p.WriteFile("A/G/bmp.bmp", Bmp24(1, 1, [](int, int) { return 0xFFFFFFu; }));
  zuDraw::SetPackFile("one.pak");
  zuDraw::SetDefaultColorKeyToCorner();
  int pic = zuDraw::LoadPack("pic.bmp", 2);
  // The default leaves corner mode after pic was loaded, so the recovery must use pic's own
  // setting and not the current default.
  zuDraw::SetDefaultColorKey(RGB(0, 0, 255));
  int plain = zuDraw::LoadObject("bmp.bmp", 2);
  ASSERT_EQ(pic, 4);
  ASSERT_EQ(plain, 5);
  // Selected before the loss. The slot keeps the member's name and the packed flag, so the reload
  // looks for PIC.BMP in the pack that is current by then.
  zuDraw::SetPackFile("two.pak");

  plat::LoseSurfaces();
  zuDraw::BlitOpaque(0, 0, pic, 0, 0, 2, 1);  // meets the loss and recovers
  EXPECT_EQ(DrawObjectTable[pic].surface->IsLost(), DD_OK);
  EXPECT_STREQ(DrawObjectTable[pic].name, "PIC.BMP");
  EXPECT_EQ(DrawObjectTable[pic].packed, 1);
  EXPECT_EQ(ObjectPixel(pic, 0, 0), 0x07C0u);  // two.pak's picture
  EXPECT_EQ(ObjectPixel(pic, 1, 0), 0xFFDFu);
  EXPECT_EQ(DrawObjectTable[pic].colorKey, -1);
  DDCOLORKEY key{};
  DrawObjectTable[pic].surface->GetColorKey(DDCKEY_SRCBLT, &key);
  // The key is taken again from the new picture's corner; the old one was one.pak's red, 0xF800.
  EXPECT_EQ(key.dwColorSpaceLowValue, 0x07C0u);
  // The object loaded from a BMP file comes back from its file, untouched by the change of pack.
  EXPECT_EQ(ObjectPixel(plain, 0, 0), 0xFFFFu);
  EXPECT_EQ(DrawObjectTable[plain].packed, 0);
  for (int i = 6; i < kDrawObjectCount; ++i) EXPECT_EQ(DrawObjectTable[i].name[0], 0);
  EXPECT_EQ(ErrorFlag, 0);
}

// A failure at each step of a load leaves no object behind.
struct FaultCase {
  const char* name;
  plat::FaultCall call;
  int nth;  // 0: always
  // The slot LoadPack should return, or 0 where the load must fail.
  int result;
  std::string box;
};
void PrintTo(const FaultCase& c, std::ostream* out) { *out << c.name; }

class PackFaults : public GraphicsPack, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(PackFaults, LeaveTheTableAsItWas) {
  const FaultCase& c = GetParam();
  Open(16);
  // Four different words, so the last pixel, 4, shows that the picture arrived whole when a load
  // is expected to work.
  p.WriteFile("A/G/p.pak", Member(2, 2, "PIC.BMP", {1, 2, 3, 4}));
  zuDraw::SetPackFile("p.pak");
  // Made before the fault is set, so the calls counted for nth begin with the load, and the load's
  // own object goes to slot 5.
  int kept = zuDraw::CreateObject(1, 1, 2);
  if (c.nth == 0) plat::FailAlways(c.call);
  else plat::FailCall(c.call, c.nth);
  EXPECT_EQ(zuDraw::LoadPack("pic.bmp", 2), c.result);
  // Switched off before the checks, so that reading the surfaces does not meet the fault.
  plat::FailCall(c.call, 0);
  EXPECT_EQ(LastBox(), c.box);
  EXPECT_NE(DrawObjectTable[kept].surface, nullptr);
  for (int i = kept + 1; i < kDrawObjectCount; ++i) {
    // The slot of a load that succeeded is meant to be filled; the others after the kept one must
    // be empty.
    if (i == c.result) continue;
    EXPECT_EQ(DrawObjectTable[i].name[0], 0) << i;
    EXPECT_EQ(DrawObjectTable[i].surface, nullptr) << i;
  }
  if (c.result) {
    EXPECT_EQ(ObjectPixel(c.result, 1, 1), 4u);
  }
}

// The first CreateSurface of a load makes the object and the second the temporary one, so both
// failures carry CreateObject's box. A failed Lock ends the load without a box. A Blt that fails
// once is tried again and the load still gets slot 5.
INSTANTIATE_TEST_SUITE_P(
    Steps, PackFaults,
    ::testing::Values(
        FaultCase{"ObjectNotCreated", plat::FaultCall::CreateSurface, 1, 0,
                  U8(u8"zuDraw::CreateObject : スプライトを作成できません")},
        FaultCase{"TemporaryNotCreated", plat::FaultCall::CreateSurface, 2, 0,
                  U8(u8"zuDraw::CreateObject : スプライトを作成できません")},
        FaultCase{"LockFails", plat::FaultCall::Lock, 0, 0, ""},
        FaultCase{"CopyFailsTenTimes", plat::FaultCall::Blt, 0, 0,
                  U8(u8"zuDraw::LoadPack : サーフェース間で展開できません")},
        FaultCase{"CopyFailsOnceThenWorks", plat::FaultCall::Blt, 1, 5, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Cut and patched copies of a good pack. Each is asked for B.BMP with an
// object already loaded, which must stay as it was.
struct DamageCase {
  const char* name;
  std::string pack;
  // 5 where the member loads, since slot 4 is already held, and 0 where it must not.
  int result;
  std::string box;
};
void PrintTo(const DamageCase& c, std::ostream* out) { *out << c.name; }

const std::string kA = Member(1, 1, "A.BMP", {0x7C00});
// The second pixel, 0x03E0, reads 0x07C0 on the 5-6-5 display, the value checked for the held
// object and for a good load.
const std::string kB = Member(2, 1, "B.BMP", {0x001F, 0x03E0});

class DamagedPacks : public GraphicsPack, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedPacks, FailClearlyAndKeepWhatWasLoaded) {
  const DamageCase& c = GetParam();
  Open(16);
  p.WriteFile("A/G/good.pak", kB);
  p.WriteFile("A/G/bad.pak", c.pack);
  zuDraw::SetPackFile("good.pak");
  // The object under guard comes from an undamaged pack and has the name that the damaged one is
  // then asked for.
  int held = zuDraw::LoadPack("b.bmp", 2);
  ASSERT_EQ(held, 4);
  IDirectDrawSurface* surface = DrawObjectTable[held].surface;
  zuDraw::SetPackFile("bad.pak");

  EXPECT_EQ(zuDraw::LoadPack("b.bmp", 2), c.result);
  // No box has been shown before this point, so a case that loads well expects an empty text.
  EXPECT_EQ(LastBox(), c.box);
  if (c.result) {
    EXPECT_EQ(ObjectPixel(c.result, 1, 0), 0x07C0u);
  }
  // A reload that fails leaves the slot's picture in place.
  if (!c.result) {
    EXPECT_EQ(zuDraw::SwapPack("b.bmp", held, 2), 0);
    // Builds SwapPack's box from LoadPack's: the text from the first space on, " : " and the
    // message, goes behind the other name.
    EXPECT_EQ(LastBox(), "zuDraw::SwapPack" + c.box.substr(c.box.find(' ')));
  }
  EXPECT_EQ(DrawObjectTable[held].surface, surface);
  EXPECT_EQ(ObjectPixel(held, 1, 0), 0x07C0u);
  EXPECT_STREQ(DrawObjectTable[held].name, "B.BMP");
}

// Drops bytes from the end; cutting 1 from B.BMP's member leaves its last word half there.
std::string Cut(const std::string& s, std::size_t drop) { return s.substr(0, s.size() - drop); }

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedPacks,
    ::testing::Values(
        DamageCase{"Intact", kA + kB, 5, ""},
        DamageCase{"EmptyMemberBefore", Member(0, 0, "E.BMP", {}) + kB, 5, ""},
        // No conversion writes a member without a name; zero bytes read as nothing else.
        DamageCase{"NamelessMemberBefore", kA + Member(0, 0, "", {}) + kB, 0, "zuDraw::LoadPack : " + kCannotLoad},
        DamageCase{"PixelsCutShort", kA + Cut(kB, 1), 0, "zuDraw::LoadPack : " + kCannotLoad},
        DamageCase{"GigabytesOfPixels", Member(0xFFFF, 0xFFFF, "B.BMP", {1, 2}), 0,
                   "zuDraw::LoadPack : " + kCannotLoad},
        DamageCase{"SizeRunsPastAFollowingMember", Word(2) + Word(9) + "X.BMP" + '\0' + kB, 0,
                   "zuDraw::LoadPack : " + kCannotLoad},
        DamageCase{"NameWithoutItsZero", kA + Word(2) + Word(1) + "B.BMP", 0,
                   "zuDraw::LoadPack : " + kCannotLoad},
        DamageCase{"NameOf127Bytes", Word(1) + Word(1) + std::string(127, 'N') + '\0' + "xx" + kB, 5, ""},
        DamageCase{"NameOf128Bytes", Word(1) + Word(1) + std::string(128, 'N') + '\0' + "xx" + kB, 0,
                   "zuDraw::LoadPack : " + kCannotLoad},
        DamageCase{"HeaderCut", kA + Word(2) + "\x01", 0, "zuDraw::LoadPack : " + kCannotLoad},
        DamageCase{"EmptyFile", "", 0, "zuDraw::LoadPack : " + kCannotLoad},
        DamageCase{"ZeroWidthMember", Member(0, 5, "B.BMP", {}), 0,
                   "zuDraw::LoadPack : " + kCannotLoad}),
    [](const auto& info) { return std::string(info.param.name); });

// Rows longer than four pixels, on the two 16-bit layouts and on one with
// the channels the other way round.
TEST(GraphicsPackRows, DecodeEveryPixelOfARow) {
  // The words are little-endian byte pairs: FF 7F is 0x7FFF and the last pair, 43 04, is 0x0443.
  const std::uint8_t words[] = {0xFF, 0x7F, 0x00, 0x7C, 0xE0, 0x03, 0x1F, 0x00, 0x01, 0x00, 0x43, 0x04};
  struct Layout {
    graphics_pack::PixelTarget target;
    std::vector<std::uint16_t> pixels;
  };
  // A target gives the bytes per pixel and the shifts of red, green and blue. 0x0443 holds 1, 2,
  // 3, so the first layout gives 1 << 11 | 2 << 6 | 3 = 0x0883 and the reversed one 1 | 2 << 6 | 3
  // << 11 = 0x1881.
  const Layout layouts[] = {
      {{2, 11, 6, 0}, {0xFFDF, 0xF800, 0x07C0, 0x001F, 0x0001, 0x0883}},
      {{2, 10, 5, 0}, {0x7FFF, 0x7C00, 0x03E0, 0x001F, 0x0001, 0x0443}},
      {{2, 0, 6, 11}, {0xFFDF, 0x001F, 0x07C0, 0xF800, 0x0800, 0x1881}},
  };
  for (const Layout& l : layouts) {
    // The seventh entry is a marker behind the six pixels and must survive the decoding.
    std::uint16_t row[7] = {0, 0, 0, 0, 0, 0, 0x5555};
    graphics_pack::DecodeRow(words, 6, reinterpret_cast<std::uint8_t*>(row), l.target);
    EXPECT_EQ(std::vector<std::uint16_t>(row, row + 6), l.pixels) << l.target.redShift;
    EXPECT_EQ(row[6], 0x5555);  // nothing past the row
  }
  // Three- and four-byte pixels: each channel widened to 8 bits.
  const std::vector<std::uint32_t> wide = {0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0x000008, 0x081018};
  for (int bytes : {3, 4}) {
    // Filled with 0x55, with one byte more than the row needs: the last byte shows a write past
    // the end, and the fourth byte of a 4-byte pixel shows whether it was set to 0.
    std::vector<std::uint8_t> row(6 * bytes + 1, 0x55);
    graphics_pack::DecodeRow(words, 6, row.data(), {bytes, 16, 8, 0});
    for (int x = 0; x < 6; ++x) {
      // Blue is stored first, so the bytes are put together from the low end into 0xRRGGBB.
      std::uint32_t v = row[x * bytes] | row[x * bytes + 1] << 8 | row[x * bytes + 2] << 16;
      EXPECT_EQ(v, wide[x]) << bytes << " " << x;
      if (bytes == 4) {
        EXPECT_EQ(row[x * bytes + 3], 0) << x;
      }
    }
    EXPECT_EQ(row.back(), 0x55) << bytes;
  }
}

TEST_F(GraphicsPack, APackOfTheTestBmpsLoadsBackPixelForPixel) {
  std::vector<std::string> names;
  std::filesystem::create_directories(p.exeFolder + "/suite");
  for (const auto& entry : std::filesystem::directory_iterator(std::string(ZU_TEST_DATA) + "/bmpsuite/g")) {
    std::filesystem::copy_file(entry.path(), p.exeFolder + "/suite/" + entry.path().filename().string(),
                               std::filesystem::copy_options::none);
    names.push_back(entry.path().filename().string());
  }
  // An empty data folder would leave the loop below with nothing to check.
  ASSERT_GT(names.size(), 20u);
  Open(32);
  ASSERT_EQ(zuDraw::Convert("suite.pak", "suite", 1), 1);
  // No box means that no picture was refused, so each name is expected in the pack.
  EXPECT_EQ(Boxes(p), "");
  // In 5-5-5 the stored word is the display's pixel, so the loaded pixels can be compared with the
  // words without any widening.
  Open(16, true);
  zuDraw::SetPackFile("suite.pak");
  for (const std::string& name : names) {
    plat::DecodedBitmap bmp;
    ASSERT_TRUE(DecodeBmpFile(p.exeFolder + "/suite/" + name, bmp)) << name;
    int index = zuDraw::LoadPack(name.c_str(), 2);
    ASSERT_NE(index, 0) << name << Boxes(p);
    ASSERT_EQ(DrawObjectTable[index].width, bmp.width);
    ASSERT_EQ(DrawObjectTable[index].height, bmp.height);
    std::vector<std::uint32_t> got = SurfacePixels(DrawObjectTable[index].surface);
    int wrong = 0;
    for (std::size_t i = 0; i < bmp.pixels.size(); ++i) {
      std::uint32_t c = bmp.pixels[i];
      // Takes the top five bits of each channel: red from bit 19, green from bit 11, blue from bit
      // 3.
      std::uint32_t r = (c >> 19) & 31, g = (c >> 11) & 31, b = (c >> 3) & 31;
      // Works out the stored word independently of the converter: black is 0, a colour that shifts
      // down to nothing is 1, as 0x000007 is, and others are packed as they are.
      std::uint32_t want = c == 0 ? 0 : (r | g | b) == 0 ? 1 : r << 10 | g << 5 | b;
      // Differences are counted, so a bad picture gives one failure with its name and not one per
      // pixel.
      wrong += got[i] != want;
    }
    EXPECT_EQ(wrong, 0) << name;
    zuDraw::ReleaseObject(index);
  }
}

}  // namespace
