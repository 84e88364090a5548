/*
 * Backs the Display, Grid and Layers pages of the design settings sheet and the sheet object that
 * runs them. The Display page edits the document's display sets directly and keeps deep copies for
 * Cancel. The Grid page works on its own grid copy: fields are texts in inch and mm, parsed on
 * leaving a field and written back only in End on OK. The Layers page keeps two sorted name lists
 * and writes them into the layer table and every display set in OnApply. Begin must run before the
 * pages are used, because it hands each page the document or the grids.
 */
#include "dialogs/DesignConfig.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <memory>
#include <string>

#include "core/Units.h"
#include "dialogs/ConfigOutput.h"
#include "dialogs/NumberField.h"
#include "document/KyraxDoc.h"
#include "io/Output.h"
#include "io/OutputArray.h"
#include "io/OutputRec.h"
#include "model/Layer.h"
#include "model/LayerArray.h"
#include "platform/Shell.h"
#include "platform/Text.h"

namespace {

constexpr const char* kMsgAllDisabled = "All Layers are Disabled. Please Enable at least one Layer.";
constexpr const char* kMsgLayerInUse =
    "This Layer is in use. Disabling will NOT remove any data, but the layer will be frozen for editing. Diabled "
    "layers are also invisible for viewers and output.";

// The list boxes sort as text without regard to letter case.
bool TextLess(const std::string& a, const std::string& b) {
  // Both characters are lowered through unsigned char, so bytes above 127 stay valid input for
  // tolower; "apple" sorts before "Banana".
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
  });
}

int InsertSorted(std::vector<std::string>& list, const std::string& text) {
  // upper_bound places a text after any equal entries. The returned value is the new entry's
  // index.
  auto it = std::upper_bound(list.begin(), list.end(), text, TextLess);
  return static_cast<int>(list.insert(it, text) - list.begin());
}

}  // namespace

// ---- Display page

COutput* CConfigDisplay::Job() const {
  // Works on whichever job of the display sets is current, not a fixed job.
  if (m_pDoc == nullptr || !m_pDoc->m_pDisplaySets) return nullptr;
  COutputArray& sets = *m_pDoc->m_pDisplaySets;
  return sets.GetJob(sets.GetCurJob());
}

CConfigDisplay::CConfigDisplay() = default;
CConfigDisplay::~CConfigDisplay() = default;

void CConfigDisplay::SetDoc(CKyraxDoc* doc) {
  m_pDoc = doc;
  m_saved.clear();
  if (m_pDoc != nullptr && m_pDoc->m_pDisplaySets) {
    // Deep copies, so later edits to the document's sets do not reach m_saved.
    for (const auto& job : m_pDoc->m_pDisplaySets->m_aJobs) m_saved.push_back(CopyOutputJob(*job));
    m_savedCurJob = m_pDoc->m_pDisplaySets->m_nCurJob;
  }
  // The page starts on the first saved set; with none saved the working set stays current.
  if (COutput* job = Job(); job != nullptr && job->m_nCurRecord < 1 && job->GetRecordCount() > 1)
    job->m_nCurRecord = 1;
}

void CConfigDisplay::OnCancel() {
  if (m_pDoc == nullptr || !m_pDoc->m_pDisplaySets) return;
  COutputArray& sets = *m_pDoc->m_pDisplaySets;
  sets.m_aJobs.clear();
  // Copies again rather than moving, so m_saved survives for another Cancel.
  for (const auto& job : m_saved) sets.m_aJobs.push_back(CopyOutputJob(*job));
  sets.m_nCurJob = m_savedCurJob;
  FillList();
}

void CConfigDisplay::FillList() {
  m_list.clear();
  m_nSel = -1;
  COutput* job = Job();
  if (job == nullptr) return;
  for (int i = 1; i < job->GetRecordCount(); ++i) m_list.push_back(job->GetRecord(i)->m_strName);
  // Record i is list entry i-1: current record 3 selects entry 2, while the working set (record 0)
  // gives -1.
  const int sel = job->m_nCurRecord - 1;
  m_nSel = sel >= 0 && sel < static_cast<int>(m_list.size()) ? sel : -1;
}

