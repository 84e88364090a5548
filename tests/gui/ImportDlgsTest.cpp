// The import windows: the DOS layer map shows the configuration file and writes the map back;
// the DXF dialog fills its lists when opened and makes the shape from the file.
#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/filedlg.h>
#include <wx/textctrl.h>

#include "DialogScript.h"
#include "GuiTestUtil.h"
#include "ShotUtil.h"
#include "TempDir.h"
#include "core/Units.h"
#include "model/LayerArray.h"
#include "model/ShapeLib.h"
#include "model/ShapeLibArray.h"
#include "platform/Shell.h"
#include "platform/wx/WxConvert.h"
#include "ui/ImportDlgs.h"
#include "ui/DesignTextFields.h"

namespace import_dlgs_test {

const std::string kLegacy = std::string(KYRAX_TEST_DATA_DIR) + "/legacy/";

TEST(ImportDlgsTest, LayerMapShowsTheConfigurationAndMapsTheChosenLayers) {
  CLayerArray layers;
  layers.SetDefaults();
  CDlgImportKyraxLayerMap model;
  model.layerTable = &layers;
  model.configPath = kLegacy + "DOS_700.CNF";
  WxDosImportUi ui([]() -> wxWindow* { return nullptr; });
  DialogScript<LayerMapDlg> play([&](LayerMapDlg& dlg) {
    // DOS layers 8 and 9 both start on layer 21; the line layers offer copper layers only.
    EXPECT_EQ(DesignTextWhileTyping(dlg.Combo(8)->GetValue()), layers.GetLayerName(21));
    EXPECT_EQ(DesignTextWhileTyping(dlg.Combo(9)->GetValue()), layers.GetLayerName(21));
    EXPECT_EQ(dlg.Combo(1)->GetCount(), 17u);
    EXPECT_EQ(dlg.Combo(15)->GetCount(), 31u);
    // Pen 1 of the file, DOS layer 8.
    EXPECT_EQ(DesignTextWhileTyping(dlg.WidthText(1599)->GetValue()), FormatLength(1, DosToUnits(10)));
    EXPECT_EQ(DesignTextWhileTyping(dlg.WidthText(1612)->GetValue()), "0.200 mm");
    EXPECT_EQ(PathFromWx(dlg.ConfigPath()->GetValue()), model.configPath);
    EXPECT_TRUE(dlg.LibraryCheck()->GetValue());

    // Browse, cancelled, leaves a name as typed: a letter no layer can hold stays for OK to name, not read as '?'.
    {
      ScriptedShell shell;
      ShellScope scope(shell);
      dlg.Combo(3)->SetValue(wxString::FromUTF8("Top Ω"));
      dlg.OnBrowse();
      EXPECT_EQ(dlg.Combo(3)->GetValue(), wxString::FromUTF8("Top Ω"));
      EXPECT_EQ(DesignTextWhileTyping(dlg.Combo(8)->GetValue()), layers.GetLayerName(21));
    }
    dlg.Combo(2)->SetValue("None");
    dlg.Combo(3)->SetValue("no such layer");
    dlg.Combo(8)->SetValue(ToWx(layers.GetLayerName(5)));
    dlg.WidthText(1600)->SetValue("0.5");
    const wxImage shot = ShowAndCapture(dlg, &dlg);
    shot.SaveFile(std::string(KYRAX_TEST_OUT_DIR) + "/import-layer-map.png", wxBITMAP_TYPE_PNG);
    dlg.Hide();
    dlg.ApplyOk();
    return wxID_OK;
  });
  ASSERT_EQ(ui.DoModal(model), IDOK);
  EXPECT_EQ(model.layerMap[1], 1);
  EXPECT_EQ(model.layerMap[2], 0);
  EXPECT_EQ(model.layerMap[3], 0);
  EXPECT_EQ(model.layerMap[8], 5);
  EXPECT_EQ(model.layerMap[9], 21);
  EXPECT_EQ(model.PenWidthFromText(2), MmToUnits(0.5));

  DialogScript<LayerMapDlg> cancel([](LayerMapDlg&) { return wxID_CANCEL; });
  EXPECT_EQ(ui.DoModal(model), IDCANCEL);
}

TEST(ImportDlgsTest, DxfDialogOpensWithItsListsFilledAndAddsTheShape) {
  ScriptedShell shell;
  ShellScope scope(shell);
  TempDir dir;
  ASSERT_TRUE(dir.Create("kyrax_dxf_dlg"));
  CShapeLibArray libs;
  libs.LoadFile(dir.File("USER.SHP"));
  libs.AddLibrary(std::make_unique<CShapeLib>("Zeta"));
  libs.AddLibrary(std::make_unique<CShapeLib>("Alpha"));
  CLayerArray layers;
  layers.SetDefaults();

  const std::string dxf = std::string(KYRAX_TEST_DATA_DIR) + "/dxf/line.dxf";
  shell.fileAnswers.push_back(dxf);
  DialogScript<ImportDxfDlg> play([&](ImportDxfDlg& dlg) {
    // Filled as the dialog opens: GTK opens no empty list.
    EXPECT_EQ(dlg.Library()->GetCount(), 2u);
    EXPECT_EQ(dlg.Layer()->GetCount(), 29u);  // layers 1 to 30 but the drill layer
    EXPECT_EQ(DesignTextWhileTyping(dlg.Layer()->GetValue()), layers.GetLayerName(21));

    EXPECT_FALSE(dlg.Import());  // nothing filled in: the dialog says what is missing
    EXPECT_EQ(shell.messages.back().text, "Please fill in \"Import Filename\".");
    dlg.Library()->SetValue(wxString::FromUTF8("Bauteile Ω"));
    dlg.OnBrowse();
    EXPECT_EQ(dlg.Library()->GetValue(), wxString::FromUTF8("Bauteile Ω")) << "Browse keeps what was typed, for OK";
    EXPECT_EQ(PathFromWx(dlg.FileName()->GetValue()), dxf);
    EXPECT_EQ(DesignTextWhileTyping(dlg.ShapeName()->GetValue()), "line");
    dlg.Library()->SetValue("Alpha");
    dlg.Layer()->SetValue(ToWx(layers.GetLayerName(21)));
    // The shape's name is design text: a letter it cannot hold is refused by name, one it can is kept.
    dlg.ShapeName()->SetValue(wxString::FromUTF8("10kΩ"));
    EXPECT_FALSE(dlg.Import());
    EXPECT_NE(shell.messages.back().text.find("Ω"), std::string::npos) << shell.messages.back().text;
    dlg.ShapeName()->SetValue(wxString::FromUTF8("Lüfter"));
    // So is the layer's: one no layer can be named is refused by name, not looked for as "Top ?".
    dlg.Layer()->SetValue(wxString::FromUTF8("Top Ω"));
    EXPECT_FALSE(dlg.Import());
    EXPECT_NE(shell.messages.back().text.find("Top Ω"), std::string::npos) << shell.messages.back().text;
    dlg.Layer()->SetValue(ToWx(layers.GetLayerName(21)));
    const wxImage shot = ShowAndCapture(dlg, &dlg);
    shot.SaveFile(std::string(KYRAX_TEST_OUT_DIR) + "/import-dxf.png", wxBITMAP_TYPE_PNG);
    dlg.Hide();
    EXPECT_TRUE(dlg.Import());
    return wxID_OK;
  });
  RunImportDxfToShape(nullptr, libs, layers);
  const CShapeLib& alpha = *libs.FindLibrary("Alpha");
  ASSERT_EQ(alpha.GetShapeCount(), 1);
  EXPECT_EQ(alpha.GetShape(0)->GetName(), "L\xFC" "fter");
  EXPECT_EQ(libs.FindLibrary("Zeta")->GetShapeCount(), 0);
}

TEST(ImportDlgsTest, SymbolFileChooserTakesSeveralFilesAndCancelGivesNone) {
  WxDosImportUi ui([]() -> wxWindow* { return nullptr; });
  FileDialogRequest request;
  request.initialPath = PathName::FromDesktop(kLegacy + "LMC");
  request.filter = "Kyrax PCB Symbolen (*.lmc)|*.lmc||";
  long style = 0;
  wxString dir;
  DialogScript<wxFileDialog> cancel([&](wxFileDialog& dlg) {
    style = dlg.GetWindowStyle();
    dir = dlg.GetDirectory();
    return wxID_CANCEL;
  });
  EXPECT_TRUE(ui.ChooseFiles(request).empty());
  EXPECT_NE(style & wxFD_MULTIPLE, 0);
  EXPECT_NE(style & wxFD_FILE_MUST_EXIST, 0);
  EXPECT_EQ(PathFromWx(dir), request.initialPath.Bytes());
}

}  // namespace import_dlgs_test
