// Precompiled once for the Windows syntax check: the standard and Qt headers
// our sources use. They may pull in <pthread.h> and <semaphore.h> themselves
// (MinGW's POSIX thread model does); once they are in, any further include of
// a POSIX-only header is an error, and poison.h makes any use of a POSIX-only
// function one (outside platform/win/, whose headers declare some of them).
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
