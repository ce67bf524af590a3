#include "engines/web-module/web_profile.h"

#include <QWebEngineProfile>

namespace quillon::web {

QWebEngineProfile* sharedWebProfile() {
    // The default profile: its cache is the browser cache the system report names.
    return QWebEngineProfile::defaultProfile();
}

} // namespace quillon::web
