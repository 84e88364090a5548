#pragma once
// The pictures of toolbar bitmap 213: 29 images of 16 x 15 pixels, drawn in code so they stay
// crisp and need no image files; on a sharp screen drawn at twice the pixels.
#include <wx/bitmap.h>
#include <wx/bmpbndl.h>

#include <vector>

// Image index (0 to 28) as the toolbar layouts name it, drawn at `scale` times its pixels (a bitmap of that scale
// factor); an invalid bitmap for any other index.
wxBitmap MakeToolbarImage(int index, int scale = 1);
// Each image at the usual size and at twice it.
std::vector<wxBitmapBundle> MakeToolbarImages();
