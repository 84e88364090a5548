#include "dialogs/ShapeLibBrowser.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/Dir.h"
#include "core/FreeName.h"
#include "core/StringIds.h"
#include "core/StringTable.h"
#include "core/Units.h"
#include "document/KyraxDoc.h"
#include "model/Component.h"
#include "model/ComponentArray.h"
#include "model/PadStackArray.h"
#include "model/ShapeLib.h"
#include "model/ShapeLibArray.h"
#include "platform/DesktopText.h"
#include "platform/DrawContext.h"
#include "platform/Shell.h"
#include "platform/Text.h"

namespace {

int Ask(const std::string& text, unsigned style) {
  return Shell::Get().MessageBox(text, LoadResString(kIdsAppTitle), style);
}

bool LessNoCase(const std::string& a, const std::string& b) { return CompareNoCase1252(a, b) < 0; }

// A sorted combo box's insertion.
void InsertSorted(std::vector<std::string>& items, const std::string& text) {
  items.insert(std::upper_bound(items.begin(), items.end(), text, LessNoCase), text);
}

std::string Trim(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t");
  if (a == std::string::npos) return std::string();
  return s.substr(a, s.find_last_not_of(" \t") - a + 1);
}

// A group or shape name as the user typed it, as it is kept: in capitals, without blanks around it (the user
// sees none, and "R1 " beside "R1" could never be told apart). Empty for a blank name.
std::string TypedName(const std::string& typed) { return MakeUpper1252(Trim(typed)); }

// "pin 3", "pins 3, 5", "pins 3-6": runs of three or more as a range; a long list ends in how many more.
std::string PinNumbers(const std::vector<int>& pins) {
  constexpr size_t kShown = 12;
  std::vector<std::string> parts;
  size_t shown = 0;
  for (size_t k = 0; k < pins.size() && parts.size() < kShown;) {
    size_t end = k;
    while (end + 1 < pins.size() && pins[end + 1] == pins[end] + 1) ++end;
    if (end - k >= 2) {
      parts.push_back(std::to_string(pins[k]) + "-" + std::to_string(pins[end]));
    } else {
      end = k;
      parts.push_back(std::to_string(pins[k]));
    }
    shown = end + 1;
    k = end + 1;
  }
  std::string text = pins.size() == 1 ? "pin " : "pins ";
  for (size_t k = 0; k < parts.size(); ++k) text += (k ? ", " : "") + parts[k];
  if (shown < pins.size()) text += StrFormat(" and %d more", static_cast<int>(pins.size() - shown));
  return text;
}

// What the parts of a shape the design's copy of which was replaced now have.
std::string PartsTookShapeText(const std::vector<std::string>& refs, const std::string& shape,
                               const CShapeLib::PinChanges& pins) {
  constexpr size_t kNamed = 10;
  const bool one = refs.size() == 1;
  std::string names;
  for (size_t k = 0; k < refs.size() && k < kNamed; ++k) names += (k ? ", " : "") + refs[k];
  if (refs.size() > kNamed) names += StrFormat(" and %d more", static_cast<int>(refs.size() - kNamed));
  std::string text = StrFormat("%d %s (%s) now %s the changed shape %s", static_cast<int>(refs.size()),
                               one ? "part" : "parts", names.c_str(), one ? "uses" : "use", shape.c_str());
  if (pins.None()) return text + (one ? "; its pins are unchanged." : "; their pins are unchanged.");
  std::vector<std::string> said;
  auto say = [&said](const std::vector<int>& list, const char* what) {
    if (!list.empty()) said.push_back(PinNumbers(list) + " " + what);
  };
  say(pins.added, "added");
  say(pins.removed, pins.removed.size() == 1 ? "removed, with its net" : "removed, with their nets");
  say(pins.moved, "moved");
  say(pins.otherPad, pins.otherPad.size() == 1 ? "has another pad" : "have another pad");
  text += ": ";
  for (size_t k = 0; k < said.size(); ++k) text += (k ? "; " : "") + said[k];
  return text + ".";
}

constexpr COLORREF kGrid = RGB(196, 196, 196);
constexpr COLORREF kRed = RGB(255, 0, 0);

}  // namespace

CEditShapeLibDlg::CEditShapeLibDlg(CKyraxDoc& doc, CShapeLibArray& libs, ShapeBrowserHost& host)
    : m_pDoc(&doc), m_pLibs(&libs), m_pCache(&doc.GetCacheLibrary()), m_pHost(&host) {}

