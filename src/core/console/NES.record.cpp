#include <exception>
#include <optional>
#include <stdexcept>
#include <string>

#include "core/audio/PAPU.h"
#include "core/console/CPU.h"
#include "core/console/MMAP.h"
#include "core/console/NES.h"
#include "core/console/ROM.h"
#include "core/console/SnapshotCheck.h"
#include "core/video/PPU.h"
#include "core/video/TILE.h"
#include "snapshot/CompressUtils.h"
#include "snapshot/SnapshotRecord.h"
#include "snapshot/StreamUtils.h"
#include "util/base/MyLog.h"

// The machine snapshot: the game's file name and the records of the memory map, processor,
// sound unit and picture unit, compressed as one raw DEFLATE stream.
namespace NesCore {

using KIROCore::BinaryReader;
using KIROCore::BinaryWriter;
using KIROCore::Bytes;
using KIROCore::MyLog;
using KIROCore::StreamUtils;

namespace {

// A whole container is well under a megabyte; anything inflating past this is not a snapshot.
constexpr size_t MAX_CONTAINER_SIZE = 8u << 20;

// The container: the game's file name and the component records.
struct Container {
  std::string romId;
  Bytes mmap, cpu, papu, ppu;

  void Serialize(KIROCore::Archive& a) {
    a.Field(romId);
    for (Bytes* record : {&mmap, &cpu, &papu, &ppu}) a.Field(*record);
  }
};

Container parseContainer(const Bytes& aRaw) {
  BinaryReader r(aRaw);
  KIROCore::Archive a(r);
  Container c;
  c.Serialize(a);
  StreamUtils::Close(&r);
  return c;
}

// Lays the records over a freshly loaded machine; throws unless every one applies.
void applyRecords(NES& aNes, const Container& aC) {
  if (aC.mmap.empty()) {
    // Only a mapper without state of its own has an empty record.
    if (!aNes.mmap->ToBytes().empty()) throw std::runtime_error("Snapshot: memory map record missing");
  } else if (!aNes.mmap->FromBytes(aC.mmap)) {
    throw std::runtime_error("Snapshot: memory map record does not fit");
  }
  if (!aNes.cpu->FromBytes(aC.cpu)) throw std::runtime_error("Snapshot: processor record does not fit");
  if (!aNes.papu->FromBytes(aC.papu)) throw std::runtime_error("Snapshot: sound unit record does not fit");
  if (!aNes.ppu->FromBytes(aC.ppu)) throw std::runtime_error("Snapshot: picture unit record does not fit");
}

}  // namespace

Bytes NES::ToBytes() {
  if (!_romId) return {};
  const Bytes raw = KIROCore::SnapshotRecord::Make([this](BinaryWriter& w) {
    if (!mmap || !rom) throw std::runtime_error("Snapshot: no cartridge loaded");
    Container c{*_romId, mmap->ToBytes(), cpu->ToBytes(), papu->ToBytes(), ppu->ToBytes()};
    // A component that cannot give its record would make a save that cannot be loaded.
    for (const Bytes* record : {&c.cpu, &c.papu, &c.ppu})
      if (record->empty()) throw std::runtime_error("Snapshot: a component record could not be made");
    KIROCore::Archive a(w);
    c.Serialize(a);
  });
  if (raw.empty()) return {};
  try {
    return KIROCore::CompressUtils::Compress(raw);
  } catch (const std::exception& e) {
    MyLog::logException(e);
    return {};
  }
}

std::string NES::snapshotGameId(const Bytes& aSnapshot) const {
  try {
    const std::optional<Bytes> raw = KIROCore::CompressUtils::Decompress(aSnapshot, MAX_CONTAINER_SIZE);
    if (!raw) return {};
    BinaryReader r(*raw);
    return StreamUtils::ReadString(r);
  } catch (const std::exception&) {
    return {};
  }
}

// The snapshot is first applied to a scratch console built from the same game file and
// checked there; only a snapshot that applies completely and leaves a machine that can run
// is then applied to this console, which otherwise stays exactly as it was.
bool NES::FromBytes(const Bytes& aData) {
  if (aData.empty()) return false;
  Container c;
  std::optional<Bytes> romFile;
  try {
    const std::optional<Bytes> raw = KIROCore::CompressUtils::Decompress(aData, MAX_CONTAINER_SIZE);
    if (!raw) throw std::runtime_error("Snapshot: not a compressed snapshot");
    c = parseContainer(*raw);
    romFile = gameFiles->ReadGame(c.romId);
    if (!romFile) throw std::runtime_error("Snapshot: game file not found: " + c.romId);
    NES scratch{GameCore::OPTS{}, gameFiles};
    scratch._romId = c.romId;
    scratch.loadROMData(*romFile);
    applyRecords(scratch, c);
    SnapshotCheck::Check(scratch);
  } catch (const std::exception& e) {
    MyLog::logException(e);
    return false;
  }
  try {
    // Cannot fail now: the same records applied to the same freshly loaded game above.
    loadROMData(*romFile);
    _romId = c.romId;
    applyRecords(*this, c);
  } catch (const std::exception& e) {
    MyLog::logException(e);
    isCrash = true;
    return false;
  }
  return true;
}

}  // namespace NesCore
