#pragma once
// The one Qt WebEngine profile of the program, shared by every engine that shows web content
// (the embedded browser, a Flash engine hosted in a web view). Chromium and its helper
// processes start with the first page made on it, so nothing here runs until an engine first
// needs it. Window thread only.
class QWebEngineProfile;

namespace quillon::engines {

// Made (and set up) on the first call; the same profile afterwards. Null in a build without
// Qt WebEngine.
QWebEngineProfile* sharedWebProfile();

} // namespace quillon::engines
