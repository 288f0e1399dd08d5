// A Linux process held in an uninterruptible wait in the kernel (state D) for as long as the test
// wants, without root: a parent in vfork() waits so until its child, which shares its memory,
// execs or exits, and the child stops itself first. A SIGCONT to the child lets both end
// (status 0).
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

int main(void)
{
    pid_t child = vfork();
    if (child == 0) {
        // Only system calls here: the child runs on its parent's stack.
        kill(getpid(), SIGSTOP);
        _exit(0);
    }
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) ? 0 : 1;
}
