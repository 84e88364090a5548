/*
 * Moves values between the shared record controls and an OutputRecordEdit model. Take copies every
 * control into the model, storing checkbox states as 1 or 0 and choices and list selections as
 * indexes. Show works the other way for the two layer lists, the three text checkboxes and the
 * hole choices, and enables them by the caller's flags; it leaves the name and mirrored controls
 * as they are.
 */
#include "ui/RecordControls.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/textctrl.h>

#include "dialogs/OutputRecordEdit.h"
#include "platform/wx/WxConvert.h"
#include "ui/DesignTextFields.h"
#include "platform/wx/WxListBox.h"

void RecordControls::Take(OutputRecordEdit& m) const {
  m.m_strName = DesignTextWhileTyping(name->GetValue());  // read by name at OK
  m.m_bMirrored = mirrored->GetValue() ? 1 : 0;
  m.m_bReference = reference->GetValue() ? 1 : 0;
  m.m_bType = type->GetValue() ? 1 : 0;
  m.m_bShape = shape->GetValue() ? 1 : 0;
  // GetSelection gives wxNOT_FOUND when nothing is chosen, and that value goes into the model
  // unchanged.
  m.m_nNpthMode = npth->GetSelection();
  m.m_nHoleSize = holeSize->GetSelection();
  m.m_nMinHole = minHole->GetSelection();
  m.m_lists.availableSel = available->GetSelection();
  m.m_lists.chosenSel = chosen->GetSelection();
}

void RecordControls::Show(const OutputRecordEdit& m, bool textEnabled, bool npthEnabled,
                          bool holeOptionsEnabled) const {
  // Each item becomes one line of text, and the whole set is handed to ShowListLines together with
  // the model's selection.
  auto fill = [](wxListBox* box, const std::vector<LayerLists::Item>& items, int sel) {
    wxArrayString lines;
    for (const LayerLists::Item& item : items) lines.Add(ToWx(item.text));
    ShowListLines(box, lines, sel);
  };
  fill(available, m.m_lists.available, m.m_lists.availableSel);
  fill(chosen, m.m_lists.chosen, m.m_lists.chosenSel);
  reference->SetValue(m.m_bReference != 0);
  type->SetValue(m.m_bType != 0);
  shape->SetValue(m.m_bShape != 0);
  // The three text checkboxes share one flag, and their values are set from the model even when
  // they end up disabled.
  for (wxCheckBox* box : {reference, type, shape}) box->Enable(textEnabled);
  npth->SetSelection(m.m_nNpthMode);
  npth->Enable(npthEnabled);
  holeSize->SetSelection(m.m_nHoleSize);
  minHole->SetSelection(m.m_nMinHole);
  for (wxChoice* box : {holeSize, minHole}) box->Enable(holeOptionsEnabled);
}
