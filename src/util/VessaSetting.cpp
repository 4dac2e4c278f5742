/*
 * Keeps process-wide settings in static members: a data folder chosen from an override or the
 * environment, and canvas metrics pulled once from an installed callback. The folder stays empty
 * until LoadAppSetting or SetDataPath runs, and the metrics stay 0 until LoadScreenSetting gets a
 * value from the source. No lock guards these members.
 */
#include "util/VessaSetting.h"

#include <cstdlib>

namespace VessaCore {

std::string VessaSetting::_dataPath;
std::string VessaSetting::_separator = "/";
bool VessaSetting::_dataPathFixed = false;
float VessaSetting::_canvasScale = 0;
float VessaSetting::_canvasWidth = 0;
float VessaSetting::_canvasHeight = 0;
bool VessaSetting::_screenSettingLoaded = false;
std::function<std::optional<VessaSetting::CanvasMetrics>()> VessaSetting::_canvasSource;

std::string VessaSetting::DefaultDataPath() {
  // A variable that is set but empty counts as unset, here and in the two fallbacks below.
  if (const char* p = std::getenv("PELINOR_DATA"); p && *p) return p;
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/pelinor";
  if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/pelinor";
  return ".";
}

void VessaSetting::LoadAppSetting() {
  _separator = "/";
  if (!_dataPathFixed) _dataPath = DefaultDataPath();
}

void VessaSetting::SetDataPath(const std::string& aPath) {
  _separator = "/";
  _dataPath = aPath;
  _dataPathFixed = true;
}

void VessaSetting::ClearDataPathOverride() { _dataPathFixed = false; }

void VessaSetting::SetCanvasSource(std::function<std::optional<CanvasMetrics>()> aSource) {
  _canvasSource = std::move(aSource);
}

void VessaSetting::LoadScreenSetting() {
  if (_screenSettingLoaded || !_canvasSource) return;
  const auto metrics = _canvasSource();
  if (!metrics) return;
  _screenSettingLoaded = true;
  _canvasScale = metrics->scale;
  _canvasWidth = metrics->width;
  _canvasHeight = metrics->height;
}

void VessaSetting::ResetScreenSetting() {
  _screenSettingLoaded = false;
  _canvasScale = _canvasWidth = _canvasHeight = 0;
}

VessaSetting::Point VessaSetting::PointToCanvas(Point aPoint) {
  // Needs a scale loaded by LoadScreenSetting; at scale 2, the point (100, 50) becomes (50, 25).
  return {aPoint.x / _canvasScale, aPoint.y / _canvasScale};
}

}  // namespace VessaCore
