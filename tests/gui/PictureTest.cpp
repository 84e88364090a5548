// Pictures decoded by wx: the formats the program reads load, anything else is refused.
#include <gtest/gtest.h>
#include <wx/image.h>

#include <fstream>

#include "TempDir.h"
#include "core/Picture.h"
#include "platform/wx/WxPictureDecoder.h"

namespace picture_test {

class WxPictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PictureDecoder::Install(&decoder_);
    ASSERT_TRUE(dir_.Create("kyrax_wxpic"));
  }
  void TearDown() override { PictureDecoder::Install(nullptr); }
  // A 3 x 2 picture: red top row, blue bottom row.
  std::string Save(const char* name, wxBitmapType type) const {
    wxImage image(3, 2);
    for (int x = 0; x < 3; ++x) {
      image.SetRGB(x, 0, 255, 0, 0);
      image.SetRGB(x, 1, 0, 0, 255);
    }
    const std::string path = dir_.File(name);
    EXPECT_TRUE(image.SaveFile(path, type));
    return path;
  }

  WxPictureDecoder decoder_;
  TempDir dir_;
};


TEST_F(WxPictureTest, LoadsPngAndBmpWithTheirPixels) {
  for (const auto& [name, type] : {std::pair{"p.png", wxBITMAP_TYPE_PNG}, std::pair{"b.bmp", wxBITMAP_TYPE_BMP}}) {
    const std::string path = Save(name, type);
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::optional<PictureBitmap> bmp = decoder_.Decode(bytes.data(), bytes.size());
    ASSERT_TRUE(bmp) << name;
    EXPECT_EQ(bmp->width, 3);
    EXPECT_EQ(bmp->height, 2);
    EXPECT_EQ(bmp->pixels[0], 0xFF0000FFu) << name;  // opaque red
    EXPECT_EQ(bmp->pixels[5], 0xFFFF0000u) << name;  // opaque blue

    CPicture pic;
    EXPECT_TRUE(pic.LoadFromFile(path)) << name;
    EXPECT_TRUE(pic.HasPicture());
  }
}

TEST_F(WxPictureTest, RefusesFilesThatAreNoPicture) {
  const std::string text = dir_.File("readme.png");
  std::ofstream(text) << "This is a text file, not a picture.\n";
  CPicture pic;
  ASSERT_TRUE(pic.LoadFromFile(Save("ok.png", wxBITMAP_TYPE_PNG)));
  EXPECT_FALSE(pic.LoadFromFile(text));
  EXPECT_FALSE(pic.HasPicture());  // the previous picture is gone too

  // A format wx reads but the program does not.
  const std::string tiff = dir_.File("t.tif");
  if (wxImage::FindHandler(wxBITMAP_TYPE_TIFF)) {
    Save("t.tif", wxBITMAP_TYPE_TIFF);
    EXPECT_FALSE(pic.LoadFromFile(tiff));
  }
}

}  // namespace picture_test
