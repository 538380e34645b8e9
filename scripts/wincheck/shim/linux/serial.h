#ifdef DALMET_WINCHECK_STRICT
#error "<linux/serial.h> is POSIX-only: OS calls belong in platform/posix/ (with a twin in platform/win/)"
#endif
#include_next <linux/serial.h>
