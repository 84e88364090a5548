/*
 * Shared loading and storing of an output record for the record editors. Load reads the current
 * job's current record into the title, the layer lists, the boxes and the hole option lists. Store
 * writes them back, layers in their chosen order. Each list button moves layers through LayerLists
 * and then calls the subclass's AfterMove. Store writes whatever the lists hold, so it relies on
 * Load having filled them.
 */
#include "dialogs/OutputRecordEdit.h"

#include "core/Units.h"
#include "io/Output.h"
#include "io/OutputArray.h"
#include "io/OutputRec.h"

namespace {
// A stored index beyond its list shows no selection.
int IndexIn(int index, size_t size) { return index >= 0 && index < static_cast<int>(size) ? index : -1; }
}  // namespace

COutputRec* OutputRecordEdit::Record() { return m_pList->GetCurRecord(); }

bool OutputRecordEdit::Load() {
  const COutputRec* rec = Record();
  if (!rec) return false;
  const COutput* job = m_pList->GetJob(m_pList->GetCurJob());
  // If the job is not found, the record still loads, titled with empty brackets.
  m_strTitle = "Edit OutputItem - [" + (job ? job->m_strName : std::string()) + "]";
  m_lists.Fill(*m_pLayers, std::vector<int>(rec->m_aLayers.begin(), rec->m_aLayers.end()));
  m_strName = rec->m_strName;
  m_bMirrored = rec->GetMirrored() ? 1 : 0;
  m_bReference = rec->GetShowReference() ? 1 : 0;
  m_bShape = rec->GetShowShape() ? 1 : 0;
  m_bType = rec->GetShowType() ? 1 : 0;
  m_holeSizes = {"100%", " 30%", " 20%"};
  m_minHoles.clear();
  // The minimum-hole choices are four fixed diameters in internal units, each formatted in the
  // display unit.
  for (int dia : {30000, 40000, 50000, 60000}) m_minHoles.push_back(FormatLengthField(m_nUnit, dia));
  // An index outside its list shows no selection (-1); Store then leaves that record value as it
  // was.
  m_nHoleSize = IndexIn(rec->GetHolePercentIndex(), m_holeSizes.size());
  m_nMinHole = IndexIn(rec->GetHoleMinDiaIndex(), m_minHoles.size());
  m_nNpthMode = IndexIn(rec->GetNpthMode(), 3);
  return true;
}

void OutputRecordEdit::Store(COutputRec& rec) const {
  // Clearing first means fewer chosen layers leave zeros in the rest of the slots; chosen layers
  // beyond the array's size are dropped.
  rec.m_aLayers.fill(0);
  size_t slot = 0;
  for (int layer : m_lists.ChosenLayers()) {
    if (slot < rec.m_aLayers.size()) rec.m_aLayers[slot++] = static_cast<uint8_t>(layer);
  }
  rec.m_strName = m_strName;
  rec.SetMirrored(m_bMirrored != 0);
  // A box without a selection keeps the record's stored index.
  if (m_nMinHole >= 0) rec.SetHoleMinDiaIndex(m_nMinHole);
  if (m_nHoleSize >= 0) rec.SetHolePercentIndex(m_nHoleSize);
  rec.SetShowReference(m_bReference != 0);
  rec.SetShowShape(m_bShape != 0);
  rec.SetShowType(m_bType != 0);
  // One component text type is kept, by priority: reference gives 1, else type 2, else shape 3,
  // else 0. For example, type and shape both ticked gives 2.
  rec.SetCompTextType(m_bReference ? 1 : m_bType ? 2 : m_bShape ? 3 : 0);
  if (m_nNpthMode >= 0) rec.SetNpthMode(m_nNpthMode);
}

void OutputRecordEdit::OnAdd() {
  m_lists.Add();
  AfterMove(true);
}

void OutputRecordEdit::OnRemove() {
  m_lists.Remove();
  AfterMove(true);
}

void OutputRecordEdit::OnAddAll() {
  m_lists.AddAll();
  AfterMove(true);
}

void OutputRecordEdit::OnRemoveAll() {
  m_lists.RemoveAll();
  AfterMove(true);
}

// Reordering passes false, because no layer changes lists.
void OutputRecordEdit::OnMoveUp() {
  m_lists.MoveUp();
  AfterMove(false);
}

void OutputRecordEdit::OnMoveDown() {
  m_lists.MoveDown();
  AfterMove(false);
}
