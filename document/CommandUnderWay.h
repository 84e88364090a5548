// The command under way and the undo list it writes to: the document's private part (only the document's own sources
// include this). Every step a command takes, joins, settles or gives up goes through here, and nothing else holds the
// list, its pushes, the join, the snapshot a save took mid-command, the part or plane being added, or the mark the
// design had at rest.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "document/Undo.h"

class CKyraxDoc;
class CommandUnderWay;
class HeldEditJoin;

// What a join (CKyraxDoc::JoinHeldEdit) shares with the object it joins, which it may outlive.
struct HeldEditJoinState {
  CommandUnderWay* owner = nullptr;
};

class CommandUnderWay {
 public:
  explicit CommandUnderWay(CKyraxDoc& doc) : m_doc(doc) { m_join->owner = this; }
  ~CommandUnderWay();
  CommandUnderWay(const CommandUnderWay&) = delete;
  CommandUnderWay& operator=(const CommandUnderWay&) = delete;

  // ---- The list as it stands
  int Count() const { return static_cast<int>(m_list.size()); }
  int Index() const { return m_index; }
  bool CanUndo() const { return m_newEditSinceUndo ? m_index >= 0 : m_index > 0; }
  bool CanRedo() const { return m_index < Count() - 1; }
  const CUndo& Step(int i) const { return *m_list.at(static_cast<size_t>(i)); }
  uint64_t StepsTaken() const { return m_pushCount; }

  // ---- Snapshots
  // The copies a new snapshot shares what it can with; null when there are none.
  const CUndo::Shared* CopiesToReuse() const;
  // Idle work: with no snapshot yet, copies the nets and the components for the first snapshot to share.
  void Prepare();
  bool Prepared() const { return !m_seed.nets.empty(); }
  const CUndo::Shared& Seed() const { return m_seed; }

  // ---- The step of an edit a tool arms before its first change (objects selected, a tool's press)
  bool Armed() const { return m_armed; }
  void Arm(bool on) { m_armed = on; }
  // When armed, before is the step: pushed, or joined to the held edit's step.
  void Push(std::unique_ptr<CUndo> before);

  // ---- The command under way
  // The steps the command under way (or the edit a tool holds) has taken.
  size_t Pushes() const { return m_pushes.size(); }
  bool HeldEditWasJoined() const { return m_heldEditJoined; }
  // The design as before the first of those steps (newestOnly: the newest of them), which giving them up puts back;
  // null with none under way.
  const CUndo* DesignBeforeSteps(bool newestOnly) const;
  // What DesignForBackup.h gives the view, reached through the document's own command.
  static std::vector<uint8_t> StoreForBackup(CKyraxDoc& doc);
  static std::vector<uint8_t> StoreAsEscapeLeaves(CKyraxDoc& doc);
  static uint64_t ChangeCount(const CKyraxDoc& doc);
  // The newest of those steps taken back; the list as it was before it.
  void TakeBackPush();
  // A command has ended at rest: its steps that changed nothing go. True when one stays.
  bool Settle() { return EndHeldEdit(HeldEnd::kKeep); }
  // The held edit given up (newestOnly: its newest step alone): the design as before it, and no step of it. What
  // commands joined to it changed stays, as one step; false, with nothing done, where they changed what it holds too.
  bool GiveUp(bool newestOnly) { return EndHeldEdit(newestOnly ? HeldEnd::kGiveUpNewest : HeldEnd::kGiveUp); }
  // A command given through the router while an edit is held: it lasts until the join is destroyed.
  [[nodiscard]] HeldEditJoin Join();
  // One step for a command that learns afterwards whether it changed the design; joins a held edit.
  void RunAsStep(const std::function<void()>& command);
  // The command under way acts on what the held edit holds: what it changes is the edit's own.
  void ActOnHeldEdit();
  // A save wrote the design while steps are under way: the command ends against the file.
  void NoteSaved();
  void Undo();
  void Redo();
  void Clear();

  // ---- What the command adds, taken back with it
  // The polyline plane just added by the newest step, its square still to be shaped: held until another step or
  // leaving the plane tools, which gives it up.
  void PlaneAdded(uint64_t identity);
  bool PlaneBeingAddedHeld() const { return m_planeBeingAdded != 0 && !m_pushes.empty(); }
  void KeepPlaneBeingAdded();
  void TakeBackPlaneBeingAdded();
  bool NewPartFollows() const { return m_newPartFollows; }
  void SetNewPartFollows(bool follows);
  // The new part taken out by its tool, as commands joined where it changed the parts: the design's library goes back
  // to what it was before the part came, unless something changed the library since. True when it went back.
  bool TakeBackNewPartLibrary();

