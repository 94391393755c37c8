// Windows of other processes: each process with a window lists it in the
// runtime folder and listens for requests to come forward, so that a second
// copy of a program finds the first and brings it to the front.
#pragma once

#include <string>

namespace plat {

// Lists this process's window under its class and caption (code page 932).
void RegisterWindow(const std::string& className, const std::string& caption);
void UnregisterWindow();

// The process id of another process's window of that class and caption, or 0.
int FindRemoteWindow(const std::string& className, const std::string& caption);

// Asks the process to bring its window forward; false if it cannot be reached.
bool RaiseRemoteWindow(int pid);

// True once for each request to come forward received since the last call.
bool TakeRaiseRequest();

}  // namespace plat
