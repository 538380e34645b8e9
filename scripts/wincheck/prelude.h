// Precompiled once for the Windows syntax check: the standard and Qt headers
// our sources use. They may pull in <pthread.h> and <semaphore.h> themselves
// (MinGW's POSIX thread model does); once they are in, any further include of
// a POSIX-only header, and any call of a POSIX-only function, is an error.
#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include <QtCore/QtCore>
#include <QtGui/QtGui>
#include <QtNetwork/QtNetwork>
#include <QtSerialPort/QtSerialPort>
#include <QtWidgets/QtWidgets>

#define DALMET_WINCHECK_STRICT 1
// Declared by MinGW's headers, but only failing or missing at run time.
#pragma GCC poison sem_open sem_close sem_unlink sem_wait sem_trywait sem_timedwait sem_post sem_getvalue
#pragma GCC poison fcntl sigaction sigemptyset sigaddset pipe pipe2 isatty getpid getppid getuid geteuid
#pragma GCC poison flock lockf fsync fdatasync ioctl tcgetattr tcsetattr cfsetspeed openpty readlink realpath
#pragma GCC poison mkstemp getrusage
