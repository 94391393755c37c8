// The graphics object table: loading, slots and their limits, colour keys,
// the resource fallback, and BMP files made by other programs.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "draw/zuDraw.h"
#include "platform/faults.h"
#include "platform/gdi/bmp_decode.h"
#include "platform/user/message_box.h"
#include "sound/zuSound.h"
#include "support/display.h"
#include "support/program.h"
#include "system/zuSystem.h"

namespace {

// Drives the draw object table through zuDraw's loaders, creators and colour key calls, and reads
// back what they leave behind. A test puts pictures into the program's folder A/G, calls a loader,
// then checks the returned slot, the slot's fields, pixels of its surface and the last message
// box. Slots below 4 belong to internal objects, so the first load into an empty table returns 4,
// and a return of 0 means failure. The table, ErrorFlag and the default key are shared state, so
// many checks depend on the calls made before them in the same test.
const std::string kCannotLoad = U8(u8"zuDraw::LoadObject : BMPファイルを読み込めません");

// gtest builds a new fixture, and with it a new Program, for each test. The display is opened in
// SetUp, and a failed open there keeps the test's body from running.
class DrawObjects : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(OpenDisplay(), 1); }
  // Gives the newest box's text, or an empty string while none has been shown. Boxes pile up
  // within a test, so after a step that shows none this still answers with an earlier one.
  std::string LastBox() const { return p.host.Boxes().empty() ? "" : p.host.Boxes().back().text; }
  Program p;
};

TEST_F(DrawObjects, LoadsABmpBesideTheExecutableIntoTheFirstFreeSlot) {
  // A single white pixel at the bottom right, (2, 1), in a field of one colour: a picture loaded
  // upside down or mirrored would fail the pixel checks below.
  p.WriteFile("A/G/bmp/Pic.bmp", Bmp24(3, 2, [](int x, int y) { return x == 2 && y == 1 ? 0xFFFFFFu : 0x204080u; }));
  // The name's case differs from the file's: folders copied from Windows keep any case.
  int index = zuDraw::LoadObject("BMP\\pic.BMP", 1);
  ASSERT_EQ(index, 4);
  const DrawObject& o = DrawObjectTable[index];
  EXPECT_STREQ(o.name, "BMP\\pic.BMP");
  EXPECT_EQ(o.width, 3);
  EXPECT_EQ(o.height, 2);
  EXPECT_EQ(o.placement, 2);  // whatever was asked
  EXPECT_EQ(o.packed, 0);
  EXPECT_EQ(o.colorKey, 0);
  // 0x204080 becomes red 4, green 16 and blue 16 in 5-6-5, which is 0x2210.
  EXPECT_EQ(ObjectPixel(index, 0, 0), Rgb565(0x20, 0x40, 0x80));
  EXPECT_EQ(ObjectPixel(index, 2, 1), 0xFFFFu);
  EXPECT_EQ(ErrorFlag, 0);
}

TEST_F(DrawObjects, NamesUpToThirtyCharactersLoadAndLongerOnesAreRefusedFirst) {
  // 26 letters and the four characters of ".bmp" make exactly 30; the "b" put in front below makes
  // 31.
  std::string thirty = std::string(26, 'a') + ".bmp";
  p.WriteFile("A/G/" + thirty, Bmp24(1, 1, [](int, int) { return 0x808080u; }));
  EXPECT_EQ(zuDraw::LoadObject(thirty.c_str(), 2), 4);
  std::string longer = "b" + thirty;
  EXPECT_EQ(zuDraw::LoadObject(longer.c_str(), 2), 0);
  EXPECT_EQ(LastBox(), U8(u8"zuDraw::LoadObject : ファイル名またはリソース名が長すぎます"));
  // Slot 4 went to the first load, so slot 5 is where the refused picture would have gone; its
  // empty name shows that it is still free.
  EXPECT_EQ(DrawObjectTable[5].name[0], 0);
  EXPECT_EQ(zuDraw::SwapObject(longer.c_str(), 4, 2), 0);
  EXPECT_EQ(LastBox(), U8(u8"zuDraw::SwapObject : ファイル名またはリソース名が長すぎます"));
  EXPECT_NE(DrawObjectTable[4].surface, nullptr);  // refused before anything changed
}

