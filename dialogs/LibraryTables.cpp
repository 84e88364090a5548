/*
 * Turns a shape library into keyed CSV rows for a grid. Each table's BuildRows makes the rows,
 * FillGrid writes the headings and rows with their keys, and the row lookups find a row by
 * padstack or shape index rather than by its text. The group helpers map positions in the group
 * list onto libraries. LibraryGroupNames and LibraryOfGroupChoice use the same order, so position
 * i of the names is choice i.
 */
#include "dialogs/LibraryTables.h"

#include "core/Units.h"
#include "document/KyraxDoc.h"
#include "model/LayerArray.h"
#include "model/PadStackArray.h"
#include "model/ShapeLib.h"
#include "model/ShapeLibArray.h"
#include "platform/GridModel.h"

namespace {

// Fields are joined as they are, with no quoting; callers quote the text fields with CsvQuote
// first.
std::string Join(const std::vector<std::string>& fields) {
  std::string line;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) line += ',';
    line += fields[i];
  }
  return line;
}

void FillGrid(GridModel& grid, const char* headings, const std::vector<LibraryTableRow>& rows,
              const std::function<int(const std::string&)>& measure) {
  grid.Clear();
  grid.SetHeadingsCsv(headings, measure);
  // Each row's key goes into the grid, so the FindRowByKey lookups below can find it.
  for (const LibraryTableRow& row : rows) grid.AddRowCsv(row.csv, row.key);
}

}  // namespace

std::vector<LibraryTableRow> CPadStackTable::BuildRows() {
  // The use counts are recomputed first, so the Use column reflects the design as it is now.
  m_pLib->UpdatePadStackUsage(*m_pDoc);
  const CPadStackArray& stacks = m_pLib->GetPadStacks();
  const std::vector<uint32_t>& use = m_pLib->GetUsageCounts();
  const CLayerArray& layers = m_pDoc->GetLayerArray();
  const int unit = m_pDoc->GetDisplayUnit();
  std::vector<LibraryTableRow> rows;
  for (int i = 0; i < stacks.GetCount(); ++i) {
    // A pad that is neither general nor shape is listed as VIA.
    const char* purpose = stacks.IsGeneralPad(i) ? "GENERAL" : stacks.IsShapePad(i) ? "SHAPE" : "VIA";
    // A padstack past the end of the usage vector shows a count of 0.
    const uint32_t count = static_cast<size_t>(i) < use.size() ? use[static_cast<size_t>(i)] : 0;
    const std::string nr = std::to_string(i + 1);
    // The head row of a padstack: its 1-based number, purpose, name and use.
    rows.push_back({Join({nr, purpose, CsvQuote(stacks.GetPadStackName(i)), std::to_string(count)}), i});
    // This is followed by one row per enabled layer, from 1 up to the drill slot, keyed by the
    // same padstack index. Only the number is repeated, and the purpose, name and use columns are
    // left blank.
    for (int l = 1; l <= CPadStack::kDrillSlot; ++l) {
      if (!layers.IsLayerEnabled(l)) continue;
      const CPad* pad = stacks.GetPad(i, l);
      // A layer with no pad shows zero sizes and offsets, not a blank row.
      const int w = pad ? pad->GetWidth() : 0;
      const int h = pad ? pad->GetHeight() : 0;
      const int ox = pad ? pad->GetOffsetX() : 0;
      const int oy = pad ? pad->GetOffsetY() : 0;
      rows.push_back(
          {Join({nr, "", "", "", CsvQuote(layers.GetLayerName(l)), CsvQuote(stacks.GetPadKindName(i, l)),
                 FormatLength(unit, w), FormatLength(unit, h), FormatLength(unit, ox), FormatLength(unit, oy)}),
           i});
    }
  }
  // The closing blank row has key -1, so no padstack lookup can land on it.
  rows.push_back({" ", -1});
  return rows;
}

void CPadStackTable::Fill(GridModel& grid, const std::function<int(const std::string&)>& measure) {
  FillGrid(grid, kHeadings, BuildRows(), measure);
}

int CPadStackTable::DefaultPadStackRow(const GridModel& grid) const {
  // The default padstack depends on the document's pad combo mode.
  const int s = m_pLib->GetPadStacks().GetDefaultPadStack(m_pDoc->m_nPadComboMode);
  return grid.FindRowByKey(s);
}

std::string CPadStackTable::Caption() const { return "PadStack Table: " + m_pLib->GetName(); }

std::vector<LibraryTableRow> CShapeTable::BuildRows() const {
  const int unit = m_pDoc->GetDisplayUnit();
  const CLayerArray& layers = m_pDoc->GetLayerArray();
  const CPadStackArray& stacks = m_pLib->GetPadStacks();
  std::vector<LibraryTableRow> rows;
  for (int i = 0; i < m_pLib->GetShapeCount(); ++i) {
    const CShape& shape = *m_pLib->GetShape(i);
    const std::string nr = std::to_string(i + 1);
    const std::string name = CsvQuote(shape.GetName());
    for (int p = 0; p < shape.GetPinCount(); ++p) {
      const CPoint pos = shape.GetPadPos(p);
      // The padstack column shows the stack's 1-based number, then its name.
      const int s = shape.GetPadStackIndex(p);
      rows.push_back({Join({nr, name, "Pin " + std::to_string(p + 1), "", FormatLength(unit, pos.x),
                            FormatLength(unit, pos.y), std::to_string(s + 1), CsvQuote(stacks.GetPadStackName(s))}),
                      i});
    }
    for (int r = 0; r < shape.GetLineCount(); ++r) {
      const CPoint pt = shape.GetLinePoint(r);
      const int pen = shape.GetLinePen(r);
      const int layer = shape.GetLineLayer(r);
      // Pen 0 makes a MoveTo record with an empty width column; any other pen makes a LineTo with
      // that pen's width.
      const std::string width =
          pen == 0 ? std::string() : FormatLength(unit, static_cast<int>(m_pLib->GetPenWidth(pen)));
      rows.push_back({Join({nr, name, pen == 0 ? "MoveTo" : "LineTo", width, FormatLength(unit, pt.x),
                            FormatLength(unit, pt.y), std::to_string(layer), CsvQuote(layers.GetLayerName(layer))}),
                      i});
    }
  }
  // Unlike the padstack table, no blank row closes this list.
  return rows;
}

void CShapeTable::Fill(GridModel& grid, const std::function<int(const std::string&)>& measure) const {
  FillGrid(grid, kHeadings, BuildRows(), measure);
}

int CShapeTable::CurrentShapeRow(const GridModel& grid) const { return grid.FindRowByKey(m_pLib->GetCurrentShape()); }

CShapeLib* LibraryOfGroupChoice(CKyraxDoc& doc, CShapeLibArray* libs, int choice) {
  // Choice 0 always means the design's cache library, even without a library file.
  if (choice == 0) return &doc.GetCacheLibrary();
  // Any other choice needs the library file, so it yields null without one.
  if (!libs) return nullptr;
  // The tables change the group in place.
  return libs->GetLibrary(choice - 1) ? libs->EditLibrary(choice - 1) : nullptr;
}

// The cache name comes first, so a library's position here is its index plus one.
std::vector<std::string> LibraryGroupNames(const CShapeLibArray* libs) {
  std::vector<std::string> names{CShapeLib::kCacheName};
  if (libs) {
    for (int i = 0; i < libs->GetLibraryCount(); ++i) names.push_back(libs->GetLibraryName(i));
  }
  return names;
}
