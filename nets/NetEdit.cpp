#include <algorithm>
#include <limits>
#include <vector>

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

namespace {

// Which quarter PointAngle1000 of the direction from a to b falls in: 0 for 0..89999 (right, and
// up to the right), 1 for 90000..179999, 2 for 180000..269999, 3 for 270000..359999. The quarters
// do not overlap, so two directions in different ones never have the same angle, and the angle
// itself, an arc tangent, is measured only for directions in the same quarter.
int AngleQuarter(const NetRec& a, const NetRec& b) {
  if (a.x == b.x) return a.y > b.y ? 1 : a.y < b.y ? 3 : 0;
  if (a.y == b.y) return a.x < b.x ? 0 : 2;
  if (a.x < b.x) return a.y > b.y ? 0 : 3;
  return a.y > b.y ? 1 : 2;
}

}  // namespace

int CNet::OptimizeTrack(int i, bool shiftHeld) {
  if (m_points.empty() || shiftHeld || m_points.at(i).IsPadPoint()) return i;
  const int first = GetTrackStart(i);
  const int last = GetTrackEnd(i);
  std::vector<char> keep(m_points.size(), 1);
  const int kept = StraightenRun(first, last, keep);
  if (kept != last - first + 1) RemoveUnkept(keep);
  SetCursor(m_cursor);
  // A run reduced to one point is gone; its place is still the answer.
  return kept >= 2 ? first + kept - 1 : first;
}

int CNet::StraightenRun(int first, int last, std::vector<char>& keep) const {
  // The passes work on links between the run's points instead of the list itself, so that a
  // removal costs nothing: a long straight run or many short ones stay linear. Each pass removes
  // repeated points and middle points of straight stretches; a removal can line up points the
  // pass has already left behind, so passes repeat until one removes nothing.
  const int n = last - first + 1;
  std::vector<int> next(static_cast<size_t>(n));
  for (int k = 0; k < n; ++k) next[static_cast<size_t>(k)] = k + 1;
  const auto at = [&](int k) -> const NetRec& { return m_points[static_cast<size_t>(first + k)]; };
  const auto after = [&](int k) { return next[static_cast<size_t>(k)]; };
  // The direction from a point to the one after it, measured once for as long as that stays.
  constexpr int kUnmeasured = std::numeric_limits<int>::min();
  std::vector<int> direction(static_cast<size_t>(n), kUnmeasured);
  const auto directionAfter = [&](int k) {
    int& d = direction[static_cast<size_t>(k)];
    if (d == kUnmeasured) {
      const NetRec& a = at(k);
      const NetRec& b = at(after(k));
      d = PointAngle1000(a.x, a.y, b.x, b.y);
    }
    return d;
  };
  int end = n - 1;  // the run's last point still in it
  int kept = n;
  const auto removeAfter = [&](int k) {
    const int gone = after(k);
    keep[static_cast<size_t>(first + gone)] = 0;
    next[static_cast<size_t>(k)] = after(gone);
    direction[static_cast<size_t>(k)] = kUnmeasured;
    if (gone == end) end = k;
    --kept;
  };
  for (;;) {
    int removed = 0;
    int k = 0;
    while (k != end) {
      while (k != end && at(after(k)).x == at(k).x && at(after(k)).y == at(k).y) {
        removeAfter(k);
        ++removed;
      }
      while (k != end && after(k) != end) {
        const int b = after(k);
        const int c = after(b);
        if (at(b).GetPen() != at(c).GetPen() || AngleQuarter(at(k), at(b)) != AngleQuarter(at(b), at(c)) ||
            directionAfter(k) != directionAfter(b)) {
          break;
        }
        removeAfter(k);
        ++removed;
      }
      if (k != end) k = after(k);
    }
    if (end == 0) {
      // A track reduced to a single point is no track.
      keep[static_cast<size_t>(first)] = 0;
      return 0;
    }
    if (removed == 0) return kept;
  }
}

void CNet::RemoveUnkept(const std::vector<char>& keep) {
  size_t to = 0;
  for (size_t from = 0; from < m_points.size(); ++from) {
    const NetRec& p = m_points[from];
    if (keep[from]) {
      m_points[to++] = p;
      continue;
    }
    // As DeletePoint: a selected point leaves its counter.
    if (p.IsSelected()) --(p.IsPadPoint() ? m_selPadPoints : m_selTrackPoints);
  }
  if (to == m_points.size()) return;
  m_points.resize(to);
  SetBothDirty();
}
