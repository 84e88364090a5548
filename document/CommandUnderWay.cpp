// The command under way and the undo list: how steps are pushed, joined to a held edit, settled, given up, undone and
// redone.
#include "document/CommandUnderWay.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "document/KyraxDoc.h"
#include "model/Component.h"
#include "model/ComponentArray.h"
#include "model/Pour.h"
#include "model/ShapeLib.h"

CommandUnderWay::~CommandUnderWay() = default;

const CUndo::Shared* CommandUnderWay::CopiesToReuse() const {
  // The state shown is the likeliest to hold the nets as they are now; any snapshot will do, as only exact copies
  // are shared.
  if (!m_list.empty()) {
    const int last = Count() - 1;
    const int i = m_index >= 0 && m_index <= last ? m_index : last;
    return &m_list[static_cast<size_t>(i)]->GetShared();
  }
  return m_seed.nets.empty() ? nullptr : &m_seed;
}

void CommandUnderWay::Prepare() {
  // Copying the nets and parts of a large design touches megabytes of memory the process has not used yet, which
  // costs far more than the copy itself: done here, the first click after an open shares them. Kept while the list is empty
  // again after a step that changed nothing went, so as not to copy the nets after every such click; the list's own
  // snapshots serve once it has one.
  if (!m_list.empty()) {
    m_seed = CUndo::Shared();
    return;
  }
  if (m_seed.nets.empty()) {
    m_seed.nets = CUndo::CopyNets(*m_doc.m_pNets, nullptr);
    m_seed.components = CUndo::CopyComponents(*m_doc.m_pComponents, nullptr);
    m_seed.planes = CUndo::CopyPlanes(m_doc.m_pPlanes, nullptr);
  }
}

void CommandUnderWay::Push(std::unique_ptr<CUndo> before) {
  // A command given during a held edit: what it changes is part of the edit's step, which the design before the edit
  // is the snapshot of (Join).
  // (Join). Whether it changed anything is told as it ends (EndCommand): a step it takes back again joins nothing.
  if (m_command && m_command->heldSteps != 0 && m_pushes.size() >= m_command->heldSteps) {
    m_doc.m_bModified = true;
    m_doc.m_bBackupPending = true;
    m_armed = false;
    return;
  }
  // What the step replaces is kept until the command ends: a step that changed nothing gives it back. The first
  // step since then notes whether the design was marked changed before it.
  if (m_pushes.empty()) {
    m_modifiedAtRest = m_doc.m_bModified;
    m_marksAtRest = m_doc.m_nMarks;
  }
  UndoPush push;
  push.index = m_index;
  push.newEdit = m_newEditSinceUndo;
  push.planeBeingAdded = std::exchange(m_planeBeingAdded, 0);
  m_newEditSinceUndo = true;

  // After an undo the snapshots from the current one on are redo states, which the new edit makes unreachable. The
  // current one is the state shown, which the new step holds again; so it goes too after a redo back to the newest
  // state, or an undo would come back to it a second time and change nothing.
  const int last = Count() - 1;
  if (m_index < last || (!push.newEdit && m_index == last && last >= 0)) {
    const auto from = m_list.begin() + std::max(m_index, 0);
    for (auto it = from; it != m_list.end(); ++it) push.redo.push_back(std::move(*it));
    m_list.erase(from, m_list.end());
  }
  if (Count() > CKyraxDoc::kMaxUndo - 1) {
    push.evicted = std::move(m_list.front());
    m_list.erase(m_list.begin());
  }

  m_list.push_back(std::move(before));
  m_index = Count() - 1;
  // The step's own mark, which a command that changed nothing gives back.
  m_doc.m_bModified = true;
  m_doc.m_bBackupPending = true;
  m_armed = false;
  m_pushes.push_back(std::move(push));
  ++m_pushCount;
  // The newest step holds whatever commands joined before it.
  m_joinedParts = m_heldParts = 0;
  m_joinedSettings.clear();
  m_heldSettings.clear();
}

std::unique_ptr<CUndo> CommandUnderWay::TakeBackNewestPush() {
  UndoPush push = std::move(m_pushes.back());
  m_pushes.pop_back();
  std::unique_ptr<CUndo> step = std::move(m_list.back());
  m_list.pop_back();
  if (push.evicted) m_list.insert(m_list.begin(), std::move(push.evicted));
  for (auto& redo : push.redo) m_list.push_back(std::move(redo));
  m_index = push.index;
  m_newEditSinceUndo = push.newEdit;
  m_planeBeingAdded = push.planeBeingAdded;
  return step;
}

