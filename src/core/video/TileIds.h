#pragma once

namespace NesCore {

// The identifiers of one console's pattern tiles, handed out in order and restarted at 0 by
// each cartridge load, so that the cartridge's tiles get the same identifiers on every load
// of a game (snapshots find them again by identifier). Each console has its own: consoles
// on different threads share nothing.
class TileIds {
 public:
  int Next() { return _next++; }
  int Peek() const { return _next; }
  void Restart() { _next = 0; }

 private:
  int _next = 0;
};

}  // namespace NesCore
