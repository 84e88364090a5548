#pragma once
// "New PCB Design": the design's name and folder, its board size or a template to start from, and
// an external netlist to link. OK fills the new document and writes the design file at once.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/PathName.h"

class CKyraxDoc;

// What OK asks of the window: questions and messages, and the netlist reader.
struct NewDesignUi {
  std::function<bool(const std::string&)> askYesNo;     // "File Exist. Overwrite?"
  std::function<bool(const std::string&)> askOkCancel;  // "Template not found!"
  std::function<void(const std::string&)> report;
  // Reads the netlist into the document; false when the load failed.
  std::function<bool(CKyraxDoc&, const std::string&)> loadNetlist;
};

class CNewProjectDlg {
 public:
  static constexpr const char* kDirectory = "Directory:";
  static constexpr const char* kDefaultName = "NEW_PCB";
  // What becomes of the characters a new name cannot hold, told where a name changes.
  static const char* const kUnusableCharacters;

  explicit CNewProjectDlg(CKyraxDoc& doc) : m_pDoc(&doc) {}

  // The settings' design folder, default template file and netlist folder, as native paths.
  void OnInitDialog(const std::string& designFolder, const std::string& defaultTemplate,
                    const std::string& netlistFolder);
  void OnLinkNetlist() {}
  bool NetlistEnabled() const { return m_linkNetlist != 0; }
  bool SizesEnabled() const { return m_sizeFromTemplate == 0; }
  // The name typed, a path or a file name, split into the folder label and the design name; the netlist name
  // follows the design name until it is given one of its own. OK splits it too.
  void OnKillFocusName();
  void OnKillFocusSizeX();
  void OnKillFocusSizeY();
  // The units list's choice (m_units already holds the new one).
  void OnSelUnits();
  // A file chosen with the three "Browse..." buttons.
  void OnBrowseDesign(const std::string& path);
  void OnBrowseTemplate(const std::string& path);
  void OnBrowseNetlist(const std::string& path);
  // True: the design file is written and the dialog ends with OK; false: it stays open.
  bool OnOK(const NewDesignUi& ui);

  // The path OK writes (from the current fields).
  PathName DesignPath() const;
  std::string TemplatePath() const;
  // The netlist OK loads: the name as typed, in the netlist folder unless it is a full path, with
  // ".NET" added only to a name without an extension; found whatever its letter case.
  std::string NetlistPath() const;
  static std::string FolderOf(const std::string& label);
  static std::string Label(const std::string& folder);

  CKyraxDoc* m_pDoc;  // not owned
  std::string m_defaultDesignDir;
  int m_linkNetlist = 0;
  std::string m_sizeX, m_sizeY;
  int m_units = 1;  // 0 inch, 1 mm, 2 mil
  std::string m_templateDir;
  std::string m_netlistDir;
  std::string m_netlistName;  // a file name (UTF-8)
  // The design's name as typed: a file or folder name, and the design's title, which the design holds as its own
  // text, so a letter it cannot hold is refused at OK.
  PathName m_name;
  std::string m_designDir;  // the folder's label (kDirectory and the folder)
  std::vector<std::string> m_templates;  // the list box, sorted
  int m_templateSel = -1;
  std::string m_template;
  int m_sizeFromTemplate = 1;

 private:
  void ReformatSize(std::string& text, int fromUnit);
  bool InDefaultFolder() const;
  // Gives the design a folder of its name in the default folder; true when the name had to change for it, nullopt
  // (the name left alone) when that folder would be named by blanks only.
  std::optional<bool> NameOwnFolder();

  PathName m_shownName;  // the design name as last split
  // The name as typed where the name or folder to be made from it had to change (characters no file name of ours
  // holds became blanks): OK says the name it will use before it writes anything. Empty: used as typed.
  PathName m_renamedFrom;
  // Why OK cannot write the name as it stands (a folder or name of blanks only); empty when it can. The name is then
  // left as typed and the folder as it was, for the user to correct.
  std::string m_refusal;
};
