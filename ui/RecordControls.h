#pragma once
// The controls the output item window and the display set editor share, and how their values go
// to and from the record editor's model.
class OutputRecordEdit;
class wxCheckBox;
class wxChoice;
class wxListBox;
class wxTextCtrl;

struct RecordControls {
  wxTextCtrl* name = nullptr;
  wxCheckBox* mirrored = nullptr;
  wxCheckBox* reference = nullptr;
  wxCheckBox* type = nullptr;
  wxCheckBox* shape = nullptr;
  wxChoice* npth = nullptr;
  wxChoice* holeSize = nullptr;
  wxChoice* minHole = nullptr;
  wxListBox* available = nullptr;
  wxListBox* chosen = nullptr;

  // Controls into the model.
  void Take(OutputRecordEdit& model) const;
  // The two layer lists, the text boxes and the hole choices from the model; the text boxes and
  // hole choices enabled as the model allows.
  void Show(const OutputRecordEdit& model, bool textEnabled, bool npthEnabled, bool holeOptionsEnabled) const;
};
