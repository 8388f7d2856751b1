/*
 * Opens a web address through the platform's UrlOpener service, both for the link button and for
 * other callers of OpenStorePage.
 */
#include "game/ui/rating/open_url.h"

#include "engine/core/log.h"
#include "engine/platform/url_opener.h"
#include "engine/scene/world.h"

using namespace engine;

// `who` only names the caller in the warning, so that the log shows which button lacks its
// address.
void OpenStorePage(World& world, const std::string& url, const char* who) {
  if (url.empty()) {
    LogWarning(std::string(who) + ": no store address for this platform; nothing opened");
    return;
  }
  world.Service<UrlOpener>().Open(url);
}

void OpenURL::Visit(FieldVisitor& v) {
  v.Field("url_android", url_android);
  v.Field("url_ios", url_ios);
}

void OpenURL::Methods(MethodTable& m) { m.Add("Open", [this] { Open(); }); }

void OpenURL::Open() { OpenStorePage(world(), url_android, "OpenURL"); }
