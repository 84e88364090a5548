#include "ui/ToolbarImages.h"

#include <wx/dcmemory.h>
#include <wx/image.h>

#include "view/MenuTable.h"

namespace {

const wxColour kMask(255, 0, 255);
const wxColour kInk(40, 40, 40);
const wxColour kCopper(196, 98, 16);
const wxColour kTrack(200, 40, 40);
const wxColour kBlue(40, 90, 200);
const wxColour kGreen(30, 140, 60);
const wxColour kYellow(235, 190, 40);
const wxColour kPaper(250, 250, 250);
const wxColour kGrey(130, 130, 130);

void Pen(wxDC& dc, const wxColour& c, int width = 1) { dc.SetPen(wxPen(c, width)); }
void Fill(wxDC& dc, const wxColour& c) { dc.SetBrush(wxBrush(c)); }
void NoFill(wxDC& dc) { dc.SetBrush(*wxTRANSPARENT_BRUSH); }

void Arrow(wxDC& dc, int x, int y) {  // a mouse pointer with its tip at x, y
  const wxPoint pts[] = {{x, y}, {x, y + 11}, {x + 3, y + 8}, {x + 5, y + 12}, {x + 7, y + 11}, {x + 5, y + 7}, {x + 9, y + 7}};
  Pen(dc, kInk);
  Fill(dc, *wxWHITE);
  dc.DrawPolygon(7, pts);
}

void Pencil(wxDC& dc) {
  Pen(dc, kInk);
  Fill(dc, kYellow);
  const wxPoint body[] = {{3, 10}, {11, 2}, {14, 5}, {6, 13}};
  dc.DrawPolygon(4, body);
  Fill(dc, kInk);
  const wxPoint tip[] = {{3, 10}, {6, 13}, {1, 14}};
  dc.DrawPolygon(3, tip);
}

void Via(wxDC& dc, int cx, int cy, int r) {
  Pen(dc, kInk);
  Fill(dc, kCopper);
  dc.DrawCircle(cx, cy, r);
  Fill(dc, *wxWHITE);
  dc.DrawCircle(cx, cy, r / 2);
}

void Chip(wxDC& dc, int x, int y, int w, int h) {
  Pen(dc, kGrey);
  for (int px = x + 2; px < x + w - 1; px += 3) {
    dc.DrawLine(px, y - 2, px, y);
    dc.DrawLine(px, y + h, px, y + h + 2);
  }
  Pen(dc, kInk);
  Fill(dc, wxColour(60, 60, 70));
  dc.DrawRectangle(x, y, w, h);
}

void Magnifier(wxDC& dc) {
  Pen(dc, kInk, 2);
  dc.DrawLine(10, 10, 14, 14);
  Pen(dc, kInk);
  Fill(dc, wxColour(210, 230, 250));
  dc.DrawCircle(6, 6, 5);
}

void Plane(wxDC& dc, const wxColour& edge) {
  Pen(dc, edge);
  Fill(dc, wxColour(120, 190, 120));
}

void Draw(wxDC& dc, int index) {
  switch (index) {
    case 0: {  // Open: a folder
      Pen(dc, kInk);
      Fill(dc, kYellow);
      const wxPoint pts[] = {{1, 3}, {6, 3}, {7, 5}, {13, 5}, {13, 13}, {1, 13}};
      dc.DrawPolygon(6, pts);
      Fill(dc, wxColour(250, 220, 110));
      const wxPoint lid[] = {{3, 7}, {15, 7}, {13, 13}, {1, 13}};
      dc.DrawPolygon(4, lid);
      break;
    }
    case 1:  // Save: a disk
      Pen(dc, kInk);
      Fill(dc, kBlue);
      dc.DrawRectangle(1, 1, 14, 13);
      Fill(dc, kPaper);
      dc.DrawRectangle(4, 1, 8, 5);
      Fill(dc, wxColour(200, 200, 200));
      dc.DrawRectangle(4, 9, 8, 5);
      break;
    case 2:  // Undo: an arrow turning left
    case 3: {  // Redo: turning right
      Pen(dc, kBlue, 2);
      NoFill(dc);
      const bool left = index == 2;
      dc.DrawArc(left ? 13 : 3, 12, left ? 4 : 12, 5, 8, 11);
      Pen(dc, kBlue);
      Fill(dc, kBlue);
      const wxPoint head[] = {{left ? 1 : 15, 5}, {left ? 6 : 10, 1}, {left ? 6 : 10, 9}};
      dc.DrawPolygon(3, head);
      break;
    }
    case 4:  // Zoom PCB: a board under a magnifier
      Pen(dc, kGreen);
      Fill(dc, wxColour(170, 220, 170));
      dc.DrawRectangle(0, 0, 12, 10);
      Magnifier(dc);
      break;
    case 5:  // Zoom Window: a dashed frame and a magnifier
      dc.SetPen(wxPen(kInk, 1, wxPENSTYLE_DOT));
      NoFill(dc);
      dc.DrawRectangle(0, 0, 16, 15);
      Magnifier(dc);
      break;
    case 6:  // Select / edit polyline: the pointer
      Arrow(dc, 3, 1);
      break;
    case 7:  // Edit, Draw: a pencil
      Pencil(dc);
      break;
    case 8:  // Via, pad
      Via(dc, 8, 7, 6);
      break;
    case 9:  // Texts: a letter A
      Pen(dc, kInk, 2);
      dc.DrawLine(2, 14, 8, 1);
      dc.DrawLine(8, 1, 14, 14);
      dc.DrawLine(5, 9, 11, 9);
      break;
    case 10:  // Move/Rotate components: a chip with a turning arrow
      Chip(dc, 2, 5, 9, 6);
      Pen(dc, kTrack, 2);
      NoFill(dc);
      dc.DrawArc(15, 5, 9, 1, 13, 1);
      break;
    case 11:  // Select points: three dots
      Pen(dc, kInk);
      Fill(dc, kTrack);
      dc.DrawRectangle(1, 10, 4, 4);
      dc.DrawRectangle(6, 2, 4, 4);
      dc.DrawRectangle(11, 9, 4, 4);
      break;
    case 12:  // Select lines
      Pen(dc, kBlue, 2);
      dc.DrawLine(1, 13, 6, 4);
      dc.DrawLine(6, 4, 14, 4);
      break;
    case 13:  // Select nets: a track between two pads
      Pen(dc, kTrack, 2);
      dc.DrawLine(3, 11, 7, 7);
      dc.DrawLine(7, 7, 12, 7);
      Via(dc, 3, 11, 3);
      Via(dc, 12, 5, 3);
      break;
    case 14:  // Select blocks: a dashed box around objects
      dc.SetPen(wxPen(kInk, 1, wxPENSTYLE_DOT));
      NoFill(dc);
      dc.DrawRectangle(0, 0, 16, 15);
      Pen(dc, kTrack);
      Fill(dc, kTrack);
      dc.DrawRectangle(3, 3, 4, 4);
      dc.DrawRectangle(9, 8, 4, 4);
      break;
    case 15:  // Select components
      Chip(dc, 3, 4, 10, 7);
      break;
    case 16:  // Select pads: square pads
      Pen(dc, kInk);
      Fill(dc, kCopper);
      dc.DrawRectangle(1, 4, 6, 7);
      dc.DrawRectangle(9, 4, 6, 7);
      break;
    case 17:  // Non-electrical objects: a grey outline
      Pen(dc, kGrey, 2);
      NoFill(dc);
      dc.DrawRectangle(2, 2, 12, 11);
      dc.DrawLine(2, 2, 14, 13);
      break;
    case 18:  // Electrical objects: a lightning bolt
    {
      Pen(dc, kInk);
      Fill(dc, kYellow);
      const wxPoint bolt[] = {{9, 0}, {3, 8}, {7, 8}, {5, 14}, {13, 5}, {9, 5}, {11, 0}};
      dc.DrawPolygon(7, bolt);
      break;
    }
    case 19:  // Add net: a plus next to a track
      Pen(dc, kTrack, 2);
      dc.DrawLine(1, 12, 8, 12);
      Pen(dc, kGreen, 3);
      dc.DrawLine(11, 2, 11, 11);
      dc.DrawLine(7, 6, 15, 6);
      break;
    case 20:  // Move seedpoint: a crosshair
      Pen(dc, kInk);
      dc.DrawLine(8, 0, 8, 15);
      dc.DrawLine(0, 7, 16, 7);
      Pen(dc, kTrack);
      Fill(dc, kTrack);
      dc.DrawCircle(8, 7, 3);
      break;
    case 21:  // Properties: a sheet with lines
      Pen(dc, kInk);
      Fill(dc, kPaper);
      dc.DrawRectangle(2, 0, 12, 15);
      Pen(dc, kBlue);
      for (int y = 3; y < 13; y += 3) dc.DrawLine(4, y, 12, y);
      break;
    case 22:  // Delete plane: a red cross
      Pen(dc, kTrack, 3);
      dc.DrawLine(3, 2, 13, 12);
      dc.DrawLine(13, 2, 3, 12);
      break;
    case 23:  // Plane over the full board
      Plane(dc, kGreen);
      dc.DrawRectangle(0, 0, 16, 15);
      Pen(dc, kInk);
      NoFill(dc);
      dc.DrawRectangle(2, 2, 12, 11);
      break;
    case 24:  // Plane by rectangle
      Plane(dc, kInk);
      dc.DrawRectangle(2, 3, 12, 9);
      break;
    case 25: {  // Plane by polyline
      Plane(dc, kInk);
      const wxPoint pts[] = {{1, 13}, {3, 2}, {9, 5}, {14, 1}, {14, 13}};
      dc.DrawPolygon(5, pts);
      break;
    }
    case 26:  // Plane by circle
      Plane(dc, kInk);
      dc.DrawCircle(8, 7, 6);
      break;
    case 27:  // Snap to guidelines: dotted guides and a pointer
      dc.SetPen(wxPen(kBlue, 1, wxPENSTYLE_DOT));
      dc.DrawLine(0, 4, 16, 4);
      dc.DrawLine(5, 0, 5, 15);
      Arrow(dc, 5, 4);
      break;
    case 28:  // Select planes: a plane with a pointer
      Plane(dc, kInk);
      dc.DrawRectangle(0, 0, 11, 10);
      Arrow(dc, 6, 3);
      break;
    default:
      break;
  }
}

}  // namespace

