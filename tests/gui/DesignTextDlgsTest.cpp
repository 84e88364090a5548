// Design text typed in the program's dialogs: kept in the design as the letters the user typed (Windows-1252),
// shown again as typed after the design is saved and reopened; a letter the design cannot hold is refused by
// name and nothing changes.
#include <wx/combobox.h>
#include <wx/grid.h>
#include <wx/textdlg.h>
#include <wx/textctrl.h>

#include <functional>
#include <utility>

#include "DialogScript.h"
#include "FrameFixture.h"
#include "ShellDialogsTestUtil.h"
#include "dialogs/TextDialogs.h"
#include "io/Output.h"
#include "io/OutputArray.h"
#include "io/OutputRec.h"
#include "platform/wx/WxDesktopText.h"
#include "ui/ComponentDlgs.h"
#include "dialogs/OutputJobEdit.h"
#include "io/PrinterQuery.h"
#include "model/LayerArray.h"
#include "model/Pour.h"
#include "ui/LayerTableDlg.h"
#include "ui/NetlistTableDlg.h"
#include "view/TableWindows.h"
#include "dialogs/NetlistTable.h"
#include "nets/NetArray.h"
#include "platform/wx/GridBase.h"
#include "ui/DesignWindow.h"
#include "ui/PlanePropertiesDlg.h"
#include "ui/ToolDialogs.h"
#include "ui/DisplaySetEditDlg.h"
#include "ui/OutputJobDlg.h"
#include "ui/TextDlgs.h"

namespace design_text_dlgs_test {

// Typed as the user types it; kept in the design as the value (as typed) and the reference (upper-cased, without
// blanks around it); nullptr where it is refused, and then the letters named.
const struct Case {
  const char* typed;
  const char* value;
  const char* reference;
  const char* refused;
} kCases[] = {
    {"ü", "\xFC", "\xDC", nullptr},
    {"Ü-Regler", "\xDC-Regler", "\xDC-REGLER", nullptr},
    {"Maß", "Ma\xDF", "MA\xDF", nullptr},
    {"café", "caf\xE9", "CAF\xC9", nullptr},
    {"5€", "5\x80", "5\x80", nullptr},
    {"Ãœ", "\xC3\x9C", "\xC3\x8C", nullptr},  // two letters the code page holds, not one UTF-8 "Ü"
    {" Ü1 ", " \xDC" "1 ", "\xDC" "1", nullptr},
    {"10kΩ", nullptr, nullptr, "Ω"},
    {"中", nullptr, nullptr, "中"},
};

wxString Shown(const std::string& design) { return DesktopTextToWx(DesktopText::FromDesignText(design)); }

class DesignTextDlgsTest : public FrameFixture {
 protected:
  // Saved and opened again, as the next session sees the design.
  std::unique_ptr<CKyraxDoc> Reopened() {
    const std::string path = (temp_.Path() / "Jürgen Müller.PCB").string();
    EXPECT_TRUE(doc_->OnSaveDocument(PathName::FromDesktop(path)));
    auto again = std::make_unique<CKyraxDoc>(env_);
    EXPECT_TRUE(again->OnOpenDocument(PathName::FromDesktop(path)));
    return again;
  }
};

TEST_F(DesignTextDlgsTest, ComponentPropertiesKeepsTheLettersTypedAndRefusesOthersByName) {
  OpenDesign();
  doc_->m_strNetlistPath.clear();
  CComponentArray& comps = doc_->GetComponentArray();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.typed);
    const std::string refBefore = comps.GetReference(0), valueBefore = comps.GetType(0);
    const size_t said = shell_.messages.size();
    bool stayed = false;
    {
      DialogScript<WxComponentPropertiesDlg> script([&](WxComponentPropertiesDlg& dlg) {
        // The part's own text shows as the user typed it last time.
        EXPECT_EQ(dlg.Field(WxComponentPropertiesDlg::kType)->GetValue(), Shown(valueBefore));
        EXPECT_EQ(dlg.Field(WxComponentPropertiesDlg::kReference)->GetValue(), Shown(refBefore));
        dlg.Field(WxComponentPropertiesDlg::kReference)->SetValue(wxString::FromUTF8(c.typed));
        dlg.Field(WxComponentPropertiesDlg::kType)->SetValue(wxString::FromUTF8(c.typed));
        if (dlg.Accept()) return wxID_OK;
        stayed = true;
        return wxID_CANCEL;  // refused: the user gives up
      });
      window_->GetBoardView()->GetEditDialogs()->ComponentProperties(*doc_, 0);
    }
    if (c.value) {
      EXPECT_FALSE(stayed);
      EXPECT_EQ(comps.GetType(0), c.value);
      EXPECT_EQ(comps.GetReference(0), c.reference);
      EXPECT_EQ(shell_.messages.size(), said);
      const std::unique_ptr<CKyraxDoc> again = Reopened();
      EXPECT_EQ(again->GetComponentArray().GetType(0), c.value);
      EXPECT_EQ(again->GetComponentArray().GetReference(0), c.reference);
    } else {
      EXPECT_TRUE(stayed) << "the dialog closed on a letter the design cannot hold";
      EXPECT_EQ(comps.GetType(0), valueBefore);
      EXPECT_EQ(comps.GetReference(0), refBefore);
      ASSERT_EQ(shell_.messages.size(), said + 1) << "refused without a word";
      EXPECT_NE(shell_.messages.back().text.find(c.refused), std::string::npos) << shell_.messages.back().text;
    }
  }
}

