#ifdef DALMET_WINCHECK_STRICT
#error "<semaphore.h> is POSIX-only: OS calls belong in platform/posix/ (with a twin in platform/win/)"
#endif
#include_next <semaphore.h>
