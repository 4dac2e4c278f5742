#pragma once
#include <string>

namespace Stage {

// The system browser and clipboard. In headless runs both only log what they would do.
class Platform {
 public:
  explicit Platform(bool aHeadless) : _headless(aHeadless) {}
  bool IsHeadless() const { return _headless; }
  // False when the browser could not be started.
  bool OpenUrl(const std::string& aUrl);
  bool SetClipboard(const std::string& aText);
  // What the last call asked for (tests and the headless log read it).
  const std::string& LastUrl() const { return _lastUrl; }
  const std::string& LastClipboard() const { return _lastClipboard; }

 private:
  bool _headless;
  std::string _lastUrl, _lastClipboard;
};

}  // namespace Stage