TEST_F(DrawObjects, AnOverlayImageThatFailedToLoadLoadsAfreshAndNeverIntoAnInternalObject) {
  const std::string internal0 = DrawObjectTable[0].name;
  p.WriteFile("A/G/page.bmp", Bmp24(800, 700, [](int, int) { return 0x808080u; }));
  // The page loads, the tile does not: the tile's index stays 0.
  EXPECT_EQ(zuDraw::LoadOverlayPage("page.bmp", "tile.bmp", 700), 700);
  // The page's length came back although the tile failed, so the return value does not tell of the
  // failure; the tile's index does.
  int page = OverlayPageObject;
  ASSERT_GE(page, 4);
  EXPECT_EQ(OverlayTileObject, 0);
  p.WriteFile("A/G/tile.bmp", Bmp24(64, 48, [](int, int) { return 0x404040u; }));
  // The page is rewritten in white, so the pixel check below shows that the file was read again
  // and not just kept from the first load.
  p.WriteFile("A/G/page.bmp", Bmp24(800, 700, [](int, int) { return 0xFFFFFFu; }));
  zuDraw::LoadOverlayPage("page.bmp", "tile.bmp", 700);
  EXPECT_EQ(OverlayPageObject, page);  // reloaded in its slot
  EXPECT_EQ(ObjectPixel(page, 5, 5), 0xFFFFu);
  ASSERT_GE(OverlayTileObject, 4);
  EXPECT_STREQ(DrawObjectTable[OverlayTileObject].name, "tile.bmp");
  EXPECT_EQ(DrawObjectTable[OverlayTileObject].width, 64);
  // Both are placed by the display (video memory), loaded or reloaded.
  for (int index : {OverlayPageObject, OverlayTileObject}) {
    DDSURFACEDESC desc{};
    desc.dwSize = sizeof desc;
    DrawObjectTable[index].surface->GetSurfaceDesc(&desc);
    EXPECT_EQ(desc.ddsCaps.dwCaps & DDSCAPS_SYSTEMMEMORY, 0u) << index;
  }
  // Index 0 means "not loaded" to the overlay loader but is a real internal slot in the table, so
  // a plain swap into slot 0 would show up in this name and size.
  EXPECT_EQ(DrawObjectTable[0].name, internal0);
  EXPECT_EQ(DrawObjectTable[0].width, 800);
  EXPECT_EQ(DrawObjectTable[0].height, 600);
  // And the other way round: a page that failed while the tile loaded.
  zuDraw::ReleaseObject(page);
  // Sets by hand the state that a failed page load leaves: no object and index 0. The tile keeps
  // its index, so the next call has to load one picture afresh and reload the other in place.
  OverlayPageObject = 0;
  int tile = OverlayTileObject;
  zuDraw::LoadOverlayPage("page.bmp", "tile.bmp", 700);
  EXPECT_GE(OverlayPageObject, 4);
  EXPECT_EQ(OverlayTileObject, tile);
  EXPECT_EQ(DrawObjectTable[0].name, internal0);
}

TEST_F(DrawObjects, At508ObjectsTheTableIsFullUntilASlotIsReleased) {
  // The table has 512 slots and the first four are internal, which leaves 4 to 511 for these 508
  // objects, handed out in rising order.
  for (int i = 0; i < 508; ++i) ASSERT_EQ(zuDraw::CreateObject(2, 2, 0), 4 + i);
  EXPECT_EQ(zuDraw::CreateObject(2, 2, 0), 0);
  EXPECT_EQ(LastBox(), U8(u8"zuDraw::CreateObject : オブジェクト数が多過ぎます"));
  // There is no x.bmp, yet the box speaks of too many objects: the search for a free slot comes
  // before the file is read.
  EXPECT_EQ(zuDraw::LoadObject("x.bmp", 2), 0);
  EXPECT_EQ(LastBox(), U8(u8"zuDraw::LoadObject : オブジェクト数が多過ぎます"));
  // Slot 100 is released before slot 40, but 40 is handed out first below: the lowest free slot
  // wins, not the one that was freed earliest.
  zuDraw::ReleaseObject(100);
  zuDraw::ReleaseObject(40);
  EXPECT_EQ(DrawObjectTable[40].name[0], 0);
  EXPECT_EQ(DrawObjectTable[40].surface, nullptr);
  EXPECT_EQ(zuDraw::CreateObject(2, 2, 0), 40);
  EXPECT_EQ(zuDraw::CreateObject(2, 2, 0), 100);
}

