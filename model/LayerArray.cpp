/*
 * Keeps a design's layer table as owned CLayer objects whose index is the layer number, together
 * with the work layer and one reserved byte. Copies duplicate each layer. Loading checks the
 * stored table, drops extra layers, replaces a bad work layer and reports all repairs in one
 * warning. Lookups by number answer null, empty or false outside the table, and lookups by name or
 * nick compare with leading spaces trimmed. Renames pass checks for empty, forbidden and duplicate
 * names.
 */
#include "model/LayerArray.h"

#include <utility>

#include "core/StringIds.h"
#include "core/StringTable.h"
#include "platform/Archive.h"
#include "platform/Shell.h"
#include "platform/Text.h"

namespace {

struct DefaultLayer {
  const char* name;
  const char* nick;
};

// Names carry their number right-aligned in two characters, so a text sort keeps layer order.
constexpr DefaultLayer kDefaultLayers[CLayerArray::kLayerCount] = {
    {" 0 Common Layer", "COM"},        {" 1 Signal Top", "TOP"},         {" 2 Signal Bottom", "BOT"},
    {" 3 Signal Ground", "GND"},       {" 4 Signal Power", "PWR"},       {" 5 Signal Inner 1", "IN1"},
    {" 6 Signal Inner 2", "IN2"},      {" 7 Signal Inner 3", "IN3"},     {" 8 Signal Inner 4", "IN4"},
    {" 9 Signal Inner 5", "IN5"},      {"10 Signal Inner 6", "IN6"},     {"11 Signal Inner 7", "IN7"},
    {"12 Signal Inner 8", "IN8"},      {"13 Signal Inner 9", "IN9"},     {"14 Signal Inner 10", "I10"},
    {"15 Signal Inner 11", "I11"},     {"16 Signal Inner 12", "I12"},    {"17 Soldermask Top", "SMT"},
    {"18 Soldermask Bottom", "SMB"},   {"19 Solder Paste Top", "SPT"},   {"20 Solder Paste Bottom", "SPB"},
    {"21 Silkscreen Top", "SST"},      {"22 Silkscreen Bottom", "SSB"},  {"23 Assembly Top", "AST"},
    {"24 Assembly Bottom", "ASB"},     {"25 Drill Drawing", "DRD"},      {"26 Drill Programm", "DRL"},
    {"27 Drawing 1", "DW1"},           {"28 Drawing 2", "DW2"},          {"29 Drawing 3", "DW3"},
    {"30 Drawing 4", "DW4"},
};

// Shows a warning box with the application's title, used for refusals and repair notes.
void Message(const std::string& text) {
  Shell::Get().MessageBox(text, LoadResString(kIdsAppTitle), MB_OK | MB_ICONWARNING);
}

// Valid work-layer numbers are 0 through kMaxLayer.
bool IsLayerNumber(int layer) { return layer >= 0 && layer <= CLayerArray::kMaxLayer; }

}  // namespace

// Deep copy: each CLayer is duplicated, so the two tables share no layer.
CLayerArray::CLayerArray(const CLayerArray& other)
    : m_reservedFlag(other.m_reservedFlag), m_workLayer(other.m_workLayer) {
  m_layers.reserve(other.m_layers.size());
  for (const auto& layer : other.m_layers) m_layers.push_back(std::make_unique<CLayer>(*layer));
}

CLayerArray& CLayerArray::operator=(const CLayerArray& other) {
  if (this != &other) {
    // Copies first and then moves the copy in, so a failure while copying leaves this table as it
    // was.
    CLayerArray copy(other);
    *this = std::move(copy);
  }
  return *this;
}

void CLayerArray::Serialize(Archive& ar) {
  if (ar.IsStoring()) {
    ar.WriteInt32(m_workLayer);
    ar.WriteByte(m_reservedFlag);
    ar.WriteObjectArray(m_layers);
    return;
  }

  // Read into temporaries: a refused table leaves this one as it was.
  int32_t workLayer = ar.ReadInt32();
  const uint8_t reservedFlag = ar.ReadByte();
  std::vector<std::unique_ptr<CLayer>> layers;
  ar.ReadObjectArray(layers, CLayer::GetClass());
  if (layers.size() < static_cast<size_t>(kLayerCount)) {
    // Missing layers cannot be told apart from shifted ones: nothing safe to rebuild from.
    ar.Fail(StrFormat("the layer table holds %zu layers; a design has %d", layers.size(), kLayerCount));
  }

  std::string repairs;
  if (layers.size() > static_cast<size_t>(kLayerCount)) {
    // With kLayerCount + 2 stored layers, the last two are dropped and the note says 2.
    repairs += StrFormat("\nLayers above layer %d dropped: %zu.", kMaxLayer, layers.size() - kLayerCount);
    layers.resize(kLayerCount);
  }
  // A layer's stored number is kept as it is: the place in the table is the layer number.
  if (!IsLayerNumber(workLayer)) {
    repairs += StrFormat("\nThe work layer %d was replaced by layer 1.", workLayer);
    workLayer = 1;
  }

  m_layers = std::move(layers);
  m_reservedFlag = reservedFlag;
  m_workLayer = workLayer;
  // The warning comes once, after the table is replaced, with each repair on its own line.
  if (!repairs.empty()) Message("The layer table of this design was damaged and has been repaired:" + repairs);
}

