#pragma once
// The one Qt WebEngine profile of the program, shared by every engine that shows web content
// (the embedded browser, the Ruffle Flash engine's page). Chromium and its helper processes
// start with the first page made on it. Window thread only.
class QWebEngineProfile;

namespace quillon::web {

// The same profile on every call.
QWebEngineProfile* sharedWebProfile();

} // namespace quillon::web