void CEditShapeLibDlg::OnShowWindow() {
  // The set may have changed while the browser was not showing it.
  m_groupNames.reset();
  if (!IsAddMode()) {
    m_bRefTypeEnabled = false;
  } else {
    CComponentArray& comps = m_pDoc->GetComponentArray();
    comps.BuildNextRefList();
    for (int i = 0; i < static_cast<int>(comps.GetNextRefList().size()); ++i)
      InsertSorted(m_referenceItems, comps.GetNextRef(i));
  }
  FillGroupList();
  m_filterItems.clear();
  for (const std::string& h : m_pLibs->GetFilterHistory()) InsertSorted(m_filterItems, h);
  m_bUseFilterEnabled = !m_strFilter.empty();
  if (!m_bEditFlag) {
    for (bool& e : m_bEnabled) e = false;
  } else {
    m_strCaption = "Shape Library";
    // A shape selected as the browser opens can go to the Cache at once.
    UpdateButtons();
  }
}

int CEditShapeLibDlg::GroupPositionOf(const CShapeLib* lib) const {
  if (!lib || IsCache(lib)) return 0;
  return m_pLibs->FindLibraryIndex(lib->GetName()) + 1;
}

void CEditShapeLibDlg::FillGroupList() {
  m_groups.items.clear();
  m_groups.sel = -1;
  if (!m_bUseFilter) {
    m_groups.items.push_back(m_pCache->GetName());
    for (int i = 0; i < m_pLibs->GetLibraryCount(); ++i) m_groups.items.push_back(m_pLibs->GetLibraryName(i));
    const int pos = std::clamp(m_pLibs->GetGroupPosition(), 0, static_cast<int>(m_groups.items.size()) - 1);
    m_pLibs->SetGroupPosition(pos);
    m_pCurGroup = pos == 0 ? m_pCache : m_pLibs->GetLibrary(pos - 1);
    m_groups.sel = pos;
  } else {
    auto matches = [this](const CShapeLib& lib) {
      for (int i = 0; i < lib.GetShapeCount(); ++i) {
        if (lib.GetShapeName(i).find(m_strFilter) != std::string::npos) return true;
      }
      return false;
    };
    auto consider = [&](const CShapeLib* lib) {
      if (!matches(*lib)) return;
      m_groups.items.push_back(lib->GetName());
      m_groups.sel = static_cast<int>(m_groups.items.size()) - 1;
      m_pCurGroup = lib;
    };
    consider(m_pCache);
    for (int i = 0; i < m_pLibs->GetLibraryCount(); ++i) consider(m_pLibs->GetLibrary(i));
  }
  FillShapeList();
}

bool CEditShapeLibDlg::IsComponentShape(const std::string& name) const {
  const size_t us = name.find('_');
  if (us == std::string::npos) return false;
  const std::string ref = name.substr(us + 1);
  const CComponentArray& comps = m_pDoc->GetComponentArray();
  for (int i = 0; i < comps.GetSize(); ++i) {
    if (comps.GetReference(i) == ref) return true;
  }
  return false;
}

void CEditShapeLibDlg::FillShapeList() {
  m_shapes.items.clear();
  m_shapeRows.clear();
  m_shapes.sel = -1;
  if (m_pCurGroup) {
    const bool hideComponentShapes = m_bReplaceFlag && IsCache(m_pCurGroup);
    for (int i = 0; i < m_pCurGroup->GetShapeCount(); ++i) {
      const std::string name = m_pCurGroup->GetShapeName(i);
      if (m_bUseFilter && name.find(m_strFilter) == std::string::npos) continue;
      if (hideComponentShapes && IsComponentShape(name)) continue;
      m_shapes.items.push_back(name);
      m_shapeRows.push_back(i);
    }
    if (m_bUseFilter) {
      if (!m_shapes.items.empty()) m_shapes.sel = 0;
    } else {
      // Hidden shapes shift the positions: the row of the group's current shape is looked up.
      const auto it = std::find(m_shapeRows.begin(), m_shapeRows.end(), m_pCurGroup->GetCurrentShape());
      if (it != m_shapeRows.end()) m_shapes.sel = static_cast<int>(it - m_shapeRows.begin());
    }
  }
  ShowPreview();
}

void CEditShapeLibDlg::ShowPreview() {
  if (IsAddMode()) SuggestReferenceAndType();
  m_nPreviewShape = -1;
  if (m_pCurGroup && m_groups.sel >= 0) m_nPreviewShape = SelectedShape();
  if (m_bEditFlag) UpdateButtons();
}