 private:
  friend class HeldEditJoin;
  // What each step pushed since the last Settle put aside, to take it back.
  struct UndoPush {
    std::unique_ptr<CUndo> evicted;            // the oldest step, pushed out of a full list
    std::vector<std::unique_ptr<CUndo>> redo;  // the redo steps the new edit made unreachable
    int index = -1;
    bool newEdit = false;
    uint64_t planeBeingAdded = 0;
  };
  // The design at some moment, with its mark, its marks and the steps taken until then.
  struct Found {
    std::unique_ptr<CUndo> design;
    bool modified = false;
    uint64_t marks = 0;
    uint64_t steps = 0;
  };
  // A command given through the router during a held edit, or run as a step: what it found as it began. A command
  // begun inside another is part of that one, which decides for both.
  struct Command {
    Found found;
    // Begun while the tool held an edit, with this many steps: what the command changes joins the edit's step.
    size_t heldSteps = 0;
    bool actsOnHeldEdit = false;
    // The command ended the held edit itself: the design as the edit ended. What it changes after is its own step,
    // or, where steps of the edit stayed (a run's corners clicked), joins the newest of them.
    std::optional<Found> editEnded;
    bool editKept = false;
  };
  enum class HeldEnd { kKeep, kGiveUp, kGiveUpNewest };
  Found FindNow() const;
  std::unique_ptr<CUndo> TakeBackNewestPush();
  // Every way the held edit ends: kept (its steps that changed nothing go) or given up.
  bool EndHeldEdit(HeldEnd how);
  void EndPushes();
  void BeginCommand();
  // Every way a command ends: the one place that decides whether what it changed is the held edit's own, joins the
  // edit's step, is a step of its own, or nothing.
  void EndCommand();
  // The command changed these parts of the design during the held edit: the one place that decides what the held
  // edit owns and what joins it.
  void NoteJoined(const Command& command, unsigned parts);
  // Commands joined the held edit where it had changed the design too: neither can be taken back alone.
  bool JoinedWhereTheEditChanged() const;
  // before, found as the command began, is the command's own step when the design differs from it.
  void OwnStep(Found before);
  // How a command ended against the state it found: true when it changed the design, and the mark stays.
  bool End(const CUndo& before, bool modifiedBefore, uint64_t marksBefore);
  // The command's steps have ended: each notes the settings it left.
  void NoteStepsEnded(size_t steps);
  // Undo or redo reached state: marked changed, unless that is the design as its file holds it.
  void MarkStateReached(const CUndo& state);

  CKyraxDoc& m_doc;
  std::vector<std::unique_ptr<CUndo>> m_list;  // oldest first
  int m_index = -1;
  bool m_newEditSinceUndo = false;
  bool m_armed = false;
  std::vector<UndoPush> m_pushes;
  // The polyline plane just added (its identity) while no other step was taken since: its start square is no plane
  // yet, and its step stays under way. Any other step ends that; leaving the plane tools before gives the step up.
  uint64_t m_planeBeingAdded = 0;
  // The design as a save wrote it while a command had steps under way; gone when the command ends.
  std::unique_ptr<CUndo> m_savedInCommand;
  // Copies Prepare made for the first snapshot to share.
  CUndo::Shared m_seed;
  bool m_modifiedAtRest = false;  // the modified flag when the last command ended
  uint64_t m_marksAtRest = 0;     // the marks then
  uint64_t m_pushCount = 0;       // every step pushed, so that a command can tell whether it pushed one
  // The part at the cursor came from the shape question, its shape copied into the design's library by the same
  // step: giving it up takes the shape back out too. Only until the design is at rest again.
  bool m_newPartFollows = false;
  std::vector<uint8_t> m_libraryWithNewPart;  // the design's library as the part came, as a file stores it
  // The join under way shares this, which it may outlive.
  std::shared_ptr<HeldEditJoinState> m_join = std::make_shared<HeldEditJoinState>();
  std::optional<Command> m_command;
  // Since the held edit's newest step: other commands changed the design in it, these parts of it (CUndo::kPart...);
  // and the parts the edit had changed as they began, which its give-up puts back.
  bool m_heldEditJoined = false;
  unsigned m_joinedParts = 0;
  unsigned m_heldParts = 0;
  std::vector<bool> m_joinedSettings, m_heldSettings;  // the same, setting by setting
};
