#include "dialogs/LayerTable.h"

#include "document/KyraxDoc.h"
#include "model/LayerArray.h"
#include "platform/GridModel.h"
#include "platform/Shell.h"
#include "platform/Text.h"

#include <algorithm>
#include <optional>

namespace {
// Columns 1..3 show the document's normal, bright and print tables.
constexpr int kFirstColourSet = 2;

// A layer's name begins with its number, right-aligned in two characters, and a blank (" 1 Signal Top"): the layer
// lists sort by it and a new plane is named from the text after it. A name typed without a number keeps the
// layer's own; one typed with it is taken once; one with another number in front is refused (nullopt), with a word.
// Only the number: empty, for the name check to refuse.
std::optional<std::string> NumberedName(int layer, std::string_view text) {
  std::string rest = TrimLeft(text);
  const size_t digits = std::min(rest.find_first_not_of("0123456789"), rest.size());
  if (digits > 0 && (digits == rest.size() || rest[digits] == ' ')) {
    if (rest.substr(0, digits) != std::to_string(layer)) {
      Shell::Get().MessageBox(StrFormat("\"%s\" is refused as the name of layer %d, which keeps its name: a layer's "
                                        "name begins with its own number (\"%2d %s\").",
                                        std::string(text).c_str(), layer, layer,
                                        rest.c_str()),
                              "Layer Table", MB_OK | MB_ICONWARNING);
      return std::nullopt;
    }
    rest = TrimLeft(std::string_view(rest).substr(digits));
  }
  return rest.empty() ? std::string() : StrFormat("%2d ", layer) + rest;
}
}  // namespace

std::vector<CLayerTable::Row> CLayerTable::BuildRows() {
  m_pDoc->CountLayerUse();
  const CLayerArray& layers = m_pDoc->GetLayerArray();
  std::vector<Row> rows;
  for (int layer = 0; layer < CLayerArray::kLayerCount; ++layer) {
    if (!layers.IsLayerEnabled(layer)) continue;
    Row row;
    row.layer = layer;
    row.csv = CsvQuote(layers.GetLayerName(layer)) + ",,,," + std::to_string(m_pDoc->GetLayerLineUse(layer)) + "," +
              std::to_string(m_pDoc->GetLayerPadUse(layer)) + "," + CsvQuote(layers.GetLayerNick(layer)) + "," +
              CsvQuote(layers.GetLayerNick(MirroredLayer(layer)));
    for (int c = 0; c < 3; ++c) row.colors[c] = GetColour(layer, c + 1);
    rows.push_back(std::move(row));
  }
  return rows;
}

std::vector<CLayerTable::Row> CLayerTable::Fill(GridModel& grid,
                                                const std::function<int(const std::string&)>& measure) {
  grid.Clear();
  grid.SetHeadingsCsv(kHeadings, measure);
  std::vector<Row> rows = BuildRows();
  for (const Row& row : rows) grid.AddRowCsv(row.csv, row.layer);
  return rows;
}

int CLayerTable::WorkLayerRow(const GridModel& grid, int workLayer) { return grid.FindRowByKey(workLayer); }

COLORREF CLayerTable::GetColour(int layer, int col) const {
  if (!IsColourColumn(col) || layer < 0 || layer >= CLayerArray::kLayerCount) return 0;
  return m_pDoc->GetLayerColor(kFirstColourSet + col - 1, layer);
}

bool CLayerTable::SetColour(int layer, int col, COLORREF color) {
  if (!IsColourColumn(col) || layer < 0 || layer >= CLayerArray::kLayerCount) return false;
  // The colours are stored in the design file, so a change is a change of the design: a step of its own.
  m_pDoc->RunAsUndoStep([&] { m_pDoc->SetLayerColor(kFirstColourSet + col - 1, layer, color); });
  if (m_onRedraw) m_onRedraw();
  return true;
}

bool CLayerTable::Rename(int layer, const std::string& text) {
  if (!m_pDoc->GetLayerArray().GetLayer(layer)) return false;
  bool renamed = false;
  const std::optional<std::string> name = NumberedName(layer, text);
  if (!name) return false;
  m_pDoc->RunAsUndoStep([&] { renamed = m_pDoc->GetLayerArray().RenameLayer(layer, *name); });
  if (!renamed) return false;
  // The toolbar's layer box shows the names too.
  m_pDoc->UpdateLayerCombo();
  return true;
}

std::string CLayerTable::GetName(int layer) const { return m_pDoc->GetLayerArray().GetLayerName(layer); }

int CLayerTable::GetWorkLayer() const { return m_pDoc->GetCurLayer(); }
