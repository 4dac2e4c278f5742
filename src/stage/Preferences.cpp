/*
 * Keeps integers in a map and mirrors them to a JSON file: the constructor loads it, reads are
 * served from the map, and each change rewrites the whole file. One mutex guards the map after
 * construction.
 */
#include "stage/Preferences.h"

#include <nlohmann/json.hpp>

#include "util/base/MyLog.h"
#include "util/SaveUtils.h"

namespace Stage {

Preferences::Preferences(std::string aFolder) : _path(std::move(aFolder) + "/" + FILE_NAME) {
  auto data = KIROCore::SaveUtils::LoadFile(_path);
  if (!data) return;
  // With false as the last argument, a parse error gives a discarded value instead of an
  // exception.
  const auto json = nlohmann::json::parse(data->begin(), data->end(), nullptr, false);
  if (json.is_discarded() || !json.is_object()) {
    KIROCore::MyLog::error("preferences unreadable, starting without them: " + _path);
    return;
  }
  // Entries that are not integers are skipped, so the next write drops them from the file.
  for (auto it = json.begin(); it != json.end(); ++it)
    if (it->is_number_integer()) _values[it.key()] = it->get<int>();
}

std::optional<int> Preferences::Get(const std::string& aKey) const {
  std::lock_guard lock(_mutex);
  auto it = _values.find(aKey);
  if (it == _values.end()) return std::nullopt;
  return it->second;
}

int Preferences::GetInt(const std::string& aKey, int aDefault) const { return Get(aKey).value_or(aDefault); }

bool Preferences::SetInt(const std::string& aKey, int aValue) {
  std::lock_guard lock(_mutex);
  _values[aKey] = aValue;
  return Write();
}

bool Preferences::Remove(const std::string& aKey) {
  std::lock_guard lock(_mutex);
  _values.erase(aKey);
  return Write();
}

// Callers already hold _mutex, which is not recursive, so this must not lock it again.
bool Preferences::Write() const {
  nlohmann::json json = nlohmann::json::object();
  for (auto& [k, v] : _values) json[k] = v;
  const std::string text = json.dump(2) + "\n";
  const bool ok = KIROCore::SaveUtils::SaveFile(KIROCore::Bytes(text.begin(), text.end()), _path, true);
  if (!ok) KIROCore::MyLog::error("preferences not written: " + _path);
  return ok;
}

}  // namespace Stage