TEST_F(DrawObjects, AMissingFileFailsAndLeavesTheSlotFree) {
  EXPECT_EQ(zuDraw::LoadObject("nothing.bmp", 2), 0);
  EXPECT_EQ(LastBox(), kCannotLoad);
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_EQ(DrawObjectTable[4].name[0], 0);
  // The same missing file gives the same text from SwapObject, with that function's own name in
  // front.
  EXPECT_EQ(zuDraw::SwapObject("nothing.bmp", 4, 2), 0);
  EXPECT_EQ(LastBox(), U8(u8"zuDraw::SwapObject : BMPファイルを読み込めません"));
}

TEST_F(DrawObjects, ABitmapResourceUnderTheBareNameLoadsWhenNoFileExists) {
  // The tests' executable embeds this picture (4 x 3, red on its first row).
  int index = zuDraw::LoadObject("res\\only.bmp", 2);
  ASSERT_EQ(index, 4);
  EXPECT_EQ(DrawObjectTable[index].width, 4);
  EXPECT_EQ(DrawObjectTable[index].height, 3);
  EXPECT_EQ(ObjectPixel(index, 1, 0), Rgb565(255, 0, 0));
  // The last row is blue where the first is red, so the resource's rows are known to arrive the
  // right way up.
  EXPECT_EQ(ObjectPixel(index, 1, 2), Rgb565(0, 0, 255));
  // The file that was looked for first and not found does not count as an error once the resource
  // has loaded.
  EXPECT_EQ(ErrorFlag, 0);
}

