#ifdef DALMET_WINCHECK_STRICT
#error "<sys/un.h> is POSIX-only: OS calls belong in platform/posix/ (with a twin in platform/win/)"
#endif
#include_next <sys/un.h>