const CUndo* CommandUnderWay::DesignBeforeSteps(bool newestOnly) const {
  const size_t steps = std::min<size_t>(m_pushes.size(), newestOnly ? 1 : m_pushes.size());
  if (steps == 0 || m_list.size() < steps || m_index != Count() - 1) return nullptr;
  return m_list[m_list.size() - steps].get();
}

void CommandUnderWay::TakeBackPush() { TakeBackNewestPush(); }

CommandUnderWay::Found CommandUnderWay::FindNow() const {
  return Found{m_doc.TakeUndoSnapshot(), m_doc.m_bModified, m_doc.m_nMarks, m_pushCount};
}

void CommandUnderWay::EndPushes() {
  // A command under way that the held edit was part of ends it here: what it changes from now on is its own.
  if (m_command && m_command->heldSteps != 0 && !m_command->editEnded) m_command->editEnded = FindNow();
  m_pushes.clear();
  m_heldEditJoined = false;
  m_joinedParts = m_heldParts = 0;
  m_joinedSettings.clear();
  m_heldSettings.clear();
  m_savedInCommand.reset();
}

bool CommandUnderWay::End(const CUndo& before, bool modifiedBefore, uint64_t marksBefore) {
  // Every way a command ends decides "changed" here, and nothing of the view state can make a step. A zoom is a
  // change to save, though no step to undo: the mark stays when the command moved the view and marked the design.
  if (m_savedInCommand) {
    // Saved while the command was under way: the file holds the design as it was then, whatever the command did
    // after, or took back.
    m_doc.m_bModified = !m_savedInCommand->SameDesign(m_doc) || !m_savedInCommand->SameView(m_doc);
    return !before.SameDesign(m_doc);
  }
  if (!before.SameDesign(m_doc)) {
    m_doc.m_bModified = true;
    return true;
  }
  m_doc.m_bModified = modifiedBefore || (m_doc.m_nMarks != marksBefore && !before.SameView(m_doc));
  return false;
}

bool CommandUnderWay::EndHeldEdit(HeldEnd how) {
  // The held edit's steps are the newest of the list, oldest first; pushes is how many of them this end takes back.
  const auto listed = [this] { return !m_list.empty() && m_index == Count() - 1; };
  if (how == HeldEnd::kKeep) {
    // Newest first, each step the design is still as it found goes; the oldest of them, when every step went, leaves
    // the mark as the command found it.
    while (!m_pushes.empty() && listed() && !End(*m_list.back(), m_modifiedAtRest, m_marksAtRest)) TakeBackNewestPush();
    // A polyline plane whose square is not shaped yet is still held, though its tool is at rest: leaving the plane
    // tools gives it up (TakeBackPlaneBeingAdded), and a command given meanwhile joins its step.
    if (PlaneBeingAddedHeld()) return true;
  } else if (!m_pushes.empty() && listed()) {
    // A command under way that gives the edit up (a transform, a display set chosen) may have changed the design
    // or how it is shown already: that change is its own, as a joined one, and stays.
    if (m_command && m_command->heldSteps != 0 && !m_command->editEnded && m_command->found.design) {
      const unsigned parts = m_command->found.design->DifferingParts(m_doc);
      if (parts != 0 || !m_command->found.design->SameSettings(m_doc)) NoteJoined(*m_command, parts);
    }
    // What commands joined meanwhile changed stays where the edit never changed it; where both did, neither can be
    // taken back without the other, and the edit stays as it is.
    if (JoinedWhereTheEditChanged()) return false;
    const bool joined = m_heldEditJoined;
    const unsigned joinedParts = m_joinedParts & ~CUndo::kPartSettings;
    const std::vector<bool> joinedSettings = m_joinedSettings;
    const size_t keep = how == HeldEnd::kGiveUpNewest ? m_pushes.size() - 1 : 0;
    std::unique_ptr<CUndo> before;
    while (m_pushes.size() > keep + (joined ? 1 : 0)) before = TakeBackNewestPush();
    const CUndo& from = joined ? *m_list.back() : *before;
    if (joined) {
      // The settings the commands changed stay: the design's, save where they differ from the step's, are put back.
      DesignSettings now = m_doc.StoreSettings();
      for (size_t i = 0; i < now.size() && i < from.GetSettings().size(); ++i)
        if (i < joinedSettings.size() && joinedSettings[i]) now[i] = from.GetSettings()[i];
      m_doc.PutDesignBack(from, CUndo::kEveryPart & ~joinedParts & ~CUndo::kPartSettings);
      m_doc.RestoreSettings(from.GetSettings(), now);
    } else {
      m_doc.PutDesignBack(from);
    }
    const bool modifiedAtRest = m_modifiedAtRest;
    const uint64_t marksAtRest = m_marksAtRest;
    // The step of the joined change, from the design before the edit: it stays when that changed anything.
    if (joined && !End(from, keep == 0 ? modifiedAtRest : true, marksAtRest)) TakeBackNewestPush();
    if (!joined && End(from, keep == 0 ? modifiedAtRest : true, marksAtRest)) m_doc.m_bBackupPending = true;
    if (keep != 0) {
      // Steps laid before it stay under way, the design as the newest of them left it.
      m_heldEditJoined = false;
      m_joinedParts = m_heldParts = 0;
      m_joinedSettings.clear();
      m_heldSettings.clear();
      m_armed = false;
      return true;
    }
  }
  const bool stays = !m_pushes.empty();
  // What each step left is what undo compares its settings with: a setting changed later without a step stays.
  NoteStepsEnded(m_pushes.size());
  const bool endsInCommand = m_command && m_command->heldSteps != 0 && !m_command->editEnded;
  EndPushes();
  if (endsInCommand) m_command->editKept = stays;
  // An edit still armed would take its snapshot at the next change, long after this command.
  m_armed = false;
  SetNewPartFollows(false);
  return how == HeldEnd::kKeep ? stays : true;
}