TEST_F(DrawObjects, FailuresReportTheirMessageAndLeaveTheSlotFree) {
  // Each case pairs a platform call that is made to fail with the load that meets it and the box
  // that must follow.
  const struct {
    const char* what;
    plat::FaultCall fault;
    std::function<int()> load;
    const char8_t* box;
  } cases[] = {
      {"no surface for an empty object", plat::FaultCall::CreateSurface,
       [] { return zuDraw::CreateObject(8, 8, 2); }, u8"zuDraw::CreateObject : スプライトを作成できません"},
      // The resource is found, but its picture cannot be copied onto the surface.
      {"the resource's copy fails", plat::FaultCall::GetDC,
       [] { return zuDraw::LoadObject("res\\only.bmp", 2); }, u8"zuDraw::LoadObject : BMPファイルを読み込めません"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The case before left the flag at 1, which would let the check below pass without a new
    // error.
    ErrorFlag = 0;
    plat::FailAlways(c.fault);
    EXPECT_EQ(c.load(), 0);
    // A count of 0 switches the fault off again; without this the CreateObject at the end of the
    // loop would fail as well.
    plat::FailCall(c.fault, 0);
    EXPECT_EQ(LastBox(), U8(c.box));
    EXPECT_EQ(ErrorFlag, 1);
    EXPECT_EQ(DrawObjectTable[4].name[0], 0);
    EXPECT_EQ(DrawObjectTable[4].surface, nullptr);
    // The slot is free again: the next object takes it.
    EXPECT_EQ(zuDraw::CreateObject(2, 2, 2), 4);
    // Empties slot 4 for the next case, which expects to find it free.
    zuDraw::ReleaseObject(4);
  }
}

// Whoever started the program from a terminal reads each box there too, in
// UTF-8 on one line, with the file that could not be read when a load failed
// (a picture, a sound, a pack).
TEST_F(DrawObjects, EveryBoxIsAlsoWrittenToStderrWithTheFileThatFailed) {
  // The capture starts before the echo is switched on, so an empty result shows that boxes stay
  // off stderr until a program asks for them.
  testing::internal::CaptureStderr();
  zuDraw::LoadObject("missing.bmp", 2);  // not asked for yet: nothing
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  plat::EchoBoxesToStderr("mokumokubako");
  // The file of a box shown before belongs to that box alone.
  testing::internal::CaptureStderr();
  zuSystem::ShowMessage("after");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), U8(u8"mokumokubako: メッセージ: after\n"));
  p.WriteFile("A/G/there.bmp", Bmp24(2, 2, [](int, int) { return 0x808080u; }));
  const std::string missing = p.exeFolder + "/missing.bmp";
  const std::string cannot = U8(u8"mokumokubako: エラー発生: zuDraw::LoadObject : BMPファイルを読み込めません\n");
  const std::string readFailed = "mokumokubako: the file that could not be read: ";
  // An empty pack can be opened but holds no member, so it fails at the member; none.pak does not
  // exist and fails as a pack.
  p.WriteFile("A/G/empty.pak", "");
  // The order of the cases matters: a selected pack stays selected, so the case without a sound
  // pack has to run before the ones that call SetPack.
  const struct {
    const char* what;
    std::function<void()> act;
    std::string err;
  } cases[] = {
      {"a failed load", [] { zuDraw::LoadObject("missing.bmp", 2); }, cannot + readFailed + missing + "\n"},
      {"a message after it names no file", [] { zuSystem::ShowMessage("%d", 5); },
       U8(u8"mokumokubako: メッセージ: 5\n")},
      // No file beside the executable, but a resource of that name.
      {"a picture found after its file was not", [] {
         // The file is missed first and the resource then loads, so the path noted for the miss
         // must be dropped; otherwise the unrelated error that follows would print it.
         zuDraw::LoadObject("res\\only.bmp", 2);
         zuSystem::ReportError("x", "y");
       },
       U8(u8"mokumokubako: エラー発生: x : y\n")},
      // Sounds and packs name theirs too: the pack, and the member looked for.
      {"a missing WAVE file", [] { zuSound::LoadObject("missing.wav", 1); },
       U8(u8"mokumokubako: エラー発生: zuSound::LoadObject : WAVEリソースが見つかりません\n") + readFailed +
           p.exeFolder + "/missing.wav\n"},
      {"no sound pack selected", [] { zuSound::LoadPack("a.wav", 1); },
       U8(u8"mokumokubako: エラー発生: zuSound::LoadPack : パックファイル名が指定されていません\n")},
      {"a missing sound pack", [] {
         // A pack that cannot be opened is reported by the next load, in the same words as no pack
         // at all. The extra line with the path is what tells the two apart.
         zuSound::SetPack("none.pak");
         zuSound::LoadPack("a.wav", 1);
       },
       U8(u8"mokumokubako: エラー発生: zuSound::LoadPack : パックファイル名が指定されていません\n") + readFailed +
           p.exeFolder + "/none.pak\n"},
      {"a sound member that is not there", [] {
         // The member is printed as TUNE.WAV because its name is put into upper case, while the
         // pack's name keeps its own case.
         zuSound::SetPack("empty.pak");
         zuSound::LoadStream("Tune.wav", 0);
       },
       U8(u8"mokumokubako: エラー発生: zuSound::LoadStream : WAVEファイルを読み込めません\n") + readFailed +
           p.exeFolder + "/empty.pak (member TUNE.WAV)\n"},
      {"a picture member that is not there", [] {
         zuDraw::SetPackFile("empty.pak");
         zuDraw::LoadPack("b.bmp", 2);
       },
       U8(u8"mokumokubako: エラー発生: zuDraw::LoadPack : BMPファイルを読み込めません\n") + readFailed +
           p.exeFolder + "/empty.pak (member B.BMP)\n"},
      {"a missing graphics pack", [] {
         // Replaces the empty pack chosen by the case before, so this failure is about the pack
         // and names no member.
         zuDraw::SetPackFile("none.pak");
         zuDraw::SwapPack("b.bmp", 4, 2);
       },
       U8(u8"mokumokubako: エラー発生: zuDraw::SwapPack : パックファイル名が指定されていません\n") + readFailed +
           p.exeFolder + "/none.pak\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The whole output of a case is compared, so a missing or an extra line fails too.
    testing::internal::CaptureStderr();
    c.act();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.err);
  }
}

