// The file form of a net and the clean-up after loading.
//
// Body: uint8 version (200), int32 edit cursor, flags, minimum width, maximum width, minimum space,
// selected pad points, selected track points; the box as four int32; the name as an archive
// string; int32 current pen; the pen table as an archive count of uint32 widths (uint16 before
// version 200); the points as an archive count of 20-byte NetRec records.
#include <algorithm>
#include <limits>
#include <vector>

#include "core/StringIds.h"
#include "core/StringTable.h"
#include "core/Units.h"
#include "nets/Net.h"
#include "platform/Shell.h"
#include "platform/Text.h"

const ArchiveClass& CNet::GetClass() {
  static const ArchiveClass& cls = ArchiveClassRegistry::Global().Register(
      ArchiveClass{"CNet", 0, [] { return std::unique_ptr<ArchiveObject>(new CNet()); }});
  return cls;
}

void CNet::Serialize(Archive& ar) {
  if (ar.IsStoring()) {
    ar.WriteByte(kFileVersion);
    ar.WriteInt32(m_cursor);
    ar.WriteInt32(m_flags);
    ar.WriteInt32(m_minWidth);
    ar.WriteInt32(m_maxWidth);
    ar.WriteInt32(m_minSpace);
    ar.WriteInt32(m_selPadPoints);
    ar.WriteInt32(m_selTrackPoints);
    ar.WriteInt32(m_box.left);
    ar.WriteInt32(m_box.top);
    ar.WriteInt32(m_box.right);
    ar.WriteInt32(m_box.bottom);
    ar.WriteString(m_name);
    ar.WriteInt32(m_curPen);
    ar.WriteCount(static_cast<uint32_t>(m_pens.size()));
    // Widths are stored as their "%2.3f mm" texts read back; the table in memory stays as it is.
    for (uint32_t w : m_pens) ar.WriteUInt32(RoundedPenWidth(w));
    ar.WriteCount(static_cast<uint32_t>(m_points.size()));
    for (const NetRec& p : m_points) p.Write(ar);
    return;
  }

  // Read into temporaries: a refused body leaves this net as it was.
  const uint8_t version = ar.ReadByte();
  const int32_t cursor = ar.ReadInt32();
  const int32_t flags = ar.ReadInt32();
  const int32_t minWidth = ar.ReadInt32();
  const int32_t maxWidth = ar.ReadInt32();
  const int32_t minSpace = ar.ReadInt32();
  ar.ReadInt32();  // selection counters: recounted from the points below
  ar.ReadInt32();
  CRect box;
  box.left = ar.ReadInt32();
  box.top = ar.ReadInt32();
  box.right = ar.ReadInt32();
  box.bottom = ar.ReadInt32();
  std::string name = ar.ReadString();
  int32_t curPen = ar.ReadInt32();
  const bool widePens = version >= kFileVersion;
  const uint32_t penCount = ar.ReadCount(widePens ? 4 : 2);
  std::vector<uint32_t> pens(penCount);
  for (uint32_t& w : pens) {
    w = widePens ? ar.ReadUInt32() : ar.ReadUInt16();
    if (w > static_cast<uint32_t>(std::numeric_limits<int32_t>::max())) {
      ar.Fail(StrFormat("net %s: pen width %u is no length", name.c_str(), w));
    }
  }
  const uint32_t pointCount = ar.ReadCount(NetRec::kStoredSize);
  std::vector<NetRec> points(pointCount);
  for (NetRec& p : points) p.Read(ar);

  m_loadRepairs.clear();
  m_name = std::move(name);
  RepairLoaded(pens, curPen, points);

  m_cursor = cursor;
  m_flags = flags;
  m_minWidth = minWidth;
  m_maxWidth = maxWidth;
  m_minSpace = minSpace;
  m_box = box;
  m_curPen = curPen;
  m_pens = std::move(pens);
  m_points = std::move(points);
  // The counters must match the bits, whatever the file said.
  m_selPadPoints = 0;
  m_selTrackPoints = 0;
  for (const NetRec& p : m_points) {
    if (p.IsSelected()) ++(p.IsPadPoint() ? m_selPadPoints : m_selTrackPoints);
  }

  CleanUpTracks();
  SetCursor(m_cursor);
  SetBothDirty();
  // Widths are rounded by the net list once they are in units (older designs store old units).
}

