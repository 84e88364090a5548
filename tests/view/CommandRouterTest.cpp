#include "view/CommandRouter.h"

#include "core/ProgressDlg.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace command_router_test {

constexpr unsigned kCmd = 33000;

struct Chain {
  CommandTarget view, doc, child, frame, app;
  CommandRouter router;
  std::vector<std::string> log;

  Chain() {
    router.SetTarget(RouteLevel::ActiveView, &view);
    router.SetTarget(RouteLevel::Document, &doc);
    router.SetTarget(RouteLevel::ChildFrame, &child);
    router.SetTarget(RouteLevel::MainFrame, &frame);
    router.SetTarget(RouteLevel::Application, &app);
  }
  void Handle(CommandTarget& t, const std::string& name, unsigned id = kCmd) {
    t.On(id, [this, name] { log.push_back(name); });
  }
};

TEST(CommandRouter, TheFirstTargetInRoutingOrderHandles) {
  // Each row removes the levels above it: the next one in order takes the command.
  struct Row {
    int removedLevels;
    const char* expected;
  } rows[] = {{0, "view"}, {1, "doc"}, {2, "child"}, {3, "frame"}, {4, "app"}};
  for (const Row& row : rows) {
    Chain c;
    c.Handle(c.app, "app");
    c.Handle(c.frame, "frame");
    c.Handle(c.child, "child");
    c.Handle(c.doc, "doc");
    c.Handle(c.view, "view");
    for (int level = 0; level < row.removedLevels; ++level) c.router.SetTarget(static_cast<RouteLevel>(level), nullptr);
    EXPECT_TRUE(c.router.Send(kCmd));
    EXPECT_EQ(c.log, std::vector<std::string>{row.expected}) << "levels removed: " << row.removedLevels;
  }
}

TEST(CommandRouter, ADisabledCommandIsRefusedAndAnUnhandledOneIsDisabled) {
  Chain c;
  c.Handle(c.frame, "frame");
  bool enabled = false;
  // The document's rule decides although the frame handles the command.
  c.doc.OnUpdate(kCmd, [&](CommandState& s) { s.Enable(enabled); });
  std::vector<unsigned> refused;
  c.router.SetRefusedCallback([&](unsigned id) { refused.push_back(id); });

  EXPECT_FALSE(c.router.Query(kCmd).enabled);
  EXPECT_FALSE(c.router.Send(kCmd));
  c.router.Post(kCmd);
  c.router.DrainPosted();
  EXPECT_TRUE(c.log.empty());
  EXPECT_EQ(refused, (std::vector<unsigned>{kCmd, kCmd}));

  enabled = true;
  EXPECT_TRUE(c.router.Send(kCmd));
  EXPECT_EQ(c.log, std::vector<std::string>{"frame"});

  EXPECT_FALSE(c.router.Query(kCmd + 1).enabled);
  EXPECT_FALSE(c.router.Send(kCmd + 1));
}

TEST(CommandRouter, UpdateRulesGiveCheckAndTextAndRangesCoverIds) {
  Chain c;
  c.view.OnUpdate(kCmd, [](CommandState& s) {
    s.SetCheck(true);
    s.SetText("Snap 2");
  });
  c.Handle(c.view, "view");
  const CommandState s = c.router.Query(kCmd);
  EXPECT_TRUE(s.enabled);
  EXPECT_EQ(s.checked, true);
  EXPECT_EQ(s.text, "Snap 2");
  EXPECT_FALSE(c.router.Query(kCmd + 5).checked.has_value());

  std::vector<unsigned> got;
  c.app.OnRange(100, 107, [&](unsigned id, uintptr_t arg) { got.push_back(id * 10 + static_cast<unsigned>(arg)); });
  EXPECT_TRUE(c.router.Send(103, 1));
  EXPECT_FALSE(c.router.Send(108));
  EXPECT_EQ(got, std::vector<unsigned>{1031});

  c.app.Remove(103);
  EXPECT_FALSE(c.router.IsHandled(100));
}

TEST(CommandRouter, SendRunsAtOncePostRunsAfterTheCurrentHandler) {
  Chain c;
  int wakes = 0;
  c.router.SetWakeCallback([&] { ++wakes; });
  c.Handle(c.frame, "posted", kCmd + 1);
  c.Handle(c.frame, "sent", kCmd + 2);
  c.frame.On(kCmd, [&] {
    c.log.push_back("begin");
    c.router.Post(kCmd + 1);
    c.router.DrainPosted();  // a drain inside a handler waits for the handler to end
    c.router.Send(kCmd + 2);
    c.log.push_back("end");
  });
  EXPECT_TRUE(c.router.Send(kCmd));
  EXPECT_EQ(c.log, (std::vector<std::string>{"begin", "sent", "end"}));
  EXPECT_EQ(wakes, 1);
  EXPECT_TRUE(c.router.HasPosted());
  c.router.DrainPosted();
  EXPECT_EQ(c.log.back(), "posted");
  EXPECT_FALSE(c.router.HasPosted());
}

TEST(CommandRouter, AHandlerMayRemoveItsOwnTarget) {
  Chain c;
  c.doc.On(kCmd, [&] {
    c.router.SetTarget(RouteLevel::Document, nullptr);
    c.doc.Remove(kCmd);
    c.log.push_back("closed");
  });
  EXPECT_TRUE(c.router.Send(kCmd));
  EXPECT_EQ(c.log, std::vector<std::string>{"closed"});
  EXPECT_FALSE(c.router.IsHandled(kCmd));
}