TEST_F(DrawObjects, BlackIsTheDefaultKeyAndCornerModeKeysOnTheTopLeftPixel) {
  // Green at the top left, black down the right column and magenta at the bottom left: the
  // corner's colour and black are different keys, so the two modes skip different pixels.
  auto picture = Bmp24(2, 2, [](int x, int y) { return x == 0 && y == 0 ? 0x00FF00u : x == 1 ? 0u : 0xFF00FFu; });
  p.WriteFile("A/G/k.bmp", picture);
  int black = zuDraw::LoadObject("k.bmp", 2);
  zuDraw::SetDefaultColorKeyToCorner();
  int corner = zuDraw::LoadObject("k.bmp", 2);
  EXPECT_EQ(DrawObjectTable[black].colorKey, 0);
  // The table records the mode as -1, while the surface holds the real colour found in the corner,
  // green.
  EXPECT_EQ(DrawObjectTable[corner].colorKey, -1);
  DDCOLORKEY key{};
  DrawObjectTable[corner].surface->GetColorKey(DDCKEY_SRCBLT, &key);
  EXPECT_EQ(key.dwColorSpaceLowValue, Rgb565(0, 255, 0));

  zuDraw::ClearScreen();
  // The background is white, a colour the picture lacks, so a skipped pixel stays white and a
  // copied one does not.
  zuDraw::FillRectWhite(0, 0, 4, 4);
  zuDraw::BlitKeyed(0, 0, black, 0, 0, 2, 2);
  EXPECT_EQ(BackPixel(0, 0), Rgb565(0, 255, 0));
  EXPECT_EQ(BackPixel(1, 0), 0xFFFFu);  // black was skipped
  zuDraw::BlitKeyed(2, 0, corner, 0, 0, 2, 2);
  EXPECT_EQ(BackPixel(2, 0), 0xFFFFu);  // the corner's colour was skipped
  EXPECT_EQ(BackPixel(3, 0), 0u);
  EXPECT_EQ(BackPixel(2, 1), Rgb565(255, 0, 255));

  // Setting a key by colour, copying one, and the default key staying put.
  EXPECT_EQ(zuDraw::SetColorKey(black, RGB(255, 0, 255)), DD_OK);
  DrawObjectTable[black].surface->GetColorKey(DDCKEY_SRCBLT, &key);
  EXPECT_EQ(key.dwColorSpaceLowValue, Rgb565(255, 0, 255));
  // The table keeps the colour as it was given, 0xFF00FF, while the surface's key is the matching
  // 5-6-5 pixel, 0xF81F.
  EXPECT_EQ(DrawObjectTable[black].colorKey, static_cast<int>(RGB(255, 0, 255)));
  EXPECT_EQ(zuDraw::CopyColorKey(corner, black), DD_OK);
  DrawObjectTable[corner].surface->GetColorKey(DDCKEY_SRCBLT, &key);
  EXPECT_EQ(key.dwColorSpaceLowValue, Rgb565(255, 0, 255));
  // Copying changes the key on the surface but not the table's field, which still says corner
  // mode.
  EXPECT_EQ(DrawObjectTable[corner].colorKey, -1);
  EXPECT_EQ(zuDraw::SetColorKeyToCorner(black), DD_OK);
  DrawObjectTable[black].surface->GetColorKey(DDCKEY_SRCBLT, &key);
  EXPECT_EQ(key.dwColorSpaceLowValue, Rgb565(0, 255, 0));
  // Keys set on single objects leave the default for later loads as it was: colour 0 with corner
  // mode on.
  EXPECT_EQ(DefaultColorKey, 0u);
  EXPECT_EQ(CornerColorKeyMode, 1);
}

