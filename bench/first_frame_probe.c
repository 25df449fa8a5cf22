// Preloaded into the real game by the start-up benchmark: once the game has presented its first
// picture, the probe writes the monotonic clock in nanoseconds to the file descriptor named by
// HALVENDRIFT_FIRST_FRAME_FD and ends the process there, unless HALVENDRIFT_KEEP_RUNNING is set:
// then the game goes on until the benchmark ends it.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdint.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

void SDL_GL_SwapWindow(void* window)
{
    static int reported = 0;
    void (*present)(void*) = (void (*)(void*))dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
    if (present)
        present(window);
    if (reported)
        return;
    reported = 1;
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    const int64_t nanoseconds = (int64_t)now.tv_sec * 1000000000 + now.tv_nsec;
    const char* descriptor = getenv("HALVENDRIFT_FIRST_FRAME_FD");
    if (descriptor && write(atoi(descriptor), &nanoseconds, sizeof nanoseconds) != sizeof nanoseconds)
        _exit(1);
    if (!getenv("HALVENDRIFT_KEEP_RUNNING"))
        _exit(0);
}