HeldEditJoin CommandUnderWay::Join() {
  if (m_command || m_pushes.empty()) return HeldEditJoin();
  BeginCommand();
  return HeldEditJoin(m_join);
}

HeldEditJoin::~HeldEditJoin() {
  if (const std::shared_ptr<HeldEditJoinState> state = m_state.lock()) state->owner->EndCommand();
}

void CommandUnderWay::BeginCommand() {
  Command command;
  command.heldSteps = m_pushes.size();
  // A held edit already joined where it changed what the edit holds cannot be given up whatever comes: there is
  // nothing more to tell.
  if (command.heldSteps == 0 || !JoinedWhereTheEditChanged()) command.found = FindNow();
  command.found.modified = m_doc.m_bModified;
  command.found.marks = m_doc.m_nMarks;
  command.found.steps = m_pushCount;
  m_command = std::move(command);
}

void CommandUnderWay::ActOnHeldEdit() {
  if (m_command && m_command->heldSteps != 0 && !m_command->editEnded) m_command->actsOnHeldEdit = true;
}

void CommandUnderWay::EndCommand() {
  if (!m_command) return;
  Command command = std::move(*m_command);
  m_command.reset();
  if (command.editEnded) {
    // The command ended the held edit itself, which settled or went as its end left it: what the command changed
    // after is a step of its own, from the design as the edit ended. Where steps of the edit stayed (a run's corners
    // clicked, laid as Escape lays them), it joins the newest of them: one Undo gives back the design from before
    // the edit, as for any command given during it.
    if (m_pushes.empty() && m_pushCount == command.editEnded->steps) {
      if (!command.editKept) {
        OwnStep(std::move(*command.editEnded));
      } else if (End(*command.editEnded->design, command.editEnded->modified, command.editEnded->marks)) {
        m_doc.m_bBackupPending = true;
        NoteStepsEnded(1);
      }
    }
    return;
  }
  if (command.heldSteps == 0) {
    // Begun at rest: one step of its own when it changed the design and took none itself.
    if (m_pushCount == command.found.steps) OwnStep(std::move(command.found));
    return;
  }
  if (!command.found.design) {
    m_doc.m_bModified = true;
    return;
  }
  // During the held edit: what the command changed is the edit's own when it acts on what the edit holds, else it
  // joins the edit's step, in the parts it changed.
  const unsigned parts = command.found.design->DifferingParts(m_doc);
  if (parts == 0) {
    // A step it took and took back again (a paste refused), a view moved: nothing joined.
    m_doc.m_bModified = command.found.modified ||
                        (m_doc.m_nMarks != command.found.marks && !command.found.design->SameView(m_doc));
    return;
  }
  m_doc.m_bModified = true;
  m_doc.m_bBackupPending = true;
  NoteJoined(command, parts);
}

