#ifdef DALMET_WINCHECK_STRICT
#error "<unistd.h> is POSIX-only: OS calls belong in platform/posix/ (with a twin in platform/win/)"
#endif
#include_next <unistd.h>