TEST_F(DrawObjects, MatchColorLeavesTheTopLeftPixelAlone) {
  int index = zuDraw::CreateObject(3, 3, 2);
  // A marker that matches none of the colours asked for below, so a trace left behind by the
  // matching would be seen.
  SetSurfacePixel(DrawObjectTable[index].surface, 0, 0, 0x1234);
  EXPECT_EQ(zuDraw::MatchColor(DrawObjectTable[index].surface, RGB(255, 255, 255)), 0xFFFFu);
  // These are the smallest steps that survive in 5-6-5: 8, 4 and 8 each give 1 in their channel,
  // or 0x0821.
  EXPECT_EQ(zuDraw::MatchColor(DrawObjectTable[index].surface, RGB(8, 4, 8)), Rgb565(8, 4, 8));
  EXPECT_EQ(ObjectPixel(index, 0, 0), 0x1234u);
  // With -1 no colour is matched; the answer is the top left pixel itself, still the marker.
  EXPECT_EQ(zuDraw::MatchColor(DrawObjectTable[index].surface, -1), 0x1234u);
}

TEST_F(DrawObjects, CreatedObjectsTakeTheLoadKeyOfTheirTopLeftPixelInCornerMode) {
  zuDraw::SetDefaultColorKeyToCorner();
  int index = zuDraw::CreateObject(5, 4, 0);
  const DrawObject& o = DrawObjectTable[index];
  // A created object has no file, so "*" stands in its name and the name is not empty.
  EXPECT_STREQ(o.name, "*");
  EXPECT_EQ(o.width, 5);
  EXPECT_EQ(o.colorKey, -1);
  DDCOLORKEY key{};
  o.surface->GetColorKey(DDCKEY_SRCBLT, &key);
  // Compared with the object's own pixel and not a fixed value, since the test has drawn nothing
  // on the new surface.
  EXPECT_EQ(key.dwColorSpaceLowValue, ObjectPixel(index, 0, 0));
}

TEST_F(DrawObjects, SwapObjectReloadsInPlaceAndOverlayLoadersUseThatSlot) {
  p.WriteFile("A/G/one.bmp", Bmp24(2, 2, [](int, int) { return 0x0000FFu; }));
  p.WriteFile("A/G/two.bmp", Bmp24(6, 1, [](int, int) { return 0x00FF00u; }));
  int index = zuDraw::LoadObject("one.bmp", 2);
  // Success is 1 here and not the slot's index, unlike LoadObject.
  EXPECT_EQ(zuDraw::SwapObject("two.bmp", index, 0), 1);
  EXPECT_STREQ(DrawObjectTable[index].name, "two.bmp");
  EXPECT_EQ(DrawObjectTable[index].width, 6);
  EXPECT_EQ(ObjectPixel(index, 5, 0), Rgb565(0, 255, 0));

  EXPECT_EQ(zuDraw::LoadOverlayPage("one.bmp", "two.bmp", 900), 900);
  int page = OverlayPageObject, tile = OverlayTileObject;
  // Slot 4 still holds the swapped object, so the page and the tile take the next two.
  EXPECT_EQ(page, 5);
  EXPECT_EQ(tile, 6);
  // A scroll position that is not zero, so that its reset by the next page load can be seen.
  OverlayScroll = 30;
  zuDraw::LoadOverlayPage("two.bmp", "one.bmp", 700);
  EXPECT_EQ(OverlayPageObject, page);
  EXPECT_STREQ(DrawObjectTable[page].name, "two.bmp");
  EXPECT_EQ(OverlayScroll, 0.0f);
  EXPECT_EQ(OverlayPageLength, 700);
  // The pattern goes into the next free slot, and its index is both returned and kept in
  // TransitionPatternObject.
  EXPECT_EQ(zuDraw::LoadTransitionPattern("one.bmp"), 7);
  EXPECT_EQ(TransitionPatternObject, 7);
}