void CEditShapeLibDlg::UpdateButtons() {
  for (int b : {kGroupUp, kGroupDown, kGroupDelete, kGroupRename, kShapeRename, kShapeCopy, kShapeDelete, kShapeEdit,
                kCopyToCache}) {
    m_bEnabled[b] = true;
  }
  m_bEnabled[kGroupNew] = m_bEnabled[kGroupCopy] = true;
  const bool empty = m_shapes.items.empty();
  const bool cache = IsCache(m_pCurGroup);
  // A shape made in the design's own library would have no library to go back to.
  m_bEnabled[kShapeNew] = !cache;
  if (cache) {
    for (int b : {kGroupUp, kGroupDown, kGroupDelete, kGroupRename, kCopyToCache, kShapeEdit}) m_bEnabled[b] = false;
    bool used = false;
    const CComponentArray& comps = m_pDoc->GetComponentArray();
    for (int i = 0; i < comps.GetSize() && m_nPreviewShape >= 0; ++i)
      used = used || comps.GetShapeIndex(i) == m_nPreviewShape;
    if (empty || used) m_bEnabled[kShapeDelete] = false;
  }
  if (empty) {
    for (int b : {kShapeRename, kShapeEdit, kShapeCopy, kShapeDelete, kCopyToCache}) m_bEnabled[b] = false;
  }
  if (m_nPreviewShape < 0) m_bEnabled[kCopyToCache] = false;
}

void CEditShapeLibDlg::SuggestReferenceAndType() {
  m_typeItems.clear();
  m_strReference.clear();
  m_strType.clear();
  if (m_shapes.sel < 0) return;
  const std::string shape = m_shapes.Text();
  const CComponentArray& comps = m_pDoc->GetComponentArray();
  bool first = true;
  for (int i = 0; i < comps.GetSize(); ++i) {
    if (comps.GetShapeName(i) != shape) continue;
    if (first) {
      m_strReference = comps.MakeNewRef(comps.GetReference(i), 0);
      first = false;
    }
    const std::string type = comps.GetType(i);
    const bool known = std::any_of(m_typeItems.begin(), m_typeItems.end(),
                                   [&](const std::string& t) { return StartsWithNoCase1252(t, type); });
    if (!known) InsertSorted(m_typeItems, type);
  }
  if (!m_typeItems.empty()) m_strType = m_typeItems.front();
}

void CEditShapeLibDlg::OnFilterEdited(const std::string& text) {
  m_bUseFilter = false;
  m_strFilter = text;
  m_bUseFilterEnabled = !m_strFilter.empty();
}

void CEditShapeLibDlg::OnFilterChosen(int index) {
  if (index < 0 || index >= static_cast<int>(m_filterItems.size())) return;
  m_nFilterSel = index;
  m_bUseFilter = false;
  m_strFilter = m_filterItems[static_cast<size_t>(index)];
  m_bUseFilterEnabled = !m_strFilter.empty();
}

void CEditShapeLibDlg::OnUseFilterClicked(bool checked) {
  m_strFilter = Trim(m_strFilter);
  if (m_strFilter.empty()) checked = false;
  m_bUseFilter = checked;
  if (checked) {
    if (!std::any_of(m_filterItems.begin(), m_filterItems.end(),
                     [&](const std::string& f) { return CompareNoCase1252(f, m_strFilter) == 0; })) {
      InsertSorted(m_filterItems, m_strFilter);
    }
  } else if (!m_shapes.items.empty() && m_pCurGroup) {
    // What was picked in the filtered view stays picked.
    m_pLibs->SetGroupPosition(GroupPositionOf(m_pCurGroup));
    const int i = SelectedShape();
    if (i >= 0) SetCurrentShape(i);
  }
  FillGroupList();
}

void CEditShapeLibDlg::OnGroupSelected(int index) {
  m_groups.sel = (index >= 0 && index < static_cast<int>(m_groups.items.size())) ? index : -1;
  if (m_groups.sel < 0) {
    m_pCurGroup = nullptr;
  } else {
    // Unfiltered, the rows are the Cache and the set in its order; a filtered list is looked up by name.
    const std::string name = m_groups.Text();
    if (!m_bUseFilter)
      m_pCurGroup = m_groups.sel == 0 ? m_pCache : m_pLibs->GetLibrary(m_groups.sel - 1);
    else
      m_pCurGroup = name == m_pCache->GetName() ? m_pCache : m_pLibs->FindLibrary(name);
    if (!m_bUseFilter) m_pLibs->SetGroupPosition(m_groups.sel);
  }
  FillShapeList();
}

