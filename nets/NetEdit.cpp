#include <algorithm>

#include "core/Geometry.h"
#include "nets/Net.h"

// --- Selection ---

bool CNet::SelectPoint(int i, bool on) {
  NetRec& p = m_points.at(i);
  if (p.IsSelected() == on) return false;
  p.SetSelectedBit(on);
  int& counter = p.IsPadPoint() ? m_selPadPoints : m_selTrackPoints;
  counter += on ? 1 : -1;
  return true;
}

int CNet::SelectAll(bool on) {
  if (m_points.empty()) {
    m_selPadPoints = 0;
    m_selTrackPoints = 0;
    return 0;
  }
  if (on) {
    for (int i = 0; i < GetPointCount(); ++i) SelectPoint(i, true);
  } else {
    for (NetRec& p : m_points) p.SetSelectedBit(false);
    m_selPadPoints = 0;
    m_selTrackPoints = 0;
  }
  return GetSelectedCount();
}

// --- Straightening ---

int CNet::OptimizeTrack(int i, bool shiftHeld) {
  if (m_points.empty() || shiftHeld || m_points.at(i).IsPadPoint()) return i;
  const int first = GetTrackStart(i);
  int last = GetTrackEnd(i);
  // Each pass removes repeated points and middle points of straight stretches; a removal can line
  // up points the pass has already left behind, so passes repeat until one removes nothing.
  for (;;) {
    int removed = 0;
    for (int k = first; k < last; ++k) {
      while (k < last && m_points[k + 1].x == m_points[k].x && m_points[k + 1].y == m_points[k].y) {
        DeletePoint(k + 1);
        --last;
        ++removed;
      }
      while (k + 1 < last) {
        const NetRec& a = m_points[k];
        const NetRec& b = m_points[k + 1];
        const NetRec& c = m_points[k + 2];
        if (PointAngle1000(a.x, a.y, b.x, b.y) != PointAngle1000(b.x, b.y, c.x, c.y) || b.GetPen() != c.GetPen()) {
          break;
        }
        DeletePoint(k + 1);
        --last;
        ++removed;
      }
    }
    if (first == last) {
      // A track reduced to a single point is no track.
      DeletePoint(first);
      break;
    }
    if (removed == 0) break;
  }
  SetCursor(m_cursor);
  return last;
}
