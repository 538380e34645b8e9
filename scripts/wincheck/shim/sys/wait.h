#ifdef DALMET_WINCHECK_STRICT
#error "<sys/wait.h> is POSIX-only: OS calls belong in platform/posix/ (with a twin in platform/win/)"
#endif
#include_next <sys/wait.h>