void CLayerArray::SetDefaults() {
  m_reservedFlag = 0;
  RemoveAll();
  m_workLayer = 1;
  m_layers.reserve(kLayerCount);
  // Layer i gets the i-th default name and nick and starts visible; the loop below then hides
  // every layer.
  for (int i = 0; i < kLayerCount; ++i) {
    m_layers.push_back(std::make_unique<CLayer>(i, kDefaultLayers[i].nick, kDefaultLayers[i].name, true));
  }
  // Visibility is the display set's business; the document applies it before drawing.
  for (auto& layer : m_layers) {
    layer->SetVisible(false);
    layer->SetEnabled(true);
  }
}

void CLayerArray::RemoveAll() { m_layers.clear(); }

CLayer* CLayerArray::GetLayer(int layer) {
  // Bounded by the table's size, not by kLayerCount. Negative or too-large numbers give null, and
  // the name, nick and flag helpers below then answer empty or false.
  return layer >= 0 && layer < GetLayerCount() ? m_layers[layer].get() : nullptr;
}

const CLayer* CLayerArray::GetLayer(int layer) const {
  return layer >= 0 && layer < GetLayerCount() ? m_layers[layer].get() : nullptr;
}

std::string CLayerArray::GetLayerName(int layer) const {
  const CLayer* l = GetLayer(layer);
  return l ? l->GetName() : std::string();
}

std::string CLayerArray::GetLayerNick(int layer) const {
  const CLayer* l = GetLayer(layer);
  return l ? l->GetNick() : std::string();
}

bool CLayerArray::IsLayerEnabled(int layer) const {
  const CLayer* l = GetLayer(layer);
  return l && l->IsEnabled();
}

bool CLayerArray::IsLayerVisible(int layer) const {
  const CLayer* l = GetLayer(layer);
  return l && l->IsVisible();
}

void CLayerArray::SetLayerVisible(int layer, bool on) {
  if (CLayer* l = GetLayer(layer)) l->SetVisible(on);
}

void CLayerArray::SetWorkLayer(int layer) {
  // An out-of-range number is ignored and the work layer stays as it was.
  if (IsLayerNumber(layer)) m_workLayer = layer;
}

// Leading spaces are trimmed on both sides, so "1 Signal Top" finds layer 1. No match answers 0,
// the same result as a match on layer 0.
int CLayerArray::FindLayerByName(std::string_view text) const {
  const std::string wanted = TrimLeft(text);
  for (int i = 0; i < GetLayerCount() && i < kLayerCount; ++i) {
    if (TrimLeft(m_layers[i]->GetName()) == wanted) return i;
  }
  return 0;
}

// Follows the same trimming and no-match rules as FindLayerByName.
int CLayerArray::FindLayerByNick(std::string_view text) const {
  const std::string wanted = TrimLeft(text);
  for (int i = 0; i < GetLayerCount() && i < kLayerCount; ++i) {
    if (TrimLeft(m_layers[i]->GetNick()) == wanted) return i;
  }
  return 0;
}

// Empty names and names with a comma or quotation mark are refused with a warning. An unknown
// layer, or a name another layer already has after trimming leading spaces, is refused without
// one.
bool CLayerArray::RenameLayer(int layer, const std::string& text) {
  CLayer* target = GetLayer(layer);
  if (!target) return false;
  const std::string wanted = TrimLeft(text);
  if (wanted.empty()) {
    Message("A layer name must not be empty.");
    return false;
  }
  if (wanted.find_first_of(",\"") != std::string::npos) {
    Message("A layer name must not contain a comma (,) or a quotation mark (\").");
    return false;
  }
  for (int j = 0; j < GetLayerCount(); ++j) {
    // Example: renaming layer 1 to "2 Signal Bottom" fails because layer 2's trimmed name is the
    // same.
    if (j != layer && TrimLeft(m_layers[j]->GetName()) == wanted) return false;
  }
  // The text is stored as given, leading spaces included; only the checks use the trimmed form.
  target->m_name = text;
  return true;
}
