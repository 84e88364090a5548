/*
 * Tests CPicture, which loads through the installed PictureDecoder and draws with SetPixel calls
 * recorded by a RecordingDC. The tests cover stretching to the rectangle, skipped transparent
 * pixels, the clip box, mirroring for inverted rectangles, refusal of huge unclipped areas, and
 * release of the picture after a failed load. The fixture installs FakeDecoder for each test and
 * writes files that Encode builds into a temporary directory.
 */
#include "core/Picture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <map>

#include "ArchiveBytes.h"
#include "TempDir.h"
#include "platform/ByteOrder.h"
#include "platform/RecordingDC.h"

namespace picture_test {

// Pixels carry alpha in the top byte and a COLORREF in the low three, so kClear, with alpha 0,
// counts as transparent.
constexpr uint32_t kRed = 0xFF0000FFu;   // opaque, COLORREF red
constexpr uint32_t kBlue = 0xFFFF0000u;  // opaque, COLORREF blue
constexpr uint32_t kClear = 0x0000FF00u; // transparent green

// A made-up format: "PIC", width and height bytes, then 4 bytes per pixel little-endian.
class FakeDecoder : public PictureDecoder {
 public:
  // Rejects data that is short, lacks the tag, or is not exactly 5 + 4 x w x h bytes long; a 2 by
  // 1 picture, for example, needs 13 bytes.
  std::optional<PictureBitmap> Decode(const uint8_t* data, size_t size) override {
    if (size < 5 || std::memcmp(data, "PIC", 3) != 0) return std::nullopt;
    PictureBitmap bmp;
    bmp.width = data[3];
    bmp.height = data[4];
    if (size != 5 + 4u * bmp.width * bmp.height) return std::nullopt;
    for (size_t i = 5; i < size; i += 4) bmp.pixels.push_back(GetU32LE(data + i));
    return bmp;
  }
};

// Width and height are cut to one byte each, so only sizes up to 255 encode correctly.
std::vector<uint8_t> Encode(int w, int h, const std::vector<uint32_t>& pixels) {
  ArchiveBytes b;
  b.Raw("PIC").U8(static_cast<uint8_t>(w)).U8(static_cast<uint8_t>(h));
  for (uint32_t p : pixels) b.U32(p);
  return b.b;
}

using PixelMap = std::map<std::pair<int, int>, COLORREF>;

// The pixels set, by position; the other calls are of no interest here.
PixelMap Pixels(const RecordingDC& dc) {
  PixelMap out;
  for (const DcRecord& r : dc.Records())
    if (r.op == DcOp::SetPixel) out[{r.points[0].x, r.points[0].y}] = r.color;
  return out;
}

class PictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PictureDecoder::Install(&decoder_);
    ASSERT_TRUE(dir_.Create("kyrax_pic"));
  }
  // Installing nullptr keeps decoder_, which dies with the fixture, from being left installed.
  void TearDown() override { PictureDecoder::Install(nullptr); }
  // Writes the bytes to name inside the temporary directory and returns the full path.
  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::string path = dir_.File(name);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                 static_cast<std::streamsize>(bytes.size()));
    return path;
  }

  FakeDecoder decoder_;
  TempDir dir_;
};


// A 2 by 1 picture stretched to 4 by 3 makes each source pixel cover 2 columns and all 3 rows, 12
// pixels in total.
TEST_F(PictureTest, StretchesThePictureToFillTheRectangle) {
  CPicture pic;
  ASSERT_TRUE(pic.LoadFromFile(Write("a.pic", Encode(2, 1, {kRed, kBlue}))));
  RecordingDC dc;
  EXPECT_TRUE(pic.DrawPicture(&dc, CRect(10, 20, 14, 23)));  // 2 x 1 into 4 x 3
  PixelMap pixels = Pixels(dc);
  ASSERT_EQ(pixels.size(), 12u);
  for (int y = 20; y < 23; ++y) {
    EXPECT_EQ((pixels[{10, y}]), RGB(255, 0, 0));
    EXPECT_EQ((pixels[{11, y}]), RGB(255, 0, 0));
    EXPECT_EQ((pixels[{12, y}]), RGB(0, 0, 255));
    EXPECT_EQ((pixels[{13, y}]), RGB(0, 0, 255));
  }
}

// The transparent pixel at (1, 0) is never set, and only pixels inside the clip box are painted,
// yet drawing still reports success.
TEST_F(PictureTest, TransparentPixelsAndTheClipBoxAreRespected) {
  CPicture pic;
  const std::vector<uint8_t> bytes = Encode(2, 2, {kRed, kClear, kBlue, kRed});
  ASSERT_TRUE(pic.LoadFromBuffer(bytes.data(), bytes.size()));
  RecordingDC dc;
  EXPECT_TRUE(pic.DrawPicture(&dc, CRect(0, 0, 2, 2)));
  EXPECT_EQ(Pixels(dc).size(), 3u);
  EXPECT_FALSE(Pixels(dc).count({1, 0}));

  RecordingDC clipped;
  clipped.SetClipRect(CRect(0, 1, 100, 100));
  EXPECT_TRUE(pic.DrawPicture(&clipped, CRect(0, 0, 2, 2)));
  EXPECT_EQ(Pixels(clipped).size(), 2u);  // only the lower row
  RecordingDC outside;
  outside.SetClipRect(CRect(50, 50, 60, 60));
  EXPECT_TRUE(pic.DrawPicture(&outside, CRect(0, 0, 2, 2)));
  EXPECT_TRUE(Pixels(outside).empty());
}