void CEditShapeLibDlg::OnShapeSelected(int index) {
  m_shapes.sel = (index >= 0 && index < static_cast<int>(m_shapes.items.size())) ? index : -1;
  if (m_pCurGroup && !m_bUseFilter && m_shapes.sel >= 0) {
    const int i = SelectedShape();
    if (i >= 0) SetCurrentShape(i);
  }
  ShowPreview();
}

int CEditShapeLibDlg::OnOK(Missing* missing) {
  if (missing) *missing = Missing::kNone;
  if (!m_pCurGroup) return kStay;
  if (IsAddMode()) {
    if (Trim(m_strReference).empty()) {
      if (missing) *missing = Missing::kReference;
      return kStay;
    }
    if (Trim(m_strType).empty()) {
      if (missing) *missing = Missing::kType;
      return kStay;
    }
  }
  if (!m_bEditFlag) {
    m_pLibs->SetGroupPosition(GroupPositionOf(m_pCurGroup));
    m_pLibs->SetFilterChoice(m_nFilterSel);
    m_pLibs->SetFilterHistory(m_filterItems);
  }
  return kOk;
}

bool CEditShapeLibDlg::OnCancel() {
  const int changes = GetChanges();
  if (!m_bEditFlag || !m_bCancelDiscards || changes == 0) return true;
  // Each step was confirmed as it was made; the user would take them as done.
  const std::string text =
      changes == 1 ? std::string("Discard the change made to the shape libraries since this window opened?")
                   : StrFormat("Discard the %d changes made to the shape libraries since this window opened?", changes);
  return Ask(text + "\n\nNo keeps the window open; OK there keeps the changes.", MB_YESNO | MB_ICONQUESTION) == IDYES;
}

