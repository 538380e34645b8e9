# Who ships Dalmet and under which name the desktop knows it. The id names the
# desktop entry, the AppStream metadata and the icon alike (ui/AppIcon.h holds
# it too), so software centres and docks tie them together.
include_guard(GLOBAL)
set(DALMET_APP_ID com.norvanescales.dalmet)
set(DALMET_MAINTAINER "Norvane Scales <dalmet@norvanescales.com>")
set(DALMET_HOMEPAGE "https://norvanescales.com/dalmet")
