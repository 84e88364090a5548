/*
 * Live pauses form a stack linked through outer_, and each destructor restores the one before it,
 * so pauses must end in the reverse order of their making.
 */
#include "platform/DrawPause.h"

#include <utility>

namespace {

DrawPause* g_innermost = nullptr;

}  // namespace

DrawPause::DrawPause(DrawContext& dc, std::function<void()> pause)
    : dc_(dc), pause_(std::move(pause)), outer_(g_innermost) {
  g_innermost = this;
}

DrawPause::~DrawPause() { g_innermost = outer_; }

void BetweenObjects(DrawContext& dc) {
  for (DrawPause* p = g_innermost; p; p = p->outer_) {
    if (&p->dc_ != &dc) continue;
    // Only the innermost pause for this context runs, even when it holds no function.
    if (p->pause_) p->pause_();
    return;
  }
}
