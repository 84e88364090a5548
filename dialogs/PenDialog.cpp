/*
 * Builds and edits the pen width list of the pen dialog. OnInitDialog decides whether the work
 * layer is copper (a copper layer with a net 0) and which width is in use, and Fill turns the pen
 * table into numbered lines, a selection and the New/Delete states. New, Change and Delete change
 * the table, mark the document modified and call Fill again, so m_lines, m_sel and the flags
 * describe the table only until the next edit. On copper, net 0's table is the master list,
 * filtered by the current net's width limits; elsewhere the graphic lines' table is listed whole.
 * Pen 0 is never listed.
 */
#include "dialogs/PenDialog.h"

#include <algorithm>
#include <cstdio>

#include "core/Units.h"
#include "dialogs/NumberField.h"
#include "document/KyraxDoc.h"
#include "model/DrawRecArray.h"
#include "model/TextArray.h"
#include "nets/Net.h"
#include "nets/NetArray.h"

CPenDlg::CPenDlg(CKyraxDoc& doc, bool defaultMode, std::function<void()> redraw)
    : m_doc(doc), m_defaultMode(defaultMode), m_redraw(std::move(redraw)) {}

void CPenDlg::OnInitDialog() {
  CNetArray& nets = *m_doc.m_pNets;
  m_curWidth = 0;
  m_pNet0 = nets.GetNet(0);
  m_pNet = nullptr;
  // m_copper requires net 0 to exist, so the code below dereferences m_pNet0 only on copper paths.
  m_copper = CKyraxDoc::IsCopperLayer(m_doc.GetCurLayer()) && m_pNet0;
  if (m_copper) {
    m_pNet = nets.GetCurNet();
    // While a track is being dragged (edit state 2 under either track tool), the width shown is
    // that of the segment at the cursor: the cursor's own pen or, when that is 0, the next point's
    // pen; pen 0 in both leaves the width at 0.
    const bool dragging = (m_doc.IsTool(CKyraxDoc::kToolTracksEdit) || m_doc.IsTool(CKyraxDoc::kToolTracksAdd)) &&
                          m_doc.IsEditState(2);
    if (m_pNet && m_pNet->GetPointCount() > 0 && dragging) {
      int pen = m_pNet->GetCursorPen();
      const int next = m_pNet->GetCursor() + 1;
      if (pen == 0 && next < m_pNet->GetPointCount()) pen = m_pNet->GetPointPen(next);
      if (pen > 0) m_curWidth = m_pNet->GetPenWidth(pen);
    } else {
      // Not dragging: net 0's current pen width stands for the width in use.
      m_curWidth = m_pNet0->GetCurPenWidth();
    }
  } else {
    m_curWidth = static_cast<int>(m_doc.m_pLines->GetPenWidth(m_doc.m_pLines->GetCurPen()));
  }
  Fill();
}

void CPenDlg::Fill() {
  m_lines.clear();
  m_sel = -1;
  const int unit = m_doc.GetDisplayUnit();
  // The leading number counts listed lines from 1, not pen indices: the third listed width, used 4
  // times, reads "3,  <width>,  4".
  auto add = [&](int pen, int width, int uses) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d,  ", static_cast<int>(m_lines.size()) + 1);
    std::string text = buf + FormatLengthField(unit, width);
    std::snprintf(buf, sizeof buf, ",  %d", uses);
    m_lines.push_back({text + buf, pen, width, uses});
  };
  int current = 0;
  int tableSize = 0;
  if (m_copper) {
    CNet* net = m_pNet ? m_pNet : m_pNet0;
    m_title = m_defaultMode ? "Select Default Pen Width" : "Pen width for net: " + net->GetName();
    const int netIndex = m_doc.m_pNets->GetCurNetIndex();
    for (int j = 1; j < m_pNet0->GetPenCount(); ++j) {
      const int w = m_pNet0->GetPenWidth(j);
      // Widths outside the current net's min/max are not listed, and the use count is taken for
      // the current net index only.
      if (w < net->GetMinWidth() || w > net->GetMaxWidth()) continue;
      add(j, w, m_doc.m_pNets->CountPenUse(netIndex, w));
    }
    current = m_pNet0->GetCurPen();
    tableSize = m_pNet0->GetPenCount();
  } else {
    m_title = "Line Width";
    const CDrawRecArray& lines = *m_doc.m_pLines;
    for (int k = 1; k < lines.GetPenCount(); ++k)
      add(k, static_cast<int>(lines.GetPenWidth(k)), lines.CountPenUse(k));
    current = lines.GetCurPen();
    tableSize = lines.GetPenCount();
  }
  // The table's current pen is selected; when it is filtered out or missing, the first line is.
  for (size_t i = 0; i < m_lines.size(); ++i)
    if (m_lines[i].pen == current) m_sel = static_cast<int>(i);
  if (m_sel < 0 && !m_lines.empty()) m_sel = 0;
  // The line keeps its own pen index: with widths hidden by the net's limits, positions and
  // pens no longer agree.
  if (m_copper && m_sel >= 0) m_doc.SetCurPen(m_lines[static_cast<size_t>(m_sel)].pen);
  // kMaxTable counts pen 0; on copper the size is net 0's whole table, hidden widths included.
  m_canNew = tableSize < kMaxTable;
  m_canDelete = false;
  if (m_sel >= 0) {
    const Line& line = m_lines[static_cast<size_t>(m_sel)];
    // Only an unused width can be deleted, and on copper only while net 0 is the current net.
    m_canDelete = line.uses == 0 && (!m_copper || m_doc.m_pNets->GetCurNetIndex() == 0);
  }
}