// The board text's dialog, an output job's name and Directory, and the display set's name: the same letters, the
// same refusal.
TEST_F(DesignTextDlgsTest, BoardTextsJobsAndDisplaySetNamesKeepTheLettersTypedAndRefuseOthersByName) {
  OpenDesign();
  COutputArray& sets = *doc_->m_pDisplaySets;
  ASSERT_NE(sets.GetCurRecord(), nullptr);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.typed);
    const size_t said = shell_.messages.size();
    // Edit Text, as the text tool fills it.
    CTextDlg text;
    text.m_pDoc = doc_;
    text.m_strText = "Gr\xFC\xDF" "e";
    text.m_strSize = "1";
    text.m_strWidth = "0.1";
    text.m_strRotation = "0";
    text.m_strLayer = doc_->GetLayerArray().GetLayerName(1);
    {
      WxTextDlg dlg(frame_, text);
      EXPECT_EQ(dlg.TextField()->GetValue(), wxString::FromUTF8("Grüße"));
      const int code = RunDriven(dlg, [&] {
        dlg.TextField()->SetValue(wxString::FromUTF8(c.typed));
        dlg.OnOK();
        if (dlg.IsModal()) dlg.EndModal(wxID_CANCEL);
      });
      EXPECT_EQ(code, c.value ? wxID_OK : wxID_CANCEL);
    }
    EXPECT_EQ(text.m_strText, c.value ? c.value : "Gr\xFC\xDF" "e");

    // An output job: its name and the folder it writes into, both kept in the design.
    ScriptedPrinterQuery printers;
    CNewOutputJobDlg job(printers);
    job.m_strDevice = "GERBER RS-274X, Inch, 2.4, Leading Zero";
    job.m_strName = "M\xDCLLER";
    job.m_strDirectory = "F\xDCR";
    {
      WxOutputJobDlg dlg(frame_, job);
      EXPECT_EQ(dlg.NameField()->GetValue(), wxString::FromUTF8("MÜLLER"));
      EXPECT_EQ(dlg.Directory()->GetValue(), wxString::FromUTF8("FÜR"));
      const int code = RunDriven(dlg, [&] {
        dlg.NameField()->SetValue(wxString::FromUTF8(c.typed));
        dlg.Directory()->SetValue(wxString::FromUTF8(c.typed));
        dlg.OnOK();
        if (dlg.IsModal()) dlg.EndModal(wxID_CANCEL);
      });
      EXPECT_EQ(code, c.value ? wxID_OK : wxID_CANCEL);
    }
    EXPECT_EQ(job.m_strName, c.value ? c.value : "M\xDCLLER");
    EXPECT_EQ(job.m_strDirectory, c.value ? c.value : "F\xDCR");

    // The display set's name.
    const std::string nameBefore = sets.GetCurRecord()->m_strName;
    {
      LiveDialogScript<WxDisplaySetEditDlg> script([&](WxDisplaySetEditDlg& dlg) {
        EXPECT_EQ(dlg.Name()->GetValue(), Shown(nameBefore));
        dlg.Name()->SetValue(wxString::FromUTF8(c.typed));
        dlg.OnOK();
        if (dlg.IsModal()) dlg.EndModal(wxID_CANCEL);  // refused: the user gives up
      });
      EXPECT_EQ(RunDisplaySetEditor(frame_, *doc_), c.value != nullptr);
      EXPECT_EQ(script.Entered(), 1);
    }
    if (c.value) {
      EXPECT_EQ(sets.GetCurRecord()->m_strName, c.value);
      EXPECT_EQ(shell_.messages.size(), said);
      const std::unique_ptr<CKyraxDoc> again = Reopened();
      EXPECT_EQ(again->m_pDisplaySets->GetCurRecord()->m_strName, c.value);
    } else {
      EXPECT_EQ(sets.GetCurRecord()->m_strName, nameBefore);
      ASSERT_EQ(shell_.messages.size(), said + 3) << "refused without a word";
      EXPECT_NE(shell_.messages.back().text.find(c.refused), std::string::npos) << shell_.messages.back().text;
    }
  }
}

