#include "engines/web_profile.h"

#ifdef QUILLON_HAVE_WEBENGINE
#include <QWebEngineProfile>
#endif

namespace quillon::engines {

QWebEngineProfile* sharedWebProfile() {
#ifdef QUILLON_HAVE_WEBENGINE
    // The default profile: its cache is the browser cache the system report names.
    return QWebEngineProfile::defaultProfile();
#else
    return nullptr;
#endif
}

} // namespace quillon::engines