bool CConfigDisplay::OnAdd(const std::function<bool()>& edit) {
  COutput* job = Job();
  if (job == nullptr) return false;
  const int before = job->m_nCurRecord;
  auto rec = std::make_unique<COutputRec>();
  rec->m_nColor = 1;
  job->m_aRecords.push_back(std::move(rec));
  // The new record is the last one, so it becomes current before edit runs and the editor opens on
  // it.
  job->m_nCurRecord = job->GetRecordCount() - 1;
  FillList();
  // An empty edit function keeps the set without asking.
  if (!edit || edit()) return true;
  // A set the user never filled in would stay behind as "UnNamed".
  job->m_aRecords.pop_back();
  job->m_nCurRecord = before;
  FillList();
  return false;
}

bool CConfigDisplay::CanEdit() const {
  const COutput* job = Job();
  return job != nullptr && job->GetRecordCount() >= 2;
}

bool CConfigDisplay::OnDelete() {
  COutput* job = Job();
  if (job == nullptr || job->GetRecordCount() < 2) return false;
  const int cur = job->m_nCurRecord;
  // Record 0 is the working set: never deleted here.
  if (cur < 1 || cur >= job->GetRecordCount()) return false;
  const std::string question = "Delete the display set \"" + job->GetRecord(cur)->m_strName + "\"?";
  if (Shell::Get().MessageBox(question, "Display", MB_YESNO | MB_ICONQUESTION) != IDYES) return false;
  job->m_aRecords.erase(job->m_aRecords.begin() + cur);
  // With records 0..3 and record 3 deleted, the count drops to 3, so current 3 steps back to 2.
  // Deleting record 1 when it is the only saved set leaves the working set current.
  if (job->m_nCurRecord > job->GetRecordCount() - 1) --job->m_nCurRecord;
  if (job->m_nCurRecord < 0) job->m_nCurRecord = 0;
  m_pDoc->SetModified();
  FillList();
  return true;
}

void CConfigDisplay::OnSelChange(int entry) {
  COutput* job = Job();
  // Entry 0 is record 1. An entry with no record behind it leaves both the selection and the
  // current record as they were.
  if (job == nullptr || entry < 0 || entry + 1 >= job->GetRecordCount()) return;
  m_nSel = entry;
  job->m_nCurRecord = entry + 1;
}

// ---- Grid page

double CConfigGrid::Stored(int grid, Quantity q, Coord c) const {
  // Reads from the page's copy, never from the grids handed in.
  double x = 0, y = 0;
  if (q == kDisplay)
    m_grids.GetDisplayStep(grid, &x, &y);
  else
    m_grids.GetSnapStep(grid, &x, &y);
  return c == kX ? x : y;
}

void CConfigGrid::ShowStep(int grid, Quantity q, Coord c) {
  const double v = Stored(grid, q, c);
  for (Unit u : {kInch, kMm}) {
    // Each grid owns eight slots: Block (1), Snap, Y, mm gives ((1*2+1)*2+1)*2+1 = 15.
    const int i = Index(grid, q, c, u);
    // Both unit texts are written from the same stored value, and m_shown remembers them so Step
    // can tell an untouched field.
    m_texts[i] = m_shown[i] = FormatLengthTrimmed(u == kInch ? 0 : 1, v);
  }
}

void CConfigGrid::SetGridArr(const CGridArr& grids) {
  m_grids.Copy(grids);
  for (int g = 0; g < CGridArr::kGridCount; ++g) {
    for (Quantity q : {kDisplay, kSnap})
      for (Coord c : {kX, kY}) ShowStep(g, q, c);
    m_nMode[g] = m_grids.GetDisplayMode(g);
    m_bSnap[g] = m_grids.GetSnap(g) ? 1 : 0;
  }
}

std::optional<double> CConfigGrid::Step(int grid, Quantity q, Coord c, Unit u) const {
  const int i = Index(grid, q, c, u);
  // An untouched field returns the stored double, so a step is never rounded to its shown
  // decimals.
  if (m_texts[i] == m_shown[i]) return Stored(grid, q, c);
  const std::optional<double> v = TryParseLengthDouble(u == kInch ? 0 : 1, m_texts[i]);
  // !(*v > 0) also refuses NaN. Zero, negative and above kMaxStep fail as well.
  if (!v || !(*v > 0) || *v > CGridArr::kMaxStep) return std::nullopt;
  return v;
}