std::optional<int> CEditShapeLibDlg::TakeChosenShapeIntoCache() {
  if (!m_pCurGroup) return std::nullopt;
  const int i = SelectedShape();
  if (i < 0) return std::nullopt;
  if (IsCache(m_pCurGroup)) return i;
  const int own = m_pCache->FindShape(m_pCurGroup->GetShapeName(i));
  if (own < 0 || m_pCache->IsSameShape(own, *m_pCurGroup, i)) return m_pCache->CopyShape(*m_pCurGroup, i, std::string());
  // The design has its own copy of a shape of that name, and the library's has changed since (an
  // edited footprint): the design can hold one of them only, so the user says which.
  const std::string text = StrFormat(
      "The design already holds a shape \"%s\" that differs from the one in the library \"%s\".\n\n"
      "Yes: use the library's shape; every part of this shape in the design changes with it.\n"
      "No: keep the design's copy.",
      m_pCurGroup->GetShapeName(i).c_str(), m_pCurGroup->GetName().c_str());
  switch (Ask(text, MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDYES: return UpdateCacheCopy(i, false) ? std::optional<int>(own) : std::nullopt;
    case IDNO: return own;
    default: return std::nullopt;
  }
}

int CEditShapeLibDlg::SelectedLibraryIndex() const {
  if (m_groups.sel < 0) return -1;
  if (!m_bUseFilter) return m_groups.sel - 1;
  if (m_groups.Text() == m_pCache->GetName() && IsCache(m_pCurGroup)) return -1;
  const CShapeLib* lib = m_pLibs->FindLibrary(m_groups.Text());
  return lib ? m_pLibs->FindLibraryIndex(lib->GetName()) : -1;
}

bool CEditShapeLibDlg::GroupNameTaken(const std::string& name) const {
  // The whole set counts: a filter may hide the group that has the name.
  if (SameLibraryName(m_pCache->GetName(), name)) return true;
  // The group an open shape editor holds keeps its name even while a reload left it out of the set: the editor puts
  // its copy back under that name.
  if (!m_pLibs->GetHeldLibrary().empty() && SameLibraryName(m_pLibs->GetHeldLibrary(), name)) return true;
  for (int i = 0; i < m_pLibs->GetLibraryCount(); ++i) {
    if (SameLibraryName(m_pLibs->GetLibraryName(i), name)) return true;
  }
  return false;
}

std::optional<std::string> CEditShapeLibDlg::FreeGroupName(const std::string& name) {
  // The names GroupNameTaken() knows, looked up at once rather than the set walked for each number tried.
  if (!m_groupNames) {
    m_groupNames.emplace();
    m_copyNames = FreeNames(" (", ")");
    GroupNameCame(m_pCache->GetName());
    if (!m_pLibs->GetHeldLibrary().empty()) GroupNameCame(m_pLibs->GetHeldLibrary());
    for (int i = 0; i < m_pLibs->GetLibraryCount(); ++i) GroupNameCame(m_pLibs->GetLibraryName(i));
  }
  // A group read from a file may have blanks around its name; its copy's name has none.
  const std::string stem = Trim(name);
  return m_copyNames.FirstRemembered(stem, LibraryNameKey(stem), [this](const std::string& candidate) {
    const auto it = m_groupNames->find(LibraryNameKey(candidate));
    return it != m_groupNames->end() && it->second > 0;
  });
}

void CEditShapeLibDlg::GroupNameCame(const std::string& name) {
  if (m_groupNames) ++(*m_groupNames)[LibraryNameKey(name)];
}

void CEditShapeLibDlg::GroupNameWent(const std::string& name) {
  if (!m_groupNames) return;
  const std::string key = LibraryNameKey(name);
  if (--(*m_groupNames)[key] <= 0) {
    m_groupNames->erase(key);
    m_copyNames.Freed(key);
  }
}

void CEditShapeLibDlg::NameExists() const { Ask("Name Exists", MB_OK); }

void CEditShapeLibDlg::OnGroupNew() {
  std::string name;
  if (!m_pHost->InputName(name)) return;
  name = TypedName(name);
  if (name.empty()) return;
  if (GroupNameTaken(name)) {
    NameExists();
    return;
  }
  if (m_pLibs->AddLibrary(std::make_unique<CShapeLib>(name)) < 0) return;
  GroupNameCame(name);
  ++m_nLibraryChanges;
  m_pLibs->SetGroupPosition(m_pLibs->GetLibraryCount());
  FillGroupList();
}

void CEditShapeLibDlg::OnGroupCopy() {
  const int i = SelectedLibraryIndex();
  std::unique_ptr<CShapeLib> copy;
  if (i < 0) {
    // Named after the design's file (UTF-8); a library keeps its name in Windows-1252, so a file name with a
    // letter it cannot hold is refused by name rather than copied under a name with '?' in it.
    const DesktopText named = DesktopText::FromUtf8(
        MakeUpperUtf8("CACHE OF " + m_pDoc->GetDesignFileName().Bytes()));
    std::string letters;
    const std::optional<std::string> groupName = named.ToDesignText(&letters);
    if (!groupName) {
      Ask(LettersRefusedMessage(named, letters), MB_OK | MB_ICONWARNING);
      return;
    }
    copy = std::make_unique<CShapeLib>(*m_pCache);
    copy->SetName(*groupName);
    // Free pads and vias that no shape of the copy uses are the design's, not the library's.
    copy->UpdatePadStackUsage(*m_pDoc);
    const CPadStackArray& stacks = copy->GetPadStacks();
    for (int s = stacks.GetCount() - 1; s >= 0; --s) {
      if (stacks.IsGeneralPad(s) || stacks.IsVia(s)) copy->RemovePadStack(*m_pDoc, s);
    }
  } else {
    const CShapeLib* lib = m_pLibs->GetLibrary(i);
    if (!lib) return;
    copy = std::make_unique<CShapeLib>(*lib);
    copy->SetName(MakeUpper1252("COPY OF " + Trim(lib->GetName())));
  }
  // A second copy of one group (or of two designs whose names read alike in the library's code page) gets a
  // number: groups are found by name, and a twin could never be chosen.
  const std::optional<std::string> name = FreeGroupName(copy->GetName());
  if (!name) {
    NameExists();
    return;
  }
  copy->SetName(*name);
  if (m_pLibs->AddLibrary(std::move(copy)) < 0) return;
  GroupNameCame(*name);
  ++m_nLibraryChanges;
  const int last = m_pLibs->GetLibraryCount() - 1;
  m_pLibs->SetGroupPosition(last + 1);
  if (m_bUseFilter) {
    FillGroupList();
    return;
  }
  // The list shows every group in the set's order: the copy comes last, and the rows above it stay.
  m_groups.items.push_back(m_pLibs->GetLibraryName(last));
  m_groups.sel = last + 1;
  m_pCurGroup = m_pLibs->GetLibrary(last);
  FillShapeList();
}

CShapeLib* CEditShapeLibDlg::Writable(const CShapeLib* lib) {
  if (!lib) return nullptr;
  if (IsCache(lib)) return m_pCache;
  for (int i = 0; i < m_pLibs->GetLibraryCount(); ++i) {
    if (m_pLibs->GetLibrary(i) == lib) return m_pLibs->EditLibrary(i);
  }
  return nullptr;
}

void CEditShapeLibDlg::SetCurrentShape(int i) {
  if (IsCache(m_pCurGroup)) {
    m_pCache->SetCurrentShape(i);
    return;
  }
  for (int l = 0; l < m_pLibs->GetLibraryCount(); ++l) {
    if (m_pLibs->GetLibrary(l) == m_pCurGroup) m_pLibs->SetLibraryCurrentShape(l, i);
  }
}

void CEditShapeLibDlg::OnGroupRename() {
  const int i = SelectedLibraryIndex();
  CShapeLib* lib = m_pLibs->GetLibrary(i) ? m_pLibs->EditLibrary(i) : nullptr;
  if (!lib) return;
  std::string name = lib->GetName();
  // OK on the name as it stands changes nothing, even a stored name a user could not type.
  if (!m_pHost->InputName(name) || name == lib->GetName()) return;
  name = TypedName(name);
  if (name.empty()) return;
  // The group's own name again, in other letters or blanks: it is renamed to it.
  if (!SameLibraryName(name, lib->GetName()) && GroupNameTaken(name)) {
    NameExists();
    return;
  }
  const bool other = name != lib->GetName();
  const std::string before = lib->GetName();
  if (lib->SetName(name)) {
    GroupNameWent(before);
    GroupNameCame(name);
    if (other) ++m_nLibraryChanges;
  }
  FillGroupList();
}

void CEditShapeLibDlg::OnGroupDelete() {
  const int i = SelectedLibraryIndex();
  const CShapeLib* lib = m_pLibs->GetLibrary(i);
  // Asked only about a group the set would give up.
  if (!lib || m_pLibs->RefuseHeldLibrary(lib->GetName())) return;
  if (Ask("Delete Group?", MB_OKCANCEL) != IDOK) return;
  const bool shown = m_pCurGroup == lib;
  const std::string name = lib->GetName();
  if (!m_pLibs->RemoveLibrary(i)) return;
  GroupNameWent(name);
  ++m_nLibraryChanges;
  if (shown) m_pCurGroup = nullptr;
  const int last = m_pLibs->GetLibraryCount() - 1;
  int sel = m_groups.sel;
  if (sel > last) sel = last;
  if (m_pLibs->GetGroupPosition() + 1 > sel) m_pLibs->SetGroupPosition(sel + 1);
  if (m_pLibs->GetCurrentLibrary() > last) m_pLibs->SetCurrentLibrary(last);
  FillGroupList();
}

void CEditShapeLibDlg::OnGroupUp() {
  const int i = SelectedLibraryIndex();
  if (i < 1) return;
  m_pLibs->SwapLibraries(i - 1, i);
  ++m_nLibraryChanges;
  m_pLibs->SetGroupPosition(m_pLibs->GetGroupPosition() - 1);
  FillGroupList();
}

void CEditShapeLibDlg::OnGroupDown() {
  const int i = SelectedLibraryIndex();
  if (i < 0 || i >= m_pLibs->GetLibraryCount() - 1) return;
  m_pLibs->SwapLibraries(i, i + 1);
  ++m_nLibraryChanges;
  m_pLibs->SetGroupPosition(m_pLibs->GetGroupPosition() + 1);
  FillGroupList();
}

int CEditShapeLibDlg::OnShapeNew() {
  if (m_pHost->IsEditingShape() || !m_pCurGroup || IsCache(m_pCurGroup)) return kStay;
  std::string name = "NoName";
  const CShapeLib* group = m_pCurGroup;
  if (!m_pHost->NewShape(name, [group](const std::string& n) { return group->FindShape(n) >= 0; })) return kStay;
  name = TypedName(name);
  if (name.empty()) return kStay;
  auto copy = std::make_unique<CShapeLib>(*m_pCurGroup);
  const std::optional<int> added = copy->AddShape(name);
  if (!added) {
    NameExists();
    return kStay;
  }
  m_pLibs->SetCurrentLibrary(m_pLibs->GetGroupPosition() - 1);
  copy->SetCurrentShape(*added);
  m_pHost->HoldForEditing(std::move(copy));
  return kEditShape;
}

int CEditShapeLibDlg::OnShapeEdit() {
  if (m_pHost->IsEditingShape() || !m_pCurGroup || IsCache(m_pCurGroup) || m_nPreviewShape < 0) return kStay;
  m_pLibs->SetCurrentLibrary(m_pLibs->GetGroupPosition() - 1);
  auto copy = std::make_unique<CShapeLib>(*m_pCurGroup);
  copy->SetCurrentShape(m_nPreviewShape);
  m_pHost->HoldForEditing(std::move(copy));
  return kEditShape;
}

void CEditShapeLibDlg::OnShapeCopy() {
  if (!m_pCurGroup || m_nPreviewShape < 0) return;
  const int choice = m_pHost->PickCopyTarget(m_groups.items, m_nLastCopyTarget);
  if (choice < 0 || choice >= static_cast<int>(m_groups.items.size())) return;
  m_nLastCopyTarget = choice;
  const CShapeLib* found = m_pLibs->FindLibrary(m_groups.items[static_cast<size_t>(choice)]);
  CShapeLib* target = Writable(found ? found : m_pCache);
  if (!target) return;
  std::string name = m_pCurGroup->GetShapeName(m_nPreviewShape);
  if (target->FindShape(name) >= 0) name = "COPY OF " + Trim(name);
  // A shape of the name there would be answered as the copy: the user is told instead.
  if (target->FindShape(name) >= 0) {
    NameExists();
    return;
  }
  // Into the design's own library it is a change of the design: a step of its own, and the mark.
  const bool design = target == m_pCache;
  if (design) m_pDoc->SaveUndo();
  // A refused copy has said why.
  if (!target->CopyShape(*m_pCurGroup, m_nPreviewShape, name)) return;
  if (design) {
    m_pDoc->SetModifiedFlag();
    ++m_nCacheChanges;
  } else {
    ++m_nLibraryChanges;
  }
  FillShapeList();
}

void CEditShapeLibDlg::OnShapeRename() {
  if (!m_pCurGroup || m_nPreviewShape < 0) return;
  CShapeLib* group = Writable(m_pCurGroup);
  if (!group) return;
  std::string name = group->GetShapeName(m_nPreviewShape);
  if (!m_pHost->InputName(name) || name == group->GetShapeName(m_nPreviewShape)) return;
  name = TypedName(name);
  if (name.empty()) return;
  // The whole group counts: a filter may hide the shape that has the name. The shape's own name again, in other
  // letters or blanks, is a rename.
  const int there = group->FindShape(name);
  if (there >= 0 && there != m_nPreviewShape) {
    NameExists();
    return;
  }
  const bool design = group == m_pCache;
  const bool other = name != group->GetShapeName(m_nPreviewShape);
  if (design) m_pDoc->SaveUndo();
  group->GetShape(m_nPreviewShape)->SetName(name);
  if (design) {
    m_pDoc->SetModifiedFlag();
    if (other) ++m_nCacheChanges;
  } else if (other) {
    ++m_nLibraryChanges;
  }
  FillShapeList();
}

void CEditShapeLibDlg::OnShapeDelete() {
  if (!m_pCurGroup || IsCache(m_pCurGroup) || m_pCurGroup->GetShapeCount() == 0 || m_nPreviewShape < 0) return;
  CShapeLib* group = Writable(m_pCurGroup);
  if (!group || Ask("Delete Shape?", MB_OKCANCEL) != IDOK) return;
  group->RemoveShape(m_nPreviewShape);
  ++m_nLibraryChanges;
  if (group->GetCurrentShape() >= group->GetShapeCount()) group->SetCurrentShape(group->GetShapeCount() - 1);
  FillShapeList();
}

void CEditShapeLibDlg::OnCopyToCache() {
  if (!m_pCurGroup || m_nPreviewShape < 0 || IsCache(m_pCurGroup)) return;
  // A step of its own: Edit/Undo gives the design its own copy, and the parts their pads, back.
  m_pDoc->SaveUndo();
  UpdateCacheCopy(m_nPreviewShape, true);
  m_pDoc->SetModifiedFlag();
  ++m_nCacheChanges;
}

bool CEditShapeLibDlg::UpdateCacheCopy(int shape, bool tell) {
  const std::string name = m_pCurGroup->GetShapeName(shape);
  const int n = m_pCurGroup->GetPinCount(shape);
  const int cacheIndex = m_pCache->FindShape(name);
  CComponentArray& comps = m_pDoc->GetComponentArray();
  std::vector<int> users;
  for (int i = 0; i < comps.GetSize() && cacheIndex >= 0; ++i) {
    if (comps.GetShapeIndex(i) == cacheIndex) users.push_back(i);
  }
  const int old = cacheIndex >= 0 && !users.empty() ? m_pCache->GetPinCount(cacheIndex) : n;
  // What the user is told of the parts: the design's copy as it was against the library's.
  tell = tell && !users.empty() && !m_pCache->IsSameShape(cacheIndex, *m_pCurGroup, shape);
  const CShapeLib::PinChanges pins =
      tell ? m_pCache->ComparePins(cacheIndex, *m_pCurGroup, shape) : CShapeLib::PinChanges{};
  // Planes are filled around the old pads and around the new ones.
  std::vector<CRect> areas;
  for (int c : users) areas.push_back(comps.GetRect(c));
  if (m_pCache->ReplaceShape(*m_pCurGroup, name) < 0) return false;
  if (old != n) {
    for (int c : users) comps.GetComponent(c)->ResizePadNets(n);
  }
  for (int c : users) {
    comps.UpdateRect(c);
    areas.push_back(comps.GetRect(c));
  }
  comps.RebuildNetPins();
  m_pDoc->SetModifiedFlag();
  m_pDoc->RefillPlanesOver(areas);
  // Every part of the shape changed with it, wherever it is on the board: the user learns which and how.
  if (tell) {
    std::vector<std::string> refs;
    for (int c : users) refs.push_back(comps.GetReference(c));
    Ask(PartsTookShapeText(refs, m_pCache->GetShapeName(cacheIndex), pins), MB_OK | MB_ICONINFORMATION);
  }
  return true;
}

void CEditShapeLibDlg::DrawShapePreview(DrawContext& dc, int w, int h) {
  if (!m_pCurGroup || m_nPreviewShape < 0 || w <= 20 || h <= 20) return;
  CRect r = m_pCurGroup->GetShapeRect(m_nPreviewShape);
  const int grow = InchToUnits(0.1);
  const double left = static_cast<double>(r.left) - grow;
  const double top = static_cast<double>(r.top) - grow;
  const double bw = static_cast<double>(r.right) - r.left + 2.0 * grow;
  const double bh = static_cast<double>(r.bottom) - r.top + 2.0 * grow;
  const double s = std::max({bw / (w - 20), bh / (h - 20), 0.5});
  const int ox = static_cast<int>(-left / s + 10);
  const int oy = static_cast<int>(-top / s + 10);

  const DcPen oldPen = dc.SelectPen(DcPen{PS_SOLID, 1, kGrid});
  const DcBrush oldBrush = dc.GetBrush();
  const double step = Units100Mil / s;
  if (step >= 1.0) {
    double x = ox;
    while (x - step > 0) x -= step;
    for (; x < w; x += step) {
      dc.MoveTo(static_cast<int>(x), 0);
      dc.LineTo(static_cast<int>(x), h);
    }
    double y = oy;
    while (y - step > 0) y -= step;
    for (; y < h; y += step) {
      dc.MoveTo(0, static_cast<int>(y));
      dc.LineTo(w, static_cast<int>(y));
    }
  }
  // A scale below one unit per pixel would divide by zero: at least 1.
  m_pCurGroup->SetScale(std::max(1, static_cast<int>(s)));
  dc.SelectPen(DcPen{PS_SOLID, 1, RGB(0, 0, 0)});
  const int px = static_cast<int>(ox * s);
  const int py = static_cast<int>(oy * s);
  m_pCurGroup->DrawShapeLayer(dc, m_nPreviewShape, px, py, 21);
  // An outline on any other layer shows in the same pen, or a shape drawn on the bottom
  // silkscreen alone (a DXF import may put it there) would show nothing.
  if (const CShape* shape = m_pCurGroup->GetShape(m_nPreviewShape)) {
    std::vector<int> layers;
    for (int i = 0; i < shape->GetLineCount(); ++i) {
      const int layer = shape->GetLineLayer(i);
      if (layer == 0 || layer == 1 || layer == 2 || layer == 21 || layer == 26) continue;
      if (std::find(layers.begin(), layers.end(), layer) != layers.end()) continue;
      layers.push_back(layer);
      m_pCurGroup->DrawShapeLayer(dc, m_nPreviewShape, px, py, layer);
    }
  }
  dc.SelectBrush(DcBrush::SolidBrush(kRed));
  m_pCurGroup->DrawShapeLayer(dc, m_nPreviewShape, px, py, 2);
  dc.SelectBrush(DcBrush::SolidBrush(RGB(100, 255, 0)));
  m_pCurGroup->DrawShapeLayer(dc, m_nPreviewShape, px, py, 1);
  dc.SelectBrush(DcBrush::SolidBrush(RGB(255, 255, 255)));
  m_pCurGroup->DrawShapeLayer(dc, m_nPreviewShape, px, py, 26);
  dc.SelectBrush(DcBrush::SolidBrush(kRed));
  dc.Ellipse(ox - 4, oy - 4, ox + 5, oy + 5);
  dc.MoveTo(ox - 8, oy);
  dc.LineTo(ox + 8, oy);
  dc.MoveTo(ox, oy - 8);
  dc.LineTo(ox, oy + 8);
  dc.SelectPen(oldPen);
  dc.SelectBrush(oldBrush);
}
