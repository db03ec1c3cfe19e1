// SPDX-FileCopyrightText: 2026 The countdown developers
//
// SPDX-License-Identifier: MIT

// The error box: where an exception that escapes one of the window's event
// handlers is shown, titled with the application's title, before the
// program carries on. Each window puts its toolkit's modal box here once,
// at start; tests put a presenter of their own in front of it.
//
// Threading: main thread only, like the handlers it guards.
//
// Hazard: a window system's own frames are not built to be unwound through.
// Every handler of ours runs inside Guarded(), so its exceptions stop there.
#pragma once

#include <functional>
#include <string>

namespace countdown {

// The title of an application run from exePath: the file name up to its
// first ".", the first letter as it is and the rest lower case ("Countdown"
// for COUNTDOWN.EXE, "countdown" for /usr/bin/countdown).
std::string ApplicationTitleFor(const std::string& exePath);
// The title of the running application, from its executable's path as it
// was when first asked; a window takes it at its start (SetErrorBox), so the
// title stays when the program's file is replaced while it runs.
std::string ApplicationTitle();

// Shows an error message (UTF-8) under a title.
using ErrorPresenter = std::function<void(const std::string& title, const std::string& message)>;
// The window's modal error box. Every error goes to stderr ("title: message"),
// before the box if there is one.
void SetErrorBox(ErrorPresenter box);
// Replaces how errors are shown (tests); an empty presenter restores the box.
void SetErrorPresenter(ErrorPresenter presenter);
void ShowError(const std::string& message);

// Runs a handler; an exception that escapes it is shown, then the program
// carries on.
void Guarded(const std::function<void()>& handler);

}  // namespace countdown