// A pick takes effect at once: with the select tool on every selected line, track and text; on
// copper on the track at the cursor while one is dragged; otherwise on selected graphic lines.
void CPenDlg::OnSelChange(int line) {
  if (line < 0 || line >= static_cast<int>(m_lines.size())) return;
  m_sel = line;
  const Line& l = m_lines[static_cast<size_t>(line)];
  m_doc.SetCurPen(l.pen);
  auto redraw = [this] {
    if (m_redraw) m_redraw();
  };
  if (m_doc.IsTool(CKyraxDoc::kToolSelect)) {
    // False means the graphic lines' pen table had no room for this width; the user is told, and
    // tracks and texts still get it.
    if (!m_doc.m_pLines->SetPenWidthSelected(static_cast<uint32_t>(l.width))) {
      CDrawRecArray::SayPenTableFull(static_cast<uint32_t>(l.width));
    }
    m_doc.m_pNets->SetSelWidth(l.width);
    m_doc.m_pTexts->SetWidthSelected(l.width);
    redraw();
  } else if (m_copper) {
    if ((m_doc.IsTool(CKyraxDoc::kToolTracksEdit) || m_doc.IsTool(CKyraxDoc::kToolTracksAdd)) &&
        m_doc.IsEditState(2) && m_pNet) {
      m_pNet->ChangeTrackWidthAtCursor(l.width);
      redraw();
    }
  } else if (m_doc.m_pLines->GetSelCount() > 0) {
    if (!m_doc.m_pLines->SetPenWidthSelected(static_cast<uint32_t>(l.width))) {
      CDrawRecArray::SayPenTableFull(static_cast<uint32_t>(l.width));
    }
    redraw();
  }
  m_canDelete = l.uses == 0 && (!m_copper || m_doc.m_pNets->GetCurNetIndex() == 0);
}

void CPenDlg::ApplyDefaultWidth(int width) {
  CNetArray& nets = *m_doc.m_pNets;
  // Every net gets the width as its current pen width; null entries are skipped.
  for (int i = 0; i < nets.GetSize(); ++i)
    if (CNet* net = nets.GetNet(i)) net->SetCurPenWidth(width);
}

bool CPenDlg::OnDblClk(int line) {
  if (line < 0 || line >= static_cast<int>(m_lines.size())) return false;
  if (m_defaultMode) ApplyDefaultWidth(m_lines[static_cast<size_t>(line)].width);
  return true;
}

void CPenDlg::OnOK() {
  if (m_defaultMode && m_sel >= 0) ApplyDefaultWidth(m_lines[static_cast<size_t>(m_sel)].width);
}

int CPenDlg::ReadWidth(const std::string& typed) const {
  FieldReader fields(m_doc.GetDisplayUnit());
  // A refused text yields 0, which every caller takes as "do nothing"; kMinWidth is above 0, so an
  // accepted width is never 0.
  const int w = fields.Length("Pen width", typed, kMinWidth, kMaxWidth);
  return fields.Report(m_title) ? w : 0;
}

int CPenDlg::Clamp(int width) const {
  const CNet* net = m_pNet ? m_pNet : m_pNet0;
  // The upper bound is raised to the minimum when a net's maximum lies below it, so std::clamp
  // never gets hi below lo.
  return std::clamp(width, net->GetMinWidth(), std::max(net->GetMinWidth(), net->GetMaxWidth()));
}