TEST_F(DrawObjects, IndicesOutsideTheTableAreRefusedWithoutTouchingMemory) {
  // White over the whole screen, so a blit from a bad index that still drew its 10 x 10 square
  // would change the pixel checked at (5, 5).
  zuDraw::FillScreenWhite();
  zuDraw::ReleaseObject(-1);
  // The last slot is 511, so 512 is the first index past the end.
  zuDraw::ReleaseObject(512);
  EXPECT_NE(zuDraw::SetColorKey(9999, 0), DD_OK);
  EXPECT_EQ(zuDraw::SwapObject("x.bmp", -7, 2), 0);
  zuDraw::BlitKeyed(0, 0, 600, 0, 0, 10, 10);
  zuDraw::BlitOpaqueToObject(-2, 0, 0, 0, 0, 0, 10, 10);
  EXPECT_NE(zuDraw::ClearObject(512), DD_OK);
  zuDraw::CopyScreenToObject(1000, 0, 0, 1, 1);
  EXPECT_EQ(BackPixel(5, 5), 0xFFFFu);
  for (int i = kFirstUserObject; i < kDrawObjectCount; ++i) EXPECT_EQ(DrawObjectTable[i].surface, nullptr);
}

// bmpsuite's bad images: each fails cleanly, and nothing else changes.
TEST_F(DrawObjects, EveryBadBmpFailsWithTheMessageAndTouchesNoOtherSlot) {
  namespace fs = std::filesystem;
  // The good picture holds slot 4, so each bad one would land in slot 5, which is checked after
  // every load.
  p.WriteFile("A/G/good.bmp", Bmp24(2, 2, [](int, int) { return 0x112233u; }));
  int good = zuDraw::LoadObject("good.bmp", 2);
  ASSERT_EQ(good, 4);
  int count = 0;
  for (const auto& entry : fs::directory_iterator(std::string(ZU_TEST_DATA) + "/bmpsuite/b")) {
    std::string name = entry.path().filename().string();
    fs::copy_file(entry.path(), p.exeFolder + "/" + name, fs::copy_options::overwrite_existing);
    // The count is taken before the load so that exactly one new box can be required, not just a
    // last box with the right text.
    std::size_t boxes = p.host.Boxes().size();
    EXPECT_EQ(zuDraw::LoadObject(name.c_str(), 2), 0) << name;
    ASSERT_EQ(p.host.Boxes().size(), boxes + 1) << name;
    EXPECT_EQ(LastBox(), kCannotLoad) << name;
    EXPECT_EQ(DrawObjectTable[5].name[0], 0) << name;
    EXPECT_EQ(DrawObjectTable[5].surface, nullptr) << name;
    ++count;
  }
  // Guards against a folder with too few pictures, where the loop would pass having checked little
  // or nothing.
  EXPECT_EQ(count, 20);
  EXPECT_STREQ(DrawObjectTable[good].name, "good.bmp");
  EXPECT_EQ(ObjectPixel(good, 1, 1), Rgb565(0x11, 0x22, 0x33));
}

TEST_F(DrawObjects, GoodBmpsOfEveryKindLoadIntoObjects) {
  namespace fs = std::filesystem;
  int count = 0;
  for (const auto& entry : fs::directory_iterator(std::string(ZU_TEST_DATA) + "/bmpsuite/g")) {
    std::string name = entry.path().filename().string();
    fs::copy_file(entry.path(), p.exeFolder + "/" + name, fs::copy_options::overwrite_existing);
    int index = zuDraw::LoadObject(name.c_str(), 2);
    // Stops here on failure, because index 0 would send the checks below to an internal object.
    ASSERT_NE(index, 0) << name;
    // The object holds the decoded picture in the display's format.
    plat::DecodedBitmap picture;
    ASSERT_TRUE(DecodeBmpFile(entry.path().string(), picture));
    EXPECT_EQ(DrawObjectTable[index].width, picture.width) << name;
    EXPECT_EQ(DrawObjectTable[index].height, picture.height) << name;
    int x = picture.width / 2, y = picture.height / 2;
    // Pixels lie row after row as 0xRRGGBB, so (x, y) is at y * width + x. The widening comes
    // first, so the product is worked out in size_t.
    std::uint32_t c = picture.pixels[static_cast<std::size_t>(y) * picture.width + x];
    EXPECT_EQ(ObjectPixel(index, x, y), Rgb565(c >> 16 & 0xFF, c >> 8 & 0xFF, c & 0xFF)) << name;
    // Frees the slot, so the pictures do not fill the table one after another.
    zuDraw::ReleaseObject(index);
    ++count;
  }
  EXPECT_EQ(count, 27);
  EXPECT_EQ(ErrorFlag, 0);
}

}  // namespace
