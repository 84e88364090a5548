// The per-layer drawing tools (a solid brush and a one-pixel pen, normal and highlight sets) and
// the component text pens, built from the color tables for the screen, print colors or black
// and white.
#include <algorithm>

#include "core/BoardLayers.h"
#include "document/KyraxDoc.h"
#include "io/OutputArray.h"
#include "model/ComponentArray.h"

namespace {

constexpr COLORREF kBlack = 0x000000;
constexpr COLORREF kWhite = 0xFFFFFF;

// An empty slot: selecting it draws nothing.
constexpr DcPen kNoPen{PS_NULL, 0, 0};

bool IsNoPen(const DcPen& pen) { return pen.style == PS_NULL; }
bool IsNoBrush(const DcBrush& brush) { return brush.kind == BrushKind::Null; }

DcPen OnePixelPen(COLORREF c) { return DcPen{PS_SOLID, 1, c}; }

}  // namespace

void CKyraxDoc::DeletePens() {
  for (int set = 0; set < 2; ++set) {
    for (int layer = 0; layer < kLayerCount; ++layer) {
      m_apLayerBrush[set][layer] = DcBrush::NullBrush();
      m_apLayerPen[set][layer] = kNoPen;
    }
  }
  for (auto& row : m_apCompTextPen) {
    for (DcPen& pen : row) pen = kNoPen;
  }
  m_bPensDirty = true;
}

void CKyraxDoc::CreatePens(int mode, int zoom, int textKind) {
  DeletePens();
  // A zoom below 1 (from a file or a dialog) must not divide.
  zoom = std::max(zoom, 1);
  auto textPens = [&](int width) {
    width = std::max(width / zoom, 1);
    m_apCompTextPen[0][0] = DcPen{PS_SOLID, width, m_aColors[0][kTopSilkLayer]};
    m_apCompTextPen[0][1] = DcPen{PS_SOLID, width, m_aColors[0][kBottomSilkLayer]};
    m_apCompTextPen[1][0] = DcPen{PS_SOLID, width, m_aColors[1][kTopSilkLayer]};
    m_apCompTextPen[1][1] = DcPen{PS_SOLID, width, m_aColors[1][kBottomSilkLayer]};
  };
  // Text kinds count from 1 (reference); the component array's widths from 0.
  auto kindWidth = [&](int kind) { return m_pComponents->GetTextWidth(kind - 1); };

  if (mode == 0) {
    std::copy(std::begin(m_aColors[2]), std::end(m_aColors[2]), std::begin(m_aColors[0]));
    std::copy(std::begin(m_aColors[3]), std::end(m_aColors[3]), std::begin(m_aColors[1]));
    textPens(kindWidth(1));
    for (int set = 0; set < 2; ++set) {
      for (int layer = 0; layer < kLayerCount; ++layer) {
        m_apLayerBrush[set][layer] = DcBrush::SolidBrush(m_aColors[set][layer]);
        m_apLayerPen[set][layer] = OnePixelPen(m_aColors[set][layer]);
      }
    }
  } else {
    const int kind = textKind >= 0 ? textKind : m_pOutputJobs->GetCurCompTextType();
    if (mode == 2) {
      std::copy(std::begin(m_aColors[4]), std::end(m_aColors[4]), std::begin(m_aColors[0]));
    } else {
      std::fill(std::begin(m_aColors[0]), std::end(m_aColors[0]), kBlack);
      std::fill(std::begin(m_aColors[1]), std::end(m_aColors[1]), kBlack);
    }
    if (kind > 0) textPens(kindWidth(kind));
    for (int layer = 0; layer < kLayerCount; ++layer) {
      if (mode == 2) {
        m_apLayerBrush[0][layer] = DcBrush::SolidBrush(m_aColors[0][layer]);
        m_apLayerPen[0][layer] = OnePixelPen(m_aColors[0][layer]);
        continue;
      }
      // Black and white: the board and the holes white, so drills show white in black copper.
      const bool white = layer == 0 || layer == kDrillLayer;
      m_apLayerBrush[0][layer] = DcBrush::SolidBrush(white ? kWhite : kBlack);
      m_apLayerBrush[1][layer] = DcBrush::SolidBrush(kWhite);
      m_apLayerPen[0][layer] = OnePixelPen(kBlack);
      m_apLayerPen[1][layer] = OnePixelPen(kWhite);
    }
  }
  m_bPensDirty = false;
}

// An empty highlight slot (print colors make none) falls back to the normal tool; an empty
// normal slot stays empty, so nothing is drawn with a stale tool.
DcPen CKyraxDoc::GetLayerPen(int set, int layer) const {
  if (set < 0 || set > 1 || layer < 0 || layer >= kLayerCount) return kNoPen;
  const DcPen& pen = m_apLayerPen[set][layer];
  return set == 1 && IsNoPen(pen) ? m_apLayerPen[0][layer] : pen;
}

DcBrush CKyraxDoc::GetLayerBrush(int set, int layer) const {
  if (set < 0 || set > 1 || layer < 0 || layer >= kLayerCount) return DcBrush::NullBrush();
  const DcBrush& brush = m_apLayerBrush[set][layer];
  return set == 1 && IsNoBrush(brush) ? m_apLayerBrush[0][layer] : brush;
}

DcPen CKyraxDoc::GetCompTextPen(bool selected, bool bottom) const {
  const DcPen& pen = m_apCompTextPen[selected][bottom];
  return selected && IsNoPen(pen) ? m_apCompTextPen[0][bottom] : pen;
}
