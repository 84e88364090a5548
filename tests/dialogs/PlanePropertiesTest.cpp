// Plane Properties: what the dialog shows of the current plane, what OK writes back, "Default",
// and the naming of unnamed planes.
#include "dialogs/PlaneProperties.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "document/DocFixture.h"
#include "model/LayerArray.h"
#include "model/Pour.h"
#include "nets/NetArray.h"

namespace plane_properties_test {

// Two identical unnamed pours on layer 1 with net -1, with the second current and the plane-edit
// tool active, give the dialog a plane to show.
class PlanePropertiesTest : public DocTestBase {
 protected:
  void SetUp() override {
    doc = MakeDoc();
    doc->m_nUnits = 1;  // mm
    doc->SetBoardRect(0, 0, 10000000, 8000000);
    for (int i = 0; i < 2; ++i) {
      // As the first test reads them back, 30100 shows as pen width 0.301 mm, 150000 as seed X
      // 1.500 mm and 45000 as hatch rotation 45.000.
      auto plane = std::make_unique<CPour>(-1, 1, 150000, 250000, CPour::kFillSolid, 30100, 60000, 45000);
      // A closed 5 mm square: the last point repeats the first.
      plane->Outline() = {{0, 0}, {500000, 0}, {500000, 500000}, {0, 500000}, {0, 0}};
      doc->GetPlanes().push_back(std::move(plane));
    }
    doc->SetTool(ID_PLANES_EDIT);
    doc->m_nCurPlane = 1;
  }
  CPour& Plane() { return *doc->GetPlanes()[1]; }

