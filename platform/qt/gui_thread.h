// Work that must run on the thread of the user interface (dialogs, message boxes, cursors),
// asked for from whichever thread runs a command.
#pragma once

#include <functional>

// Runs `work` on the application's thread and waits for it; at once when called there.
void RunOnGuiThread(const std::function<void()>& work);
// Queues `work` for the application's thread without waiting; at once when called there.
void PostToGuiThread(std::function<void()> work);
