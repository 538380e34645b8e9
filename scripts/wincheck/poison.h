// The POSIX-only functions our sources must not call outside platform/posix/:
// Declared by MinGW's headers, but only failing or missing at run time.
#pragma GCC poison sem_open sem_close sem_unlink sem_wait sem_trywait sem_timedwait sem_post sem_getvalue
#pragma GCC poison fcntl sigaction sigemptyset sigaddset pipe pipe2 isatty getpid getppid getuid geteuid
#pragma GCC poison flock lockf fsync fdatasync ioctl tcgetattr tcsetattr cfsetspeed openpty readlink realpath
#pragma GCC poison mkstemp getrusage