std::string CConfigGrid::FieldName(int grid, Quantity q, Coord c, Unit u) {
  static const char* const kGridNames[] = {"Default", "Block", "Text"};
  return StrFormat("%s %s %s (%s)", kGridNames[grid], q == kDisplay ? "Display" : "Snap", c == kX ? "X" : "Y",
                   u == kInch ? "inch" : "mm");
}

std::string CConfigGrid::Check() const {
  for (int g = 0; g < CGridArr::kGridCount; ++g)
    for (Quantity q : {kDisplay, kSnap})
      for (Coord c : {kX, kY})
        for (Unit u : {kInch, kMm}) {
          // Fields are checked in order grid, quantity, coordinate, unit, so the message names the
          // first bad one in that order.
          if (Step(g, q, c, u)) continue;
          // The steps hold fractions of a unit, so the range is checked on the double above; the
          // message is the field's range as the one reader words it.
          FieldReader fields(u == kInch ? 0 : 1);
          fields.RefuseLengthText(FieldName(g, q, c, u), m_texts[Index(g, q, c, u)], 0,
                                  static_cast<int>(CGridArr::kMaxStep), true);
          return fields.Message();
        }
  return {};
}

void CConfigGrid::OnKillFocus(int grid, Quantity q, Coord c, Unit u) {
  if (grid < 0 || grid >= CGridArr::kGridCount) return;
  // Indexed by Coord: v[0] is X and v[1] is Y.
  double v[2];
  for (Coord k : {kX, kY}) {
    const std::optional<double> step = Step(grid, q, k, u);
    if (!step) return;  // kept as typed for OK to name it
    // A valid step below 1 is stored as 1, so 0.5 becomes 1.0. The text is then rewritten only for
    // coordinate c.
    v[k] = std::clamp(*step, 1.0, CGridArr::kMaxStep);
  }
  if (q == kDisplay)
    m_grids.SetDisplayStep(grid, v[kX], v[kY]);
  else
    m_grids.SetSnapStep(grid, v[kX], v[kY]);
  ShowStep(grid, q, c);
}

void CConfigGrid::OnApply() {
  for (int g = 0; g < CGridArr::kGridCount; ++g) {
    // Steps are already in the copy from OnKillFocus; only modes and snap switches are written
    // here.
    m_grids.SetDisplayMode(g, m_nMode[g]);
    m_grids.SetSnap(g, m_bSnap[g] != 0);
  }
}

// ---- Layers page

namespace {
// The enabled signal layer nearest in number to the given one, the lower on a tie; 0 when none is enabled.
int NearestCopper(const std::array<bool, 32>& enabled, int layer) {
  // Checks distance 1, then 2, and so on, lower side first. For layer 5 with 3 and 7 enabled, d =
  // 2 finds 3 first. Numbers outside 1..16 never count.
  for (int d = 1; d < 16; ++d)
    for (int n : {layer - d, layer + d})
      if (n >= 1 && n <= 16 && enabled[static_cast<size_t>(n)]) return n;
  return 0;
}
}  // namespace

int CConfigLayers::LayerOf(const std::string& entry) const {
  return m_pDoc->GetLayerArray().FindLayerByName(entry);
}

void CConfigLayers::Fill() {
  m_enabled.clear();
  m_disabled.clear();
  m_nSelEnabled = m_nSelDisabled = -1;
  if (m_pDoc == nullptr) return;
  const CLayerArray& layers = m_pDoc->GetLayerArray();
  for (int i = 0; i < layers.GetLayerCount(); ++i) {
    // Each name is prefixed with kSwatchIndent spaces, the same text LayerOf later looks up.
    const std::string text = std::string(kSwatchIndent, ' ') + layers.GetLayerName(i);
    InsertSorted(layers.IsLayerEnabled(i) ? m_enabled : m_disabled, text);
  }
}

void CConfigLayers::Enable(int a) {
  if (m_disabled.empty()) return;
  // An index past the end takes the last entry.
  a = std::clamp(a, 0, static_cast<int>(m_disabled.size()) - 1);
  const std::string text = m_disabled[static_cast<size_t>(a)];
  m_disabled.erase(m_disabled.begin() + a);
  InsertSorted(m_enabled, text);
  // Disabled keeps its selection at the same position, or on its last entry when the end was
  // removed. Enabled selects its last entry.
  m_nSelDisabled = m_disabled.empty() ? -1 : std::min(a, static_cast<int>(m_disabled.size()) - 1);
  m_nSelEnabled = static_cast<int>(m_enabled.size()) - 1;
}

