/*
 * Registers the plane view modes and the component text kinds on a command target, each as an
 * action paired with an update handler that greys and checks it. Every setting change runs as one
 * undo step of the document and is followed by a full redraw. The zoom pick list's table gives
 * both the lines shown and the command a chosen line sends.
 */
#include "view/DisplayCommands.h"

#include <array>

#include "core/CommandIds.h"
#include "document/KyraxDoc.h"
#include "model/ComponentArray.h"
#include "io/OutputArray.h"
#include "io/OutputRec.h"
#include "view/CommandRouter.h"
#include "view/KyraxView.h"

namespace display_commands {
namespace {
struct ZoomLine {
  const char* text;
  unsigned id;
};
constexpr std::array<ZoomLine, 5> kZoomLines = {{{"Zoom PCB", ID_VIEW_ZOOM_PCB},
                                                 {"Zoom PCB", ID_VIEW_ZOOM_ALL},
                                                 {"Zoom Window", ID_VIEW_ZOOM_WINDOW},
                                                 {"Zoom In", ID_VIEW_ZOOM_IN},
                                                 {"Zoom out", ID_VIEW_ZOOM_OUT}}};
}  // namespace

std::vector<std::string> ZoomListLines() {
  std::vector<std::string> lines;
  for (const ZoomLine& l : kZoomLines) lines.emplace_back(l.text);
  return lines;
}

unsigned ZoomListCommand(int line) {
  return line >= 0 && line < static_cast<int>(kZoomLines.size()) ? kZoomLines[static_cast<size_t>(line)].id : 0;
}

void Register(CommandTarget& t, CKyraxView& view) {
  CKyraxDoc& doc = view.GetDocument();
  const struct {
    unsigned id;
    int mode;
  } planeModes[] = {{ID_VIEW_PLANES_WYSIWYG, 1}, {ID_VIEW_PLANES_HATCH, 2}, {ID_VIEW_PLANES_HIDE, 3}};
  for (const auto& m : planeModes) {
    // The handlers keep the document and view by reference, so both must outlive the target; the
    // mode is copied out of the loop's table.
    t.On(m.id, [&doc, &view, mode = m.mode] {
      doc.RunAsUndoStep([&doc, mode] { doc.SetPlaneViewMode(mode); });
      view.Redraw(true);
    });
    // Greyed while the design has no planes; the check follows the mode in use, so only the
    // matching entry of the three is checked.
    t.OnUpdate(m.id, [&doc, mode = m.mode](CommandState& s) {
      s.Enable(!doc.m_pPlanes.empty());
      s.SetCheck(doc.GetPlaneViewMode() == mode);
    });
  }
  const struct {
    unsigned id;
    int kind;
  } textKinds[] = {{ID_VIEW_COMP_TEXT_HIDE, 0},
                   {ID_VIEW_COMP_TEXT_REFERENCE, 1},
                   {ID_VIEW_COMP_TEXT_TYPE, 2},
                   {ID_VIEW_COMP_TEXT_SHAPE, 3}};
  for (const auto& k : textKinds) {
    // The kind itself goes into the record: the document's setter adds one (its callers pass
    // 0 for references), which would make Hide show references and Shape an unknown kind.
    t.On(k.id, [&doc, &view, kind = k.kind] {
      doc.RunAsUndoStep([&doc, kind] {
        if (COutputRec* rec = doc.m_pDisplaySets->GetCurRecord()) rec->SetCompTextType(kind);
      });
      // Only the kinds that show text rebuild the pens at the current zoom; Hide skips it.
      if (kind > 0) doc.CreatePens(0, doc.GetZoom());
      view.Redraw(true);
    });
    t.OnUpdate(k.id, [&doc, kind = k.kind](CommandState& s) {
      // Greyed while the design has no components.
      s.Enable(doc.m_pComponents->GetSize() > 0);
      s.SetCheck(doc.GetCompTextType() == kind);
    });
  }
}
}  // namespace display_commands
