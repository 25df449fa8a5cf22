#pragma once

// Code run in a forked child of the test process, for what a test must not do to itself: give
// up the superuser's rights, cap the size of files, or be killed part-way through a write.

#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <functional>
#include <string>

namespace Framework::Testing
{

// How a child ended, as waitpid gives it, and what it wrote on standard error.
struct ChildResult
{
    int status = -1;
    std::string errors;

    bool ExitedWith(int code) const { return WIFEXITED(status) && WEXITSTATUS(status) == code; }
};

// Runs the body in a child whose standard error is captured and waits for it; the child exits
// with what the body returns. A child that cannot be made has a status that is no exit.
ChildResult RunInChild(const std::function<int()>& body);

// Starts a child that runs the body and exits, for the test to kill when it likes; -1 when no
// child could be made.
pid_t StartChild(const std::function<void()>& body);

// Kills a child outright and returns its status.
int KillChild(pid_t child);

// In a child: the superuser, whom file permissions do not bind, becomes nobody. False when that
// fails.
bool BecomeNobodyIfSuperuser();

// In a child: no file grows past `bytes`; a write beyond fails with "File too large" instead of
// the signal ending the process.
void LimitFileSize(rlim_t bytes);

}  // namespace Framework::Testing