void CommandUnderWay::NoteJoined(const Command& command, unsigned parts) {
  // The one place that decides what the held edit owns: the parts it had changed from its step as the command began.
  // A command acting on what the edit holds changes those as the edit's own; any other change joins.
  // Settings are told apart one by one: the edit may remember one (the shape last chosen) and a command change
  // another (the units).
  const bool listed = !m_list.empty() && m_index == Count() - 1;
  const CUndo* step = listed ? m_list.back().get() : nullptr;
  // What earlier commands joined differs from the step too, and is theirs.
  m_heldParts |= (step ? step->DifferingParts(*command.found.design) : CUndo::kEveryPart) & ~m_joinedParts;
  const DesignSettings now = m_doc.StoreSettings();
  const DesignSettings& found = command.found.design->GetSettings();
  m_heldSettings.resize(now.size(), false);
  m_joinedSettings.resize(now.size(), false);
  for (size_t i = 0; i < now.size() && i < found.size(); ++i) {
    if (step && i < step->GetSettings().size() && step->GetSettings()[i] != found[i] && !m_joinedSettings[i])
      m_heldSettings[i] = true;
  }
  unsigned joined = command.actsOnHeldEdit ? parts & ~m_heldParts : parts;
  for (size_t i = 0; i < now.size() && i < found.size(); ++i) {
    if (now[i] == found[i] || (command.actsOnHeldEdit && m_heldSettings[i])) continue;
    m_joinedSettings[i] = true;
    joined |= CUndo::kPartSettings;
  }
  if (joined == 0) return;
  m_joinedParts |= joined;
  m_heldEditJoined = true;
}

bool CommandUnderWay::JoinedWhereTheEditChanged() const {
  if (!m_heldEditJoined) return false;
  if ((m_joinedParts & m_heldParts & ~CUndo::kPartSettings) != 0) return true;
  for (size_t i = 0; i < m_joinedSettings.size() && i < m_heldSettings.size(); ++i)
    if (m_joinedSettings[i] && m_heldSettings[i]) return true;
  return false;
}

void CommandUnderWay::OwnStep(Found before) {
  if (!End(*before.design, before.modified, before.marks)) return;
  // The step notes the mark as the command found it, for a settle that finds it changed nothing. An operation
  // armed for its first change (objects selected) has changed nothing yet: it stays armed for that change.
  const bool armed = m_armed;
  m_doc.m_bModified = before.modified;
  Push(std::move(before.design));
  NoteStepsEnded(m_pushes.size());
  EndPushes();
  m_armed = armed;
}

void CommandUnderWay::RunAsStep(const std::function<void()>& command) {
  // Inside another command (a dialog's OK given through the router), this one is part of that: it decides.
  if (m_command) {
    command();
    return;
  }
  // Given while an edit is held (a copy at the pointer, a run under way), the command joins that edit's step: a step
  // of its own would hold the edit half done, and undoing it would lay a copy the user never laid. At rest it is a
  // step of its own, done when the command is (a table window's edit passes no router, whose settle would end it),
  // and a command given up later must not take it back with its own. A command that fails half-way is a step too.
  BeginCommand();
  std::exception_ptr fault;
  try {
    command();
  } catch (...) {
    fault = std::current_exception();
  }
  EndCommand();
  if (fault) std::rethrow_exception(fault);
}

void CommandUnderWay::NoteSaved() { m_savedInCommand = m_pushes.empty() ? nullptr : m_doc.TakeUndoSnapshot(); }

void CommandUnderWay::NoteStepsEnded(size_t steps) {
  // The command's steps are the newest snapshots; each left the settings the next one was taken with.
  const size_t count = m_list.size();
  for (size_t k = count - std::min(steps, count); k < count; ++k)
    m_list[k]->NoteSettingsAfter(k + 1 < count ? m_list[k + 1]->GetSettings() : m_doc.StoreSettings());
}