void CNet::RepairLoaded(std::vector<uint32_t>& pens, int32_t& curPen, std::vector<NetRec>& points) {
  const std::string prefix = "Net " + m_name + ": ";
  if (pens.size() < 2) {
    m_loadRepairs.push_back(prefix + StrFormat("the pen table held %zu pens; it was completed.", pens.size()));
    if (pens.empty()) pens.push_back(0);
    pens.push_back(static_cast<uint32_t>(kCompletionPenWidth));
  }
  const int lastPen = static_cast<int>(pens.size()) - 1;
  if (curPen < 0 || curPen > lastPen) {
    const int repaired = std::clamp(curPen, 1, lastPen);
    m_loadRepairs.push_back(prefix + StrFormat("the current pen %d became pen %d.", curPen, repaired));
    curPen = repaired;
  }
  int badPens = 0;
  int badLayers = 0;
  for (NetRec& p : points) {
    if (p.IsPadPoint()) continue;
    if (p.GetPen() > lastPen) {
      p.SetPenField(lastPen);
      ++badPens;
    }
    if (p.GetLayer() > kMaxLayer) {
      p.SetLayerField(kMaxLayer);
      ++badLayers;
    }
  }
  if (badPens > 0) {
    m_loadRepairs.push_back(
        prefix + StrFormat("%d track points used pens past the pen table; they now use pen %d.", badPens, lastPen));
  }
  if (badLayers > 0) {
    m_loadRepairs.push_back(
        prefix + StrFormat("%d track points lay on layers above %d; they were moved to layer %d.", badLayers, kMaxLayer,
                           kMaxLayer));
  }
}

void CNet::ShowLoadRepairs(const std::vector<std::string>& repairs) {
  if (repairs.empty()) return;
  // A badly damaged file could list a line for every net; the first ones tell enough.
  constexpr size_t kMaxLines = 20;
  std::string text = "The nets of this design were damaged and have been repaired:";
  for (size_t k = 0; k < repairs.size() && k < kMaxLines; ++k) text += "\n" + repairs[k];
  if (repairs.size() > kMaxLines) text += StrFormat("\n... and %zu more.", repairs.size() - kMaxLines);
  Shell::Get().MessageBox(text, LoadResString(kIdsAppTitle), MB_OK | MB_ICONWARNING);
}

uint32_t CNet::RoundedPenWidth(uint32_t w) {
  return static_cast<uint32_t>(ParseLength(1, FormatLength(1, static_cast<int>(w))));
}

void CNet::RoundPenWidthsToText(std::unordered_map<uint32_t, uint32_t>& rounded) {
  for (uint32_t& w : m_pens) {
    const auto [it, added] = rounded.try_emplace(w, 0);
    if (added) it->second = RoundedPenWidth(w);
    w = it->second;
  }
}

void CNet::CleanUpTracks() {
  // One walk over the runs marks what goes and one compaction removes it: a damaged file of many
  // short runs costs no more than a sound one. The runs do not touch each other, so each is
  // straightened on its own, as OptimizeTrack does.
  const int n = GetPointCount();
  std::vector<char> keep(static_cast<size_t>(n), 1);
  int i = 0;
  // Segment ends without a start.
  while (i < n && m_points[static_cast<size_t>(i)].GetPen() >= 1) keep[static_cast<size_t>(i++)] = 0;
  bool walked = i > 0;
  while (i < n) {
    // A run from point i: a pad point with any segment ends after it is left as it is.
    int last = i;
    while (last + 1 < n && m_points[static_cast<size_t>(last + 1)].GetPen() >= 1) ++last;
    if (m_points[static_cast<size_t>(i)].IsTrackPoint()) {
      walked = true;
      if (last == i) {
        keep[static_cast<size_t>(i)] = 0;  // a track of one point
      } else {
        StraightenRun(i, last, keep);
      }
    }
    i = last + 1;
  }
  RemoveUnkept(keep);
  if (walked) SetCursor(m_cursor);
}
