#pragma once
// Points between two objects of the board's drawing, where nothing of the object just drawn is held: a drawing of
// seconds (a printed page) lets the program run there. Only a drawing onto a context that has a pause set pauses;
// the screen's drawing meanwhile, on a context of its own, goes straight on.
#include <functional>

class DrawContext;

// Said by the drawing between two of its objects on `dc`.
void BetweenObjects(DrawContext& dc);

// A pause for the drawing onto `dc` while the scope lasts.
class DrawPause {
 public:
  DrawPause(DrawContext& dc, std::function<void()> pause);
  ~DrawPause();
  DrawPause(const DrawPause&) = delete;
  DrawPause& operator=(const DrawPause&) = delete;

 private:
  friend void BetweenObjects(DrawContext& dc);
  DrawContext& dc_;
  std::function<void()> pause_;
  DrawPause* outer_;
};
