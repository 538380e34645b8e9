#ifdef DALMET_WINCHECK_STRICT
#error "<fcntl.h> is POSIX-only: OS calls belong in platform/posix/ (with a twin in platform/win/)"
#endif
#include_next <fcntl.h>
