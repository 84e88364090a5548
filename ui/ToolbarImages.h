#pragma once
// The pictures of toolbar bitmap 213: 29 images of 16 x 15 pixels, drawn in code so they stay
// crisp and need no image files.
#include <wx/bitmap.h>

#include <vector>

// Image index (0 to 28) as the toolbar layouts name it; an invalid bitmap for any other index.
wxBitmap MakeToolbarImage(int index);
std::vector<wxBitmap> MakeToolbarImages();
