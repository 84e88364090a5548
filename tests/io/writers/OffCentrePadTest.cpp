// A round pad whose centre is off its pin sits where the turned and mirrored footprint puts it, the
// same in the board drawing, the copper outline and the Gerber flash.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "WriterFixture.h"
#include "core/Drc1.h"
#include "core/ScreenMap.h"
#include "io/gerber/Gerber.h"
#include "nets/CopperPads.h"
#include "platform/RecordingDC.h"

namespace writers_test {
namespace off_centre_pad_test {

constexpr double kUnitsPerInch = 2540000.0;

// What a film says of its flashes: the aperture each D03 uses, and each aperture's round primitive.
struct Film {
  struct Flash {
    int dcode;
    CPoint at;  // board coordinates
  };
  std::vector<Flash> flashes;
  std::map<int, CPoint> circleOffset;  // CUSTOMn macros with a circle: its offset, board axes
};

int InchToUnits(double inch) { return static_cast<int>(std::lround(inch * kUnitsPerInch)); }

Film ReadFilm(const std::string& text, int boardHeight) {
  Film film;
  std::istringstream in(text);
  std::string line;
  int macro = -1, dcode = -1;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("%AMCUSTOM", 0) == 0) {
      macro = std::stoi(line.substr(9));
    } else if (macro >= 0 && line.rfind("1,1,", 0) == 0) {
      double dia = 0, x = 0, y = 0;
      std::sscanf(line.c_str(), "1,1,%lf,%lf,%lf", &dia, &x, &y);
      film.circleOffset[macro] = CPoint(InchToUnits(x), -InchToUnits(y));
    } else if (line.rfind("*%", 0) == 0) {
      macro = -1;
    } else if (line.rfind("G54D", 0) == 0) {
      dcode = std::stoi(line.substr(4));
    } else if (line.size() > 4 && line.compare(line.size() - 4, 4, "D03*") == 0) {
      int x = 0, y = 0;
      std::sscanf(line.c_str(), "X%dY%d", &x, &y);
      // 2.4 inch format: ten-thousandths of an inch.
      film.flashes.push_back({dcode, CPoint(InchToUnits(x / 10000.0), boardHeight - InchToUnits(y / 10000.0))});
    }
  }
  return film;
}

class OffCentrePadTest : public WriterTest {
 protected:
  std::string FilmText(int record) {
    CGerber gerber(*doc);
    std::string path, text;
    EXPECT_TRUE(gerber.BuildFile(Job(), *Job().GetRecord(record), path, text));
    return text;
  }
};

TEST_F(OffCentrePadTest, DrawingOutlineAndFlashShareTheCentre) {
  CShapeLib& lib = *doc->m_pCacheLib;
  CPadStackArray& table = lib.GetPadStacks();
  // 1.0 mm across, its centre 0.2 mm right of the pin; top slot only.
  const int s = table.AddPadStack("OFFC", 1, CPadStackArray::RectFromMm(-0.3, -0.5, 0.7, 0.5), 0, 1,
                                  CPadStack::kUsageShape, CPadStack::kTypeBitsSmt);
  const int shape = lib.AddShape("OFF1").value();
  lib.AddShapePad(shape, 0, 0, static_cast<uint16_t>(s), 0);
  lib.UpdateShapeRect(shape);

  struct Case {
    int rotation;
    bool mirrored;
  };
  const Case cases[] = {{0, false},     {45000, false}, {90000, false},  {270000, false},
                        {0, true},      {45000, true},  {90000, true},   {270000, true}};
  const int first = doc->m_pComponents->GetSize();
  for (int i = 0; i < 8; ++i) {
    AddComponent(shape, ("P" + std::to_string(i)).c_str(), "off", (8 + 4 * i) * kMm, 31 * kMm, cases[i].rotation,
                 cases[i].mirrored);
  }
  doc->m_pComponents->RebuildNetPins();

  // The drawing: the top and bottom copper at 0.001 mm a pixel.
  COutputRec& shown = *doc->m_pDisplaySets->GetCurRecord();
  shown.m_aLayers.fill(0);
  shown.m_aLayers[0] = 2;
  shown.m_aLayers[1] = 1;
  doc->m_nZoom = 100;
  doc->m_ptScroll = CPoint(0, 0);
  doc->m_nClientWidth = 50000;
  doc->m_nClientHeight = 40000;
  RecordingDC rec;
  doc->Draw(rec);
  const ScreenMap map = ScreenMap::Of(*doc);
  std::vector<CPoint> drawn;  // centres of the 1.0 mm circles, in board units
  for (const DcRecord& r : rec.Records()) {
    if (r.op != DcOp::Ellipse || r.rect.Width() != 1000) continue;
    drawn.emplace_back((r.rect.left + r.rect.right) / 2 * map.Zoom(), (r.rect.top + r.rect.bottom) / 2 * map.Zoom());
  }

  const int height = 40 * kMm;
  const Film top = ReadFilm(FilmText(0), height);
  const Film bottom = ReadFilm(FilmText(2), height);

  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(testing::Message() << "turn " << cases[i].rotation << (cases[i].mirrored ? " mirrored" : ""));
    const CmpPadRec* pin = nullptr;
    for (const CmpPadRec& p : doc->m_pNets->GetNet(0)->GetPins())
      if (p.component == first + i) pin = &p;
    ASSERT_NE(pin, nullptr);
    const int layer = cases[i].mirrored ? 2 : 1;
    const CPad* pad = table.GetPadOnSide(s, layer, pin->IsMirrored());
    ASSERT_NE(pad, nullptr);

    // The copper outline.
    CDrc1 copper;
    SetPadOutline(copper, CopperPadOwner{s, pin->x, pin->y, pin->IsMirrored(), pin->rotation, 0}, *pad);
    const CPoint outline = copper.GetCentre();
    const double off = std::hypot(outline.x - pin->x, outline.y - pin->y);
    EXPECT_NEAR(off, 20000, 2);
    if (cases[i].rotation == 0) {
      EXPECT_EQ(outline.x - pin->x, cases[i].mirrored ? -20000 : 20000);
    }

    // The flash at the pin, with its circle's offset.
    const Film& film = cases[i].mirrored ? bottom : top;
    bool flashed = false;
    for (const Film::Flash& f : film.flashes) {
      if (std::abs(f.at.x - pin->x) > 300 || std::abs(f.at.y - pin->y) > 300) continue;
      const auto macro = film.circleOffset.find(f.dcode);
      const CPoint offset = macro == film.circleOffset.end() ? CPoint(0, 0) : macro->second;
      EXPECT_NEAR(f.at.x + offset.x, outline.x, 400);
      EXPECT_NEAR(f.at.y + offset.y, outline.y, 400);
      flashed = true;
    }
    EXPECT_TRUE(flashed);

    // The drawing: one circle of the pad, at the outline's centre.
    int near = 0;
    for (const CPoint& c : drawn) {
      if (std::abs(c.x - pin->x) > 40000 || std::abs(c.y - pin->y) > 40000) continue;
      ++near;
      EXPECT_NEAR(c.x, outline.x, 2 * map.Zoom());
      EXPECT_NEAR(c.y, outline.y, 2 * map.Zoom());
    }
    EXPECT_EQ(near, 1);
  }
}

}  // namespace writers_test

}  // namespace off_centre_pad_test