void CommandUnderWay::Undo() {
  // A plane being added is laid as it is, and its step is the one undone.
  KeepPlaneBeingAdded();
  // A step of the last command that changed nothing is no step to go back over.
  Settle();
  // Past the oldest state the index would name no snapshot, and a Redo after it would read before the list.
  if (!CanUndo()) return;
  if (m_newEditSinceUndo) {
    // The first undo after an edit keeps the state it leaves, so that redo can come back to it.
    Push(m_doc.TakeUndoSnapshot());
    m_newEditSinceUndo = false;
  }
  --m_index;
  if (m_index >= 0) {
    // The step's own change of the settings, from what it left to what it found: a setting changed since without a
    // step of its own stays.
    const CUndo& step = *m_list[static_cast<size_t>(m_index)];
    // A snapshot with nothing noted after it (the state an undo kept) is no command: it changed no setting.
    const DesignSettings* after = step.GetSettingsAfter();
    m_doc.StepTo(step, step.GetSettings(), after ? *after : step.GetSettings());
    // The restored nets may be routed differently from the ones the list was built for.
    m_doc.RefreshToDoList();
    MarkStateReached(step);
  }
  // The state the undo kept is a redo step, not an edit of a command.
  EndPushes();
}

void CommandUnderWay::Redo() {
  // A redo steps from the snapshot shown to the next: without one shown there is no step.
  if (!CanRedo() || m_index < 0) return;
  ++m_index;
  const CUndo& to = *m_list[static_cast<size_t>(m_index)];
  const CUndo& step = *m_list[static_cast<size_t>(m_index) - 1];
  const DesignSettings* after = step.GetSettingsAfter();
  m_doc.StepTo(to, after ? *after : step.GetSettings(), step.GetSettings());
  m_doc.RefreshToDoList();
  MarkStateReached(to);
}

void CommandUnderWay::MarkStateReached(const CUndo& state) {
  m_doc.SetModified();
  // Settings changed since without a step of their own stay, so the design is compared, not only the step's count;
  // undo does not put the view back, and a zoom or work layer chosen since is a change to save too.
  if (state.IsSavedState(m_doc.m_nSaveCount) && state.SameDesign(m_doc) && state.SameView(m_doc))
    m_doc.m_bModified = false;
}

void CommandUnderWay::Clear() {
  EndPushes();
  m_planeBeingAdded = 0;
  m_command.reset();
  m_list.clear();
  m_seed = CUndo::Shared();
  m_index = -1;
  m_newEditSinceUndo = false;
  m_armed = false;
}

void CommandUnderWay::SetNewPartFollows(bool follows) {
  m_newPartFollows = follows;
  m_libraryWithNewPart = follows ? StoredShapeLibrary(*m_doc.m_pCacheLib) : std::vector<uint8_t>();
}

bool CommandUnderWay::TakeBackNewPartLibrary() {
  const CUndo* before = DesignBeforeSteps(false);
  if (!m_newPartFollows || before == nullptr || m_libraryWithNewPart != StoredShapeLibrary(*m_doc.m_pCacheLib))
    return false;
  // A part still on a shape the library before lacked keeps it.
  const CComponentArray& comps = *m_doc.m_pComponents;
  const int shapes = before->GetLibrary().GetShapeCount();
  for (int c = 0; c < comps.GetSize(); ++c)
    if (const CComponent* comp = comps.GetComponent(c); comp && comp->GetShapeIndex() >= shapes) return false;
  before->RestoreLibrary(m_doc);
  return true;
}

void CommandUnderWay::PlaneAdded(uint64_t identity) { m_planeBeingAdded = m_pushes.empty() ? 0 : identity; }

void CommandUnderWay::KeepPlaneBeingAdded() {
  if (!PlaneBeingAddedHeld()) return;
  m_planeBeingAdded = 0;
  EndHeldEdit(HeldEnd::kKeep);
}

void CommandUnderWay::TakeBackPlaneBeingAdded() {
  if (!PlaneBeingAddedHeld()) return;
  m_planeBeingAdded = 0;
  // Given up as any held edit is; where a command joined it and changed the planes too, the plane stays, kept.
  if (!EndHeldEdit(HeldEnd::kGiveUp)) EndHeldEdit(HeldEnd::kKeep);
}