  std::unique_ptr<CKyraxDoc> doc;
};

TEST_F(PlanePropertiesTest, OpeningNamesUnnamedPlanesAndShowsTheCurrentOne) {
  CPlanePropertiesDlg dlg(*doc);
  // Opening names each unnamed plane "Plane N", with N its index plus 1.
  ASSERT_TRUE(dlg.OnInitDialog());
  EXPECT_EQ(doc->GetPlanes()[0]->GetName(), "Plane 1");
  EXPECT_EQ(doc->GetPlanes()[1]->GetName(), "Plane 2");
  EXPECT_EQ(dlg.m_strName, "Plane 2");
  EXPECT_EQ(dlg.m_strNet, "");  // net -1
  EXPECT_EQ(dlg.m_strLayer, doc->GetLayers().GetLayerName(1));
  EXPECT_EQ(dlg.m_strPenWidth, "0.301 mm");
  EXPECT_EQ(dlg.m_strSeedX, "1.500 mm");
  EXPECT_EQ(dlg.m_strHatchRotation, "45.000");
  EXPECT_EQ(dlg.m_nFillStyle, 0);
  // Fill style 0, solid, closes the hatch fields.
  EXPECT_FALSE(dlg.AreHatchFieldsEnabled());
  EXPECT_TRUE(dlg.m_bThermalPads == Plane().GetThermalPads());
  ASSERT_FALSE(dlg.m_netNames.empty());
  EXPECT_EQ(dlg.m_netNames[0], doc->GetNetList().GetNetName(0));
  // The layer list never offers layer 0.
  for (const std::string& layer : dlg.m_layerNames) EXPECT_NE(layer, doc->GetLayers().GetLayerName(0));
}

TEST_F(PlanePropertiesTest, DefaultSetsPenHatchRotationAndCrossOnly) {
  CPlanePropertiesDlg dlg(*doc);
  dlg.OnInitDialog();
  dlg.m_strName = "GND";
  dlg.m_strMinSpace = "0.5";
  // Default resets pen, hatch grid, rotation and fill style (2, cross); the name and minimum space
  // stay as typed.
  dlg.OnDefault();
  EXPECT_EQ(dlg.m_strPenWidth, "0.301 mm");
  EXPECT_EQ(dlg.m_strHatchGrid, "0.900 mm");
  EXPECT_EQ(dlg.m_strHatchRotation, "45.000");
  EXPECT_EQ(dlg.m_nFillStyle, 2);
  EXPECT_TRUE(dlg.AreHatchFieldsEnabled());
  EXPECT_EQ(dlg.m_strName, "GND");
  EXPECT_EQ(dlg.m_strMinSpace, "0.5");
  dlg.OnSolid();
  EXPECT_FALSE(dlg.AreHatchFieldsEnabled());
  dlg.OnLine();
  EXPECT_TRUE(dlg.AreHatchFieldsEnabled());
}

TEST_F(PlanePropertiesTest, ApplyWritesTheTextsBack) {
  struct Case {
    const char* rotation;
    int32_t stored;
  };
  // Rotations are stored in thousandths of a degree: -0.0004 rounds to 0, and the non-number "abc"
  // stores 0.
  for (const Case& c : {Case{"22.5", 22500}, Case{"-0.0004", 0}, Case{"abc", 0}, Case{"90", 90000}}) {
    CPlanePropertiesDlg dlg(*doc);
    dlg.OnInitDialog();
    dlg.m_strHatchRotation = c.rotation;
    dlg.ApplyToPlane();
    EXPECT_EQ(Plane().GetHatchRotation(), c.stored) << c.rotation;
  }

  CPlanePropertiesDlg dlg(*doc);
  dlg.OnInitDialog();
  dlg.m_strName = "Supply";
  dlg.m_strLayer = "no such layer";
  dlg.m_strNet = "NOSUCHNET";
  dlg.m_strPenWidth = "0.1";
  dlg.m_strHatchGrid = "1.2";
  dlg.m_strSeedX = "3";
  dlg.m_strSeedY = "4";
  dlg.OnSolid();  // the hatch texts are written back all the same
  dlg.m_bExcludeNet0 = true;
  ASSERT_TRUE(dlg.ApplyToPlane());
  EXPECT_EQ(Plane().GetName(), "Supply");
  // An unknown layer name falls back to layer 0.
  EXPECT_EQ(Plane().GetLayer(), 0);
  EXPECT_EQ(Plane().GetNet(), -1);
  // An unknown net leaves net -1 but keeps the typed name.
  EXPECT_EQ(Plane().GetNetName(), "NOSUCHNET");
  // A 0.1 mm pen width is stored as the pour's minimum pen width.
  EXPECT_EQ(Plane().GetPenWidth(), CPour::kMinPenWidth);
  // 1.2 mm is 120000 units; the seed 3, 4 mm becomes (300000, 400000).
  EXPECT_EQ(Plane().GetHatchGrid(), 120000);
  EXPECT_EQ(Plane().GetSeed(), CPoint(300000, 400000));
  EXPECT_EQ(Plane().GetFillStyle(), CPour::kFillSolid);
  EXPECT_TRUE(Plane().GetExcludeNet0());
  EXPECT_TRUE(doc->IsModified());
}

TEST_F(PlanePropertiesTest, DeletePlaneRemovesTheCurrentPlane) {
  CPlanePropertiesDlg dlg(*doc);
  dlg.OnInitDialog();
  dlg.OnDeletePlane();
  ASSERT_EQ(doc->GetPlanes().size(), 1u);
  // Deleting the current plane leaves one plane and moves the current index to 0.
  EXPECT_EQ(doc->m_nCurPlane, 0);
}

// A plane is copper: the layer list offers the enabled copper layers only. A name the program made after the
// plane's layer follows the layer chosen, in the dialog and on OK; a name the user typed stays.
TEST_F(PlanePropertiesTest, TheLayerListIsCopperAndANameMadeAfterTheLayerFollowsIt) {
  CLayerArray& layers = doc->GetLayerArray();
  // The disabled layer 3 must be absent from the list.
  layers.GetLayer(3)->SetEnabled(false);
  CPlanePropertiesDlg dlg(*doc);
  ASSERT_TRUE(dlg.OnInitDialog());
  ASSERT_FALSE(dlg.m_layerNames.empty());
  for (const std::string& name : dlg.m_layerNames) {
    const int layer = layers.FindLayerByName(name);
    EXPECT_TRUE(layer >= 1 && layer <= 16 && layer != 3) << name;
  }
  EXPECT_EQ(dlg.m_layerNames.front(), layers.GetLayerName(1));
  EXPECT_NE(std::find(dlg.m_layerNames.begin(), dlg.m_layerNames.end(), layers.GetLayerName(2)), dlg.m_layerNames.end());

  // The names end in each layer name without its first three characters.
  const std::string top = layers.GetLayerName(1).substr(3), bottom = layers.GetLayerName(2).substr(3);
  Plane().SetName("Plane 2 - " + top);
  // ReadFromPlane reloads the fields after the rename above.
  dlg.ReadFromPlane();
  dlg.m_strLayer = layers.GetLayerName(2);
  dlg.OnSelLayer();
  EXPECT_EQ(dlg.m_strName, "Plane 2 - " + bottom);
  dlg.m_strLayer = layers.GetLayerName(1);
  dlg.OnSelLayer();  // and back
  EXPECT_EQ(dlg.m_strName, "Plane 2 - " + top);
  // A layer typed rather than chosen: OK names the plane after it.
  dlg.m_strLayer = layers.GetLayerName(2);
  // Without OnSelLayer, OnOK still renames a made-up name after the typed layer.
  ASSERT_TRUE(dlg.ApplyToPlane());
  EXPECT_EQ(Plane().GetLayer(), 2);
  EXPECT_EQ(Plane().GetName(), "Plane 2 - " + bottom);

  // A name not made after the layer is left alone when the layer changes.
  Plane().SetName("GND " + bottom);
  CPlanePropertiesDlg own(*doc);
  own.OnInitDialog();
  own.m_strLayer = layers.GetLayerName(1);
  own.OnSelLayer();
  ASSERT_TRUE(own.ApplyToPlane());
  EXPECT_EQ(Plane().GetLayer(), 1);
  EXPECT_EQ(Plane().GetName(), "GND " + bottom);
}

}  // namespace plane_properties_test
