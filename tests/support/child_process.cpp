/*
 * Forks children to run test bodies, collects their errors through a pipe, and sets limits that
 * bind only the process calling them.
 */
#include "child_process.h"

#include <csignal>
#include <unistd.h>

namespace Framework::Testing
{

ChildResult RunInChild(const std::function<int()>& body)
{
    ChildResult result;
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return result;
    const pid_t child = fork();
    if (child == 0)
    {
        dup2(pipeEnds[1], STDERR_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        _exit(body());
    }
    // While the parent holds a write end, read never reports the end. Reading before waitpid keeps
    // a child from blocking on a full pipe.
    close(pipeEnds[1]);
    if (child > 0)
    {
        char buffer[256];
        for (ssize_t got; (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
            result.errors.append(buffer, static_cast<size_t>(got));
        waitpid(child, &result.status, 0);
    }
    close(pipeEnds[0]);
    return result;
}

pid_t StartChild(const std::function<void()>& body)
{
    const pid_t child = fork();
    if (child == 0)
    {
        body();
        _exit(0);
    }
    return child;
}

int KillChild(pid_t child)
{
    int status = -1;
    if (child > 0)
    {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    return status;
}

bool BecomeNobodyIfSuperuser()
{
    const uid_t nobody = 65534;
    // The group goes first, since giving up the user id also gives up the right to change groups.
    return geteuid() != 0 || (setresgid(nobody, nobody, nobody) == 0 && setresuid(nobody, nobody, nobody) == 0);
}

void LimitFileSize(rlim_t bytes)
{
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{bytes, bytes};
    setrlimit(RLIMIT_FSIZE, &limit);
}

}  // namespace Framework::Testing
