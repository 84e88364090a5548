#pragma once
// Commands of the menus, accelerators, toolbar and code travel through one router. A command
// goes to the first target that handles it, in the order active view, document, child frame,
// main frame, application. Before it runs, the update rule of the first target that has one
// decides whether it is enabled; a disabled command is refused whichever way it came, and a
// command that no target handles counts as disabled, as the menus show it.
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// What an update rule sets: enabled, the check mark (none: the entry has no check state) and
// optionally a new text for the menu entry.
struct CommandState {
  bool enabled = true;
  std::optional<bool> checked;
  std::optional<std::string> text;
  void Enable(bool on) { enabled = on; }
  void SetCheck(bool on) { checked = on; }
  void SetText(std::string t) { text = std::move(t); }
};

// One target's command table: handlers and update rules by id or by id range.
class CommandTarget {
 public:
  using Handler = std::function<void(unsigned id, uintptr_t arg)>;
  using UpdateRule = std::function<void(unsigned id, CommandState& state)>;

  void On(unsigned id, std::function<void()> handler);
  void OnArg(unsigned id, std::function<void(uintptr_t arg)> handler);
  void OnRange(unsigned first, unsigned last, Handler handler);
  void OnUpdate(unsigned id, std::function<void(CommandState&)> rule);
  void OnUpdateRange(unsigned first, unsigned last, UpdateRule rule);
  // Forgets everything registered for id (and every range that covers it).
  void Remove(unsigned id);

  const Handler* FindHandler(unsigned id) const;
  const UpdateRule* FindUpdate(unsigned id) const;

 private:
  struct Range {
    unsigned first, last;
  };
  template <class F>
  static const F* Find(const std::map<unsigned, F>& byId, const std::vector<std::pair<Range, F>>& ranges, unsigned id);

  std::map<unsigned, Handler> handlers_;
  std::vector<std::pair<Range, Handler>> handlerRanges_;
  std::map<unsigned, UpdateRule> updates_;
  std::vector<std::pair<Range, UpdateRule>> updateRanges_;
};

enum class RouteLevel { ActiveView, Document, ChildFrame, MainFrame, Application };
inline constexpr int kRouteLevels = 5;

class CommandRouter {
 public:
  // The target at a level; null leaves the level out (no design open, no view active, ...).
  void SetTarget(RouteLevel level, CommandTarget* target);
  CommandTarget* GetTarget(RouteLevel level) const { return targets_[static_cast<int>(level)]; }

  // The state the menus and toolbar show: the first update rule's verdict; without a rule,
  // enabled exactly when some target handles the command.
  CommandState Query(unsigned id) const;
  bool IsHandled(unsigned id) const;

  // Runs the command now; false when it was refused (disabled) or nobody handles it. A command that comes from the
  // events a progress dialog dispatches would change the design under the command behind that dialog: it is
  // posted instead (true: taken, judged when it runs).
  bool Send(unsigned id, uintptr_t arg = 0);
  // Queues the command to run after the current handler has returned; the GUI drains the queue
  // (through the wake callback, from its idle time). Enabled state is judged when it runs.
  void Post(unsigned id, uintptr_t arg = 0);
  // Queues work of the GUI's that runs commands (a menu's choice, checked again when it runs) behind the same gate.
  void PostCall(std::function<void()> work);
  // Runs what is queued, what that queues included, in order. Nothing runs while a command is running or a
  // progress dialog is shown: the drain is then owed, and the GUI drains again once that has ended.
  void DrainPosted();
  bool HasPosted() const { return !posted_.empty(); }
  // A drain found the queue held and left work in it.
  bool IsDrainOwed() const { return owed_; }
  // Queued work would run in the middle of a command now.
  bool IsHeld() const;
  // Called once for each Post so the GUI can schedule DrainPosted.
  void SetWakeCallback(std::function<void()> wake) { wake_ = std::move(wake); }
  // Told of every refused command (for the status bar, for tests).
  void SetRefusedCallback(std::function<void(unsigned id)> refused) { refused_ = std::move(refused); }
  // Called before and after each command that no other command runs (for the undo list to settle).
  void SetOutermostCallback(std::function<void()> call) { outermost_ = std::move(call); }
  // Called as each such command begins, after the callback above; what it answers is held until the command has
  // run (for a command given during a held edit to join that edit's undo step).
  void SetOutermostScope(std::function<std::shared_ptr<void>()> enter) { enterOutermost_ = std::move(enter); }
  // Told of an exception that escaped a command or queued work: the command has ended (its scope left, the undo list
  // settled) and the program goes on. Without it the exception goes on to the caller.
  void SetFaultCallback(std::function<void(std::exception_ptr)> fault) { fault_ = std::move(fault); }
  bool InCommand() const { return depth_ > 0; }
  // The innermost command whose handler is running (the one that opened a dialog); 0 for none or queued work.
  unsigned RunningCommand() const { return running_.empty() ? 0 : running_.back(); }

 private:
  // The one way a command or queued work runs: settled before and after, inside the outermost scope, its exception
  // ending it. id is the command's, 0 for queued work.
  void Run(unsigned id, const std::function<void()>& body);

  CommandTarget* targets_[kRouteLevels] = {};
  std::deque<std::function<void()>> posted_;
  std::function<std::shared_ptr<void>()> enterOutermost_;
  std::function<void()> wake_;
  std::function<void(unsigned)> refused_;
  std::function<void()> outermost_;
  std::function<void(std::exception_ptr)> fault_;
  int depth_ = 0;
  bool owed_ = false;
  std::vector<unsigned> running_;
};