void CPenDlg::OnNew(const std::string& typed) {
  int w = ReadWidth(typed);
  if (w == 0) return;
  if (m_copper) {
    w = Clamp(w);
    // A width net 0 already has changes nothing. On another net the width goes into that net's
    // table as well as net 0's, keeping net 0 the master list.
    if (m_pNet0->FindPen(w) > 0) return;
    if (m_pNet && m_pNet != m_pNet0) {
      m_pNet->FindOrAddPen(w);
      m_pNet->OptimizePenTable(true);
    }
    m_pNet0->FindOrAddPen(w);
    m_pNet0->OptimizePenTable(false);
  } else {
    if (m_doc.m_pLines->FindPenWidth(static_cast<uint32_t>(w)) > 0) return;
    // A negative index means the graphic lines' table is full.
    if (m_doc.m_pLines->AddPenWidth(static_cast<uint32_t>(w)) < 0) {
      CDrawRecArray::SayPenTableFull(static_cast<uint32_t>(w));
      return;
    }
  }
  // Fill then reselects by the table's current pen; m_curWidth only feeds CurWidth().
  m_curWidth = w;
  m_doc.SetModified();
  Fill();
  if (m_redraw) m_redraw();
}

std::string CPenDlg::ChangeText() const {
  if (m_sel < 0) return {};
  return FormatLengthField(m_doc.GetDisplayUnit(), m_lines[static_cast<size_t>(m_sel)].width);
}

void CPenDlg::OnChange(const std::string& typed, const std::function<bool(const std::string&)>& ask) {
  if (m_sel < 0) return;
  const Line line = m_lines[static_cast<size_t>(m_sel)];
  int w = ReadWidth(typed);
  if (w == 0) return;
  if (m_copper) {
    w = Clamp(w);
    // On net 0 (or no current net) a width in use is replaced on all nets after confirmation, and
    // an unused one is overwritten in net 0's table in place. On another net only that net's
    // tracks change, and the new width is added to net 0.
    if (!m_pNet || m_pNet == m_pNet0) {
      if (line.uses > 0) {
        if (!ask("Change Pen diameter on all Nets?")) return;
        m_doc.m_pNets->ReplacePenWidth(line.width, w);
      } else {
        m_pNet0->SetPenWidth(line.pen, w);
      }
      m_pNet0->OptimizePenTable(false);
    } else {
      if (line.uses > 0 && !ask("Change Pen width at this Net?")) return;
      m_pNet->ReplacePenWidth(line.width, w);
      m_pNet0->FindOrAddPen(w);
      m_pNet0->OptimizePenTable(false);
      m_pNet->OptimizePenTable(true);
    }
  } else {
    std::vector<uint32_t> pens = m_doc.m_pLines->GetPens();
    // The graphic lines' pen is overwritten in a copy of the table that is then set back; an index
    // outside the table leaves it unchanged.
    if (line.pen >= 1 && line.pen < static_cast<int>(pens.size())) pens[static_cast<size_t>(line.pen)] = static_cast<uint32_t>(w);
    m_doc.m_pLines->SetPens(std::move(pens));
  }
  m_curWidth = w;
  m_doc.SetModified();
  Fill();
  if (m_redraw) m_redraw();
}

void CPenDlg::OnDelete() {
  if (m_sel < 0) return;
  const int at = m_sel;
  const Line line = m_lines[static_cast<size_t>(at)];
  if (line.uses != 0) return;
  if (m_copper) {
    if (m_doc.m_pNets->GetCurNetIndex() != 0) return;
    // The pen is found again by width; a result of 0 or below (not found, or pen 0) deletes
    // nothing.
    const int pen = m_pNet0->FindPen(line.width);
    if (pen <= 0) return;
    m_pNet0->DeletePen(pen);
  } else {
    const int pen = m_doc.m_pLines->FindPenWidth(static_cast<uint32_t>(line.width));
    if (pen <= 0) return;
    m_doc.m_pLines->DeletePen(pen);
  }
  // The width of the line above becomes current, read from the list before Fill rebuilds it; when
  // the first line was deleted it is that line's own width.
  m_curWidth = m_lines[static_cast<size_t>(at > 0 ? at - 1 : 0)].width;
  m_doc.SetModified();
  Fill();
}
