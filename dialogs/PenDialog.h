#pragma once
// "Pens": the pen table of the work layer (net 0's standard track widths within the current net's
// limits on copper, the graphic lines' widths elsewhere) with each width's use count. Picking a
// line applies it at once to what the user is doing; the opener takes an undo snapshot first and
// undoes it on Cancel (while the tool holds an edit, it puts the pens back in place instead).
#include <functional>
#include <string>
#include <vector>

class CKyraxDoc;
class CNet;

class CPenDlg {
 public:
  struct Line {
    std::string text;  // "n,  width,  uses"
    int pen = 0;       // the index in the table shown (net 0's or the graphic lines')
    int width = 0;
    int uses = 0;
  };
  static constexpr int kMinWidth = 5000;     // 0.05 mm
  static constexpr int kMaxWidth = 1000000;  // 10 mm
  static constexpr int kMaxTable = 15;       // pen 0 included

  // redraw: the board view repaints (command 33078).
  CPenDlg(CKyraxDoc& doc, bool defaultMode, std::function<void()> redraw = {});

  void OnInitDialog();
  const std::string& Title() const { return m_title; }
  const std::vector<Line>& Lines() const { return m_lines; }
  int Selected() const { return m_sel; }
  bool CanNew() const { return m_canNew; }
  bool CanDelete() const { return m_canDelete; }
  bool IsCopper() const { return m_copper; }
  int CurWidth() const { return m_curWidth; }

  void OnSelChange(int line);
  // True: the dialog ends with OK.
  bool OnDblClk(int line);
  void OnOK();
  // typed: the text of "Edit Pen width"; a width out of range (or no number) is refused with a
  // message and nothing changes.
  void OnNew(const std::string& typed);
  // The text "Edit Pen width" starts with for Change.
  std::string ChangeText() const;
  // ask: the question for a width in use; true goes on.
  void OnChange(const std::string& typed, const std::function<bool(const std::string&)>& ask);
  void OnDelete();
  // Whether "Edit Pen width" may close on this text; when not, the user has been told why.
  bool TakesWidth(const std::string& typed) const { return ReadWidth(typed) != 0; }

 private:
  void Fill();
  void SelectPen(int pen);
  void ApplyDefaultWidth(int width);
  int ReadWidth(const std::string& typed) const;
  int Clamp(int width) const;

  CKyraxDoc& m_doc;
  bool m_defaultMode;
  std::function<void()> m_redraw;
  CNet* m_pNet0 = nullptr;
  CNet* m_pNet = nullptr;  // the current net on copper
  bool m_copper = false;
  int m_curWidth = 0;
  std::string m_title;
  std::vector<Line> m_lines;
  int m_sel = -1;
  bool m_canNew = false;
  bool m_canDelete = false;
};
