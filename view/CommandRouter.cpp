/*
 * CommandTarget keeps handlers and update rules by exact id in maps and by id range in vectors,
 * and exact ids win over ranges. CommandRouter searches its five target slots in level order for
 * both. Run does the actual execution: it tracks nesting depth and the stack of running ids, calls
 * the settle and scope callbacks only around the outermost command, and hands escaped exceptions
 * to the fault callback. Posted work waits in a deque until DrainPosted finds no command running
 * and no progress dialog shown.
 */
#include "view/CommandRouter.h"

#include <algorithm>

#include "core/ProgressDlg.h"

void CommandTarget::On(unsigned id, std::function<void()> handler) {
  // Wrapped into the common Handler shape, which ignores id and arg. A second On for the same id
  // replaces the first.
  handlers_[id] = [h = std::move(handler)](unsigned, uintptr_t) { h(); };
}

void CommandTarget::OnArg(unsigned id, std::function<void(uintptr_t)> handler) {
  handlers_[id] = [h = std::move(handler)](unsigned, uintptr_t arg) { h(arg); };
}

void CommandTarget::OnRange(unsigned first, unsigned last, Handler handler) {
  // Ranges are appended, never merged. Find takes the first registered range that covers an id, so
  // overlapping ranges resolve in registration order.
  handlerRanges_.push_back({{first, last}, std::move(handler)});
}

void CommandTarget::OnUpdate(unsigned id, std::function<void(CommandState&)> rule) {
  updates_[id] = [r = std::move(rule)](unsigned, CommandState& state) { r(state); };
}

void CommandTarget::OnUpdateRange(unsigned first, unsigned last, UpdateRule rule) {
  updateRanges_.push_back({{first, last}, std::move(rule)});
}

void CommandTarget::Remove(unsigned id) {
  handlers_.erase(id);
  updates_.erase(id);
  // Any range containing id is dropped whole. For example, Remove(5) also forgets a range 1..10.
  auto covers = [id](const auto& entry) { return entry.first.first <= id && id <= entry.first.last; };
  std::erase_if(handlerRanges_, covers);
  std::erase_if(updateRanges_, covers);
}

template <class F>
const F* CommandTarget::Find(const std::map<unsigned, F>& byId, const std::vector<std::pair<Range, F>>& ranges,
                             unsigned id) {
  // Exact ids are checked before ranges, so an On for one id overrides an OnRange that covers it.
  if (auto it = byId.find(id); it != byId.end()) return &it->second;
  for (const auto& [range, f] : ranges)
    if (range.first <= id && id <= range.last) return &f;
  return nullptr;
}

const CommandTarget::Handler* CommandTarget::FindHandler(unsigned id) const {
  return Find(handlers_, handlerRanges_, id);
}

const CommandTarget::UpdateRule* CommandTarget::FindUpdate(unsigned id) const {
  return Find(updates_, updateRanges_, id);
}

void CommandRouter::SetTarget(RouteLevel level, CommandTarget* target) { targets_[static_cast<int>(level)] = target; }

bool CommandRouter::IsHandled(unsigned id) const {
  return std::any_of(std::begin(targets_), std::end(targets_),
                     [id](const CommandTarget* t) { return t && t->FindHandler(id); });
}

CommandState CommandRouter::Query(unsigned id) const {
  CommandState state;
  for (const CommandTarget* t : targets_) {
    if (!t) continue;
    if (const auto* rule = t->FindUpdate(id)) {
      (*rule)(id, state);
      return state;
    }
  }
  state.enabled = IsHandled(id);
  return state;
}

bool CommandRouter::Send(unsigned id, uintptr_t arg) {
  // While a progress dialog dispatches events, the command is queued and reported as taken, even
  // if it will be refused when it runs.
  if (CProgressDlg::Dispatching()) {
    Post(id, arg);
    return true;
  }
  const CommandTarget::Handler* handler = nullptr;
  for (const CommandTarget* t : targets_)
    if (t && (handler = t->FindHandler(id))) break;
  // The handler can come from a different level than the rule Query consults; both must agree
  // before the command runs.
  if (!handler || !Query(id).enabled) {
    if (refused_) refused_(id);
    return false;
  }
  // The handler may change the targets (a design closes); run a copy.
  const CommandTarget::Handler run = *handler;
  Run(id, [&run, id, arg] { run(id, arg); });
  return true;
}

void CommandRouter::Run(unsigned id, const std::function<void()>& body) {
  const bool outermost = depth_ == 0;
  // Copied: the command may replace the callback.
  const std::function<void()> settle = outermost ? outermost_ : nullptr;
  if (settle) settle();
  std::exception_ptr fault;
  {
    std::shared_ptr<void> scope = outermost && enterOutermost_ ? enterOutermost_() : nullptr;
    ++depth_;
    running_.push_back(id);
    // Leave's destructor restores the depth and the running stack even when body throws, before
    // the exception is rethrown or stored.
    struct Leave {
      int& depth;
      std::vector<unsigned>& running;
      ~Leave() {
        --depth;
        running.pop_back();
      }
    } leave{depth_, running_};
    try {
      body();
    } catch (...) {
      // Inner commands pass it on: the outermost one ends the whole command.
      if (!outermost || !fault_) throw;
      fault = std::current_exception();
    }
  }
  if (settle) settle();
  if (fault) fault_(fault);
}

void CommandRouter::Post(unsigned id, uintptr_t arg) {
  PostCall([this, id, arg] { Send(id, arg); });
}

void CommandRouter::PostCall(std::function<void()> work) {
  posted_.push_back(std::move(work));
  if (wake_) wake_();
}

bool CommandRouter::IsHeld() const { return depth_ > 0 || CProgressDlg::AnyShown(); }

// Each item runs through Run with id 0, so it is settled and scoped as a command. Work it posts
// joins the back of the deque and runs in this same loop.
void CommandRouter::DrainPosted() {
  while (!posted_.empty()) {
    if (IsHeld()) {
      // The loop stops with the rest still queued and marks the drain owed, so the GUI drains
      // again once the command or dialog has ended.
      owed_ = true;
      return;
    }
    const std::function<void()> work = std::move(posted_.front());
    posted_.pop_front();
    // Queued work changes the design as a command does, and passes the same way in: it settles the undo list and
    // joins a held edit's step as a command would.
    Run(0, work);
  }
  owed_ = false;
}