// Work behind a progress dialog lets events through it. A command those events send, and work queued meanwhile, would
// change the design under it: they wait for its end, then run in the order they came. So does a drain called from a
// loop of the work's own (a question it asks) while its dialog is up.
TEST(CommandRouter, WhatComesWhileAProgressDialogIsUpWaitsForTheWorkBehindIt) {
  struct Row {
    const char* name;
    bool asCommand;  // the work is a command, or code run from the event loop (the fill of a design just opened)
  };
  for (const Row row : {Row{"a command", true}, Row{"work outside any command", false}}) {
    SCOPED_TRACE(row.name);
    Chain c;
    ScriptedProgressUi ui;
    ProgressUiScope scope(ui);
    int wakes = 0;
    c.router.SetWakeCallback([&] { ++wakes; });
    c.Handle(c.frame, "sent", kCmd + 1);
    c.Handle(c.frame, "posted", kCmd + 2);
    ui.onPump = [&] {
      EXPECT_TRUE(c.router.Send(kCmd + 1));
      c.router.Post(kCmd + 2);
      c.router.PostCall([&] { c.log.push_back("call"); });
      c.router.DrainPosted();
    };
    const std::function<void()> work = [&] {
      CProgressDlg dlg;
      ASSERT_TRUE(dlg.Create());
      c.log.push_back("begin");
      dlg.StepIt();
      c.router.DrainPosted();
      c.log.push_back("end");
    };
    if (row.asCommand) {
      c.frame.On(kCmd, work);
      EXPECT_TRUE(c.router.Send(kCmd));
    } else {
      work();
    }
    EXPECT_EQ(c.log, (std::vector<std::string>{"begin", "end"}));
    EXPECT_TRUE(c.router.IsDrainOwed());
    EXPECT_EQ(wakes, 3);
    EXPECT_FALSE(c.router.IsHeld());
    c.router.DrainPosted();
    EXPECT_EQ(c.log, (std::vector<std::string>{"begin", "end", "sent", "posted", "call"}));
    EXPECT_FALSE(c.router.HasPosted());
    EXPECT_FALSE(c.router.IsDrainOwed());
  }
}

// An exception that escapes a command, from however deep, ends the outermost command: its scope is left, the settle
// after it runs, the fault is told once, and the router takes the next command. So does one from queued work.
TEST(CommandRouter, AnExceptionEndsTheCommandAndIsToldOnce) {
  Chain c;
  std::vector<std::string> faults;
  int settles = 0;
  int scopesOpen = 0;
  c.router.SetOutermostCallback([&] { ++settles; });
  c.router.SetOutermostScope([&]() -> std::shared_ptr<void> {
    ++scopesOpen;
    return std::shared_ptr<void>(nullptr, [&](void*) { --scopesOpen; });
  });
  c.router.SetFaultCallback([&](std::exception_ptr e) {
    EXPECT_FALSE(c.router.InCommand()) << "told once the command has ended";
    try {
      std::rethrow_exception(e);
    } catch (const std::exception& ex) {
      faults.push_back(ex.what());
    }
  });
  c.frame.On(kCmd + 1, [] { throw std::runtime_error("inner"); });
  c.frame.On(kCmd, [&] {
    c.log.push_back("outer");
    c.router.Send(kCmd + 1);
    c.log.push_back("never");
  });
  c.Handle(c.frame, "next", kCmd + 2);
  EXPECT_TRUE(c.router.Send(kCmd));
  EXPECT_EQ(faults, std::vector<std::string>{"inner"});
  EXPECT_EQ(settles, 2) << "settled before and after";
  EXPECT_EQ(scopesOpen, 0);
  EXPECT_EQ(c.router.RunningCommand(), 0u);
  EXPECT_TRUE(c.router.Send(kCmd + 2));
  EXPECT_EQ(c.log, (std::vector<std::string>{"outer", "next"}));

  c.router.PostCall([] { throw std::logic_error("queued"); });
  c.router.Post(kCmd + 2);
  c.router.DrainPosted();
  EXPECT_EQ(faults, (std::vector<std::string>{"inner", "queued"}));
  EXPECT_EQ(c.log.back(), "next") << "the queue goes on after the fault";
  EXPECT_FALSE(c.router.HasPosted());

  // Without a fault callback the exception reaches the caller, as before.
  c.router.SetFaultCallback(nullptr);
  EXPECT_THROW(c.router.Send(kCmd + 1), std::runtime_error);
  EXPECT_FALSE(c.router.InCommand());
}

// Work queued by the GUI (a context menu's choice, a step of its own) changes the design as a command does: it runs
// settled before and after and inside the outermost scope (where it joins a held edit's step), with the router
// counted busy meanwhile, whether or not it sends a command itself.
TEST(CommandRouter, QueuedWorkPassesTheWayACommandDoes) {
  Chain c;
  std::vector<std::string> trace;
  c.router.SetOutermostCallback([&] { trace.push_back("settle"); });
  c.router.SetOutermostScope([&]() -> std::shared_ptr<void> {
    trace.push_back("enter");
    return std::shared_ptr<void>(nullptr, [&](void*) { trace.push_back("leave"); });
  });
  c.frame.On(kCmd, [&] { trace.push_back("command"); });
  c.router.PostCall([&] {
    EXPECT_TRUE(c.router.IsHeld());
    trace.push_back("work");
  });
  c.router.PostCall([&] { c.router.Send(kCmd); });
  c.router.DrainPosted();
  EXPECT_EQ(trace, (std::vector<std::string>{"settle", "enter", "work", "leave", "settle",  //
                                             "settle", "enter", "command", "leave", "settle"}));
  EXPECT_FALSE(c.router.IsHeld());
}

}  // namespace command_router_test