wxBitmap MakeToolbarImage(int index, int scale) {
  if (index < 0 || index >= kToolbarImageCount || scale < 1) return wxBitmap();
  wxBitmap bitmap(kToolbarImageWidth * scale, kToolbarImageHeight * scale, 24);
  {
    wxMemoryDC dc(bitmap);
    dc.SetBackground(wxBrush(kMask));
    dc.Clear();
    dc.SetUserScale(scale, scale);
    Draw(dc, index);
  }
  // The mask colour becomes transparent, and its pixels a neutral white: a picture the toolkit still scales blends
  // its edges with them, never with the mask colour.
  wxImage image = bitmap.ConvertToImage();
  image.SetMaskColour(kMask.Red(), kMask.Green(), kMask.Blue());
  image.InitAlpha();
  unsigned char* rgb = image.GetData();
  const unsigned char* alpha = image.GetAlpha();
  for (int i = 0, n = image.GetWidth() * image.GetHeight(); i < n; ++i)
    if (alpha[i] == wxIMAGE_ALPHA_TRANSPARENT) rgb[3 * i] = rgb[3 * i + 1] = rgb[3 * i + 2] = 255;
  return wxBitmap(image, -1, scale);
}

std::vector<wxBitmapBundle> MakeToolbarImages() {
  std::vector<wxBitmapBundle> images;
  // Drawn for the usual screen and for a sharp one at twice the pixels, so that neither is scaled.
  for (int i = 0; i < kToolbarImageCount; ++i)
    images.push_back(wxBitmapBundle::FromBitmaps(MakeToolbarImage(i, 1), MakeToolbarImage(i, 2)));
  return images;
}