bool CConfigLayers::Disable(int a) {
  if (m_enabled.empty() || m_pDoc == nullptr) return false;
  a = std::clamp(a, 0, static_cast<int>(m_enabled.size()) - 1);
  // Set before asking, so a refused disable still leaves the entry selected.
  m_nSelEnabled = a;
  const std::string text = m_enabled[static_cast<size_t>(a)];
  // Only a layer with a use count above 0 asks. Cancel returns false and changes nothing.
  if (m_pDoc->GetLayerUseCount(LayerOf(text)) > 0 &&
      Shell::Get().MessageBox(kMsgLayerInUse, "", MB_OKCANCEL | MB_ICONWARNING) != IDOK)
    return false;
  m_enabled.erase(m_enabled.begin() + a);
  InsertSorted(m_disabled, text);
  m_nSelEnabled = m_enabled.empty() ? -1 : std::min(a, static_cast<int>(m_enabled.size()) - 1);
  m_nSelDisabled = static_cast<int>(m_disabled.size()) - 1;
  return true;
}

bool CConfigLayers::OnApply() {
  if (m_pDoc == nullptr) return true;
  if (m_enabled.empty()) {
    Shell::Get().MessageBox(kMsgAllDisabled, "", MB_OK);
    return false;
  }
  CLayerArray& layers = m_pDoc->GetLayerArray();
  // Every layer is first disabled and hidden, so any layer missing from m_enabled ends disabled.
  for (int i = 0; i < layers.GetLayerCount(); ++i) {
    if (CLayer* l = layers.GetLayer(i)) {
      l->SetEnabled(false);
      l->SetVisible(false);
    }
  }
  std::array<bool, 32> kept{};
  for (const std::string& text : m_enabled) {
    const int n = LayerOf(text);
    if (CLayer* l = layers.GetLayer(n)) {
      l->SetEnabled(true);
      l->SetVisible(true);
      kept[static_cast<size_t>(n)] = true;
    }
  }
  if (m_pDoc->m_pDisplaySets) {
    for (auto& job : m_pDoc->m_pDisplaySets->m_aJobs) {
      for (auto& rec : job->m_aRecords) {
        for (uint8_t& slot : rec->m_aLayers)
          if (!kept[slot]) slot = 0;
        // A work layer that is no longer enabled could not be edited.
        const int work = rec->m_nWorkLayer;
        if (work >= 0 && work < static_cast<int>(kept.size()) && !kept[static_cast<size_t>(work)]) {
          // Only work layers 1..16 look for a copper neighbour. Other layers, or copper with no
          // enabled copper left, fall through to the first kept slot.
          const int copper = work >= 1 && work <= 16 ? NearestCopper(kept, work) : 0;
          if (copper > 0) {
            // Work on copper stays on copper: a track tool must never go on drawing on the silkscreen.
            rec->m_nWorkLayer = copper;
            rec->ShowLayer(copper);
          } else {
            // With every slot zero, the work layer stays as it was.
            for (uint8_t slot : rec->m_aLayers) {
              if (slot != 0) {
                rec->m_nWorkLayer = slot;
                break;
              }
            }
          }
        }
      }
    }
  }
  return true;
}

// ---- The sheet

CDesignConfig::CDesignConfig(CKyraxDoc& doc, CGridArr& grids, int startPage)
    : m_doc(doc), m_gridsOut(grids), m_nStartPage(startPage) {}

void CDesignConfig::Begin() {
  // SetDoc raises the current set before FillList, so the list opens with an entry selected
  // whenever saved sets exist.
  m_display.SetDoc(&m_doc);
  m_display.FillList();
  m_layers.SetDoc(&m_doc);
  m_layers.Fill();
  m_grid.SetGridArr(m_gridsOut);
}

void CDesignConfig::End(bool ok) {
  // Cancel drops the Grid copy untouched and puts back only the display sets. Layer changes
  // already applied stay.
  if (!ok) {
    m_display.OnCancel();
    return;
  }
  m_grid.OnApply();
  m_gridsOut.Copy(m_grid.m_grids);
}
