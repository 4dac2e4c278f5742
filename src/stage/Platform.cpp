/*
 * Hands web addresses and clipboard text to the desktop through SDL, or in headless mode just logs
 * them and reports success. The request is stored before anything is tried, so it is remembered
 * even when SDL fails.
 */
#include "stage/Platform.h"

#include <SDL.h>

#include "util/base/MyLog.h"

namespace Stage {

bool Platform::OpenUrl(const std::string& aUrl) {
  _lastUrl = aUrl;
  if (_headless) {
    KIROCore::MyLog::log("would open in the browser: " + aUrl);
    return true;
  }
  if (SDL_OpenURL(aUrl.c_str()) != 0) {
    KIROCore::MyLog::error("browser not started for " + aUrl + ": " + SDL_GetError());
    return false;
  }
  return true;
}

bool Platform::SetClipboard(const std::string& aText) {
  _lastClipboard = aText;
  if (_headless) {
    KIROCore::MyLog::log("would copy to the clipboard: " + aText);
    return true;
  }
  if (SDL_SetClipboardText(aText.c_str()) != 0) {
    KIROCore::MyLog::error(std::string("clipboard not set: ") + SDL_GetError());
    return false;
  }
  return true;
}

}  // namespace Stage
