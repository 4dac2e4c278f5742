#pragma once
#include <vector>

#include "util/base/Bytes.h"

namespace KIROCore {
class Archive;
}  // namespace KIROCore

namespace NesCore {

class NES;

// The processor's view above internal RAM: register decoding, joypad ports and the
// cartridge banks. By itself it is mapper 0; the other mappers derive from it.
class MMAP {
 public:
  explicit MMAP(NES* aNes) : nes(aNes) {}
  virtual ~MMAP() = default;

  virtual void reset();
  virtual void write(int address, int value);
  virtual void writelow(int address, int value);
  virtual int load(int address);
  virtual int regLoad(int address);
  virtual void regWrite(int address, int value);
  virtual int joy1Read();
  virtual int joy2Read();
  virtual void loadROM();
  virtual void loadPRGROM();
  virtual void loadCHRROM();
  virtual void loadBatteryRam();
  virtual void loadRomBank(int bank, int address);
  virtual void loadVromBank(int bank, int address);
  virtual void load32kRomBank(int bank, int address);
  virtual void load8kVromBank(int bank4kStart, int address);
  virtual void load1kVromBank(int bank1k, int address);
  virtual void load2kVromBank(int bank2k, int address);
  virtual void load8kRomBank(int bank8k, int address);
  virtual void clockIrqCounter();
  // Whether the mapper holds the processor's normal interrupt line.
  virtual bool irqLine() const { return false; }
  // The picture unit's address bus moved to address (0x0000-0x3FFF) through a processor
  // access: the second $2006 write, or a $2007 read or write and its increment.
  virtual void latchAccess(int address);
  // The record is whatever Serialize lists; a refused record leaves the mapper as it was.
  KIROCore::Bytes ToBytes();
  bool FromBytes(const KIROCore::Bytes& aData);
  // The fields of the mapper's own record, in order, for writing and reading alike; none here.
  virtual void Serialize(KIROCore::Archive& aArchive);

  NES* nes;
  int joy1StrobeState = 0;
  int joy2StrobeState = 0;
  int joypadLastWrite = 0;
  bool zapperFired = false;
  int zapperX = 0;
  int zapperY = 0;

 protected:
  // Bank number reduced modulo the bank count of its kind (checked: never negative, never
  // a division by zero).
  int prgBankIndex(int bank) const;
  int chrBankIndex(int bank) const;
  // Block copies with their bounds checked; the character copy also places the bank's
  // shared pattern tiles into the picture unit's tile table.
  void copyToCpu(const std::vector<int>& src, int offset, int length, int address);
  void copyToPpu(int bank, int offset, int length, int address);
  bool zapperPixelWhite();
};

}  // namespace NesCore
