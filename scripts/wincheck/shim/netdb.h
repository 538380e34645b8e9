#ifdef DALMET_WINCHECK_STRICT
#error "<netdb.h> is POSIX-only: OS calls belong in platform/posix/ (with a twin in platform/win/)"
#endif
#include_next <netdb.h>