// Names typed into a Layer or Netlist Table cell, Add Net, a line entry and Plane Properties: kept as the design's
// letters, or refused by name with nothing changed and nothing marked, never stored with '?' for the letter.
TEST_F(DesignTextDlgsTest, LayerNetLineAndPlaneNamesKeepTheLettersTypedAndRefuseOthersByName) {
  const struct {
    const char* typed;
    const char* design;  // nullptr: refused
    const char* upper;   // as a net is named, in capitals by the design's rule
    const char* refused;
  } cases[] = {{"Top ü", "Top \xFC", "TOP \xDC", nullptr}, {"Ü", "\xDC", "\xDC", nullptr},
               {"Maß", "Ma\xDF", "MA\xDF", nullptr},      {"café", "caf\xE9", "CAF\xC9", nullptr},
               {"5€", "5\x80", "5\x80", nullptr},         {"Ãœ", "\xC3\x9C", "\xC3\x8C", nullptr},
               {"Top Ω", nullptr, nullptr, "Ω"},          {"中", nullptr, nullptr, "中"}};
  OpenDesign();
  CLayerArray& layers = doc_->GetLayerArray();
  // A plane in the board's free space (mm 28..38, 2..12), so that it fills without a word.
  auto plane = std::make_unique<CPour>(-1, 1, 3000000, 400000, CPour::kFillSolid, 30100, 60000, 45000);
  plane->Outline() = {{2800000, 200000}, {3800000, 200000}, {3800000, 1200000}, {2800000, 1200000}, {2800000, 200000}};
  plane->SetName("Fl\xE4" "che");
  doc_->GetPlanes().push_back(std::move(plane));
  const size_t planeIndex = doc_->GetPlanes().size() - 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    const wxString typed = wxString::FromUTF8(c.typed);
    size_t said = shell_.messages.size();
    auto refusedByName = [&] {
      ASSERT_EQ(shell_.messages.size(), said + 1) << "refused without a word";
      EXPECT_NE(shell_.messages.back().text.find(c.refused), std::string::npos) << shell_.messages.back().text;
      EXPECT_FALSE(doc_->IsModified()) << "a refused name marks the design";
      said = shell_.messages.size();
    };
    doc_->MarkSaved();

    // The Layer and Netlist Tables, opened as the menu opens them: the name typed into the cell's own editor and the
    // edit ended as Enter ends it.
    const struct {
      unsigned command;
      TableKind kind;
      int col;
      const char* prefix;  // a layer's name begins with its number
    } tables[] = {{ID_BOARD_LAYER_TABLE, TableKind::kLayer, 0, " 3 "},
                  {ID_NETLIST_TABLE, TableKind::kNetlist, CNetlistTable::kColName, ""}};
    for (const auto& t : tables) {
      SCOPED_TRACE(t.command == ID_NETLIST_TABLE ? "Netlist Table" : "Layer Table");
      Command(t.command);
      wxWindow* table = window_->GetTableWindows().GetWindow(t.kind);
      ASSERT_NE(table, nullptr);
      GridBase* grid = nullptr;
      if (auto* layerTable = dynamic_cast<CLayerTableDlg*>(table)) grid = layerTable->Grid();
      if (auto* netTable = dynamic_cast<CNetlistTableDlg*>(table)) grid = netTable->Grid();
      ASSERT_NE(grid, nullptr);
      const int row = t.kind == TableKind::kLayer ? grid->Model().FindRowByKey(3) : 1;
      ASSERT_GE(row, 0);
      const int key = grid->Model().GetRowKey(row);
      auto name = [&] {
        return t.kind == TableKind::kLayer ? layers.GetLayerName(key) : doc_->m_pNets->GetNetName(key);
      };
      auto type = [&](const wxString& text) {
        grid->SetGridCursor(row, t.col);
        grid->EnableCellEditControl();
        ASSERT_TRUE(grid->IsCellEditControlShown());
        wxGridCellEditor* editor = grid->GetCellEditor(row, t.col);
        auto* cell = dynamic_cast<wxTextCtrl*>(editor->GetControl());
        editor->DecRef();
        ASSERT_NE(cell, nullptr);
        cell->SetValue(text);
        grid->DisableCellEditControl();
      };
      const std::string before = name();
      doc_->MarkSaved();
      type(t.prefix + typed);
      if (c.design) {
        EXPECT_EQ(name(), std::string(t.prefix) + (t.kind == TableKind::kNetlist ? c.upper : c.design));
        EXPECT_EQ(shell_.messages.size(), said);
        type(Shown(before));
        EXPECT_EQ(name(), before);
      } else {
        EXPECT_EQ(name(), before);
        EXPECT_EQ(grid->GetCellValue(row, t.col), Shown(before)) << "the cell keeps the name it had";
        refusedByName();
      }
      table->Close();
      ASSERT_TRUE(RunEventsUntil([&] { return window_->GetTableWindows().GetWindow(t.kind) == nullptr; }, 5000));
    }

    // Add Net and the one-line entry: the text as typed; refused, the dialog stays and the text is as it was.
    const std::pair<const char*, std::function<bool(std::string&)>> lines[] = {
        {"Add Net", [this](std::string& name) { return doc_->RunAddNetDialog(name); }},
        {"Edit Line", [this](std::string& text) { return WxToolDialogs(frame_).RunEditLine("Pad Order", text); }},
    };
    for (const auto& [what, run] : lines) {
      SCOPED_TRACE(what);
      doc_->MarkSaved();
      bool stayed = false;
      LiveDialogScript<wxTextEntryDialog> script([&](wxTextEntryDialog& dlg) {
        // Typed into the box: the dialog's own value follows only once OK is through.
        wxTextCtrl* box = nullptr;
        for (wxWindow* child : dlg.GetChildren())
          if (!box) box = dynamic_cast<wxTextCtrl*>(child);
        ASSERT_NE(box, nullptr);
        box->ChangeValue(typed);
        PressOk(dlg);
        if (!dlg.IsModal()) return;
        stayed = true;
        dlg.EndModal(wxID_CANCEL);
      });
      std::string text = "N$1";
      EXPECT_EQ(run(text), c.design != nullptr);
      EXPECT_EQ(script.Entered(), 1);
      EXPECT_EQ(stayed, c.design == nullptr);
      EXPECT_EQ(text, c.design ? c.design : "N$1");
      if (c.design) {
        EXPECT_EQ(shell_.messages.size(), said) << shell_.messages.back().text;
      } else {
        refusedByName();
      }
    }

    // Plane Properties: the plane's name; a net typed as no design can name it is refused by name as well.
    for (bool inNet : {false, true}) {
      if (inNet && c.design) continue;
      SCOPED_TRACE(inNet ? "net" : "name");
      doc_->SetTool(ID_PLANES_EDIT);
      doc_->m_nCurPlane = static_cast<int>(planeIndex);
      doc_->MarkSaved();
      CPour& edited = *doc_->GetPlanes()[planeIndex];
      const std::string nameBefore = edited.GetName(), netBefore = edited.GetNetName();
      bool stayed = false;
      LiveDialogScript<WxPlanePropertiesDlg> script([&](WxPlanePropertiesDlg& dlg) {
        EXPECT_EQ(dlg.Text(WxPlanePropertiesDlg::kIdName)->GetValue(), Shown(nameBefore));
        if (inNet)
          dlg.NetCombo()->SetValue(typed);
        else
          dlg.Text(WxPlanePropertiesDlg::kIdName)->SetValue(typed);
        // A style or the defaults chosen meanwhile leave the typed text for OK to read.
        dlg.OnFillStyle(1);
        dlg.OnDefault();
        // So does a layer chosen, where a name it would refuse was typed.
        if (!c.design) dlg.OnSelLayer(dlg.LayerCombo()->GetValue());
        EXPECT_EQ(inNet ? dlg.NetCombo()->GetValue() : dlg.Text(WxPlanePropertiesDlg::kIdName)->GetValue(), typed);
        dlg.OnOK();
        if (!dlg.IsModal()) return;
        stayed = true;
        dlg.EndModal(wxID_CANCEL);
      });
      RunPlaneProperties(frame_, *doc_);
      EXPECT_EQ(script.Entered(), 1);
      EXPECT_EQ(stayed, c.design == nullptr);
      EXPECT_EQ(edited.GetName(), c.design && !inNet ? c.design : nameBefore);
      EXPECT_EQ(edited.GetNetName(), netBefore);
      if (c.design) {
        EXPECT_EQ(shell_.messages.size(), said) << shell_.messages.back().text;
      } else {
        refusedByName();
      }
    }
  }
}

}  // namespace design_text_dlgs_test