// Drawing fails before any load, and again with a null DC after one.
TEST_F(PictureTest, NothingToDrawBeforeALoad) {
  CPicture pic;
  RecordingDC dc;
  EXPECT_FALSE(pic.DrawPicture(&dc, CRect(0, 0, 5, 5)));
  EXPECT_TRUE(Pixels(dc).empty());
  ASSERT_TRUE(pic.LoadFromFile(Write("a.pic", Encode(1, 1, {kRed}))));
  EXPECT_FALSE(pic.DrawPicture(nullptr, CRect(0, 0, 5, 5)));
}

// A rectangle without width or height shows nothing and succeeds; one given right to left or
// bottom to top mirrors the picture on that axis.
TEST_F(PictureTest, EmptyRectanglesShowNothingAndInvertedOnesMirror) {
  CPicture pic;
  // Red, blue on the top row; blue, red below.
  ASSERT_TRUE(pic.LoadFromFile(Write("a.pic", Encode(2, 2, {kRed, kBlue, kBlue, kRed}))));
  for (const CRect& empty : {CRect(5, 5, 5, 9), CRect(5, 5, 9, 5)}) {
    RecordingDC dc;
    EXPECT_TRUE(pic.DrawPicture(&dc, empty));
    EXPECT_TRUE(Pixels(dc).empty());
  }
  const COLORREF red = RGB(255, 0, 0), blue = RGB(0, 0, 255);
  const struct {
    const char* what;
    CRect rect;
    COLORREF topLeft, topRight;
  } cases[] = {
      {"as given", CRect(0, 0, 2, 2), red, blue},
      {"right to left", CRect(2, 0, 0, 2), blue, red},
      {"bottom to top", CRect(0, 2, 2, 0), blue, red},
      {"both", CRect(2, 2, 0, 0), red, blue},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingDC dc;
    EXPECT_TRUE(pic.DrawPicture(&dc, c.rect));
    PixelMap pixels = Pixels(dc);
    ASSERT_EQ(pixels.size(), 4u);
    EXPECT_EQ((pixels[{0, 0}]), c.topLeft);
    EXPECT_EQ((pixels[{1, 0}]), c.topRight);
  }
  // Painting an area of billions of pixels is refused rather than holding the program; the clip
  // box decides what is painted.
  const CRect huge(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX);
  RecordingDC unclipped;
  unclipped.SetClipRect(huge);
  EXPECT_FALSE(pic.DrawPicture(&unclipped, huge));
  EXPECT_TRUE(Pixels(unclipped).empty());
  RecordingDC clipped;
  clipped.SetClipRect(CRect(0, 0, 3, 3));
  EXPECT_TRUE(pic.DrawPicture(&clipped, huge));
  EXPECT_EQ(Pixels(clipped).size(), 9u);
}

// A second load replaces the first. A failed load leaves no picture, and a missing file, an empty
// file and a folder all fail to load.
TEST_F(PictureTest, ASecondLoadReplacesAndAFailedLoadReleases) {
  CPicture pic;
  ASSERT_TRUE(pic.LoadFromFile(Write("red.pic", Encode(1, 1, {kRed}))));
  ASSERT_TRUE(pic.LoadFromFile(Write("blue.pic", Encode(1, 1, {kBlue}))));
  RecordingDC dc;
  pic.DrawPicture(&dc, CRect(0, 0, 1, 1));
  EXPECT_EQ((Pixels(dc)[{0, 0}]), RGB(0, 0, 255));

  const std::string text = Write("notes.txt", {'h', 'e', 'l', 'l', 'o'});
  EXPECT_FALSE(pic.LoadFromFile(text));
  EXPECT_FALSE(pic.HasPicture());
  EXPECT_FALSE(pic.DrawPicture(&dc, CRect(0, 0, 1, 1)));

  EXPECT_FALSE(pic.LoadFromFile(dir_.File("missing.pic")));
  EXPECT_FALSE(pic.LoadFromFile(Write("empty.pic", {})));
  EXPECT_FALSE(pic.LoadFromFile(dir_.Path().string()));  // a folder
}

// With the decoder removed, even a well-formed file fails to load.
TEST_F(PictureTest, WithoutADecoderNothingLoads) {
  PictureDecoder::Install(nullptr);
  CPicture pic;
  EXPECT_FALSE(pic.LoadFromFile(Write("a.pic", Encode(1, 1, {kRed}))));
}

}  // namespace picture_test
