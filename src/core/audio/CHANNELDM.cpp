#include "core/audio/CHANNELDM.h"

#include "core/audio/PAPU.h"
#include "core/console/CPU.h"
#include "core/console/MMAP.h"
#include "core/console/NES.h"

namespace NesCore {

CHANNELDM::CHANNELDM(PAPU* aOtherPapu) : papu(aOtherPapu) {}

void CHANNELDM::reset() {
  isEnabled = false;
  irqGenerated = false;
  playMode = MODE_NORMAL;
  dmaFrequency = 0;
  dmaCounter = 0;
  deltaCounter = 0;
  playStartAddress = 0;
  playAddress = 0;
  playLength = 0;
  playLengthCounter = 0;
  sample = 0;
  dacLsb = 0;
  shiftCounter = 0;
  reg4012 = 0;
  reg4013 = 0;
  data = 0;
}

void CHANNELDM::writeReg(int address, int value) {
  switch (address) {
    case 0x4010: {
      const int mode = value >> 6;
      if (mode == 0)
        playMode = MODE_NORMAL;
      else if ((mode & 1) == 1)
        playMode = MODE_LOOP;
      else if (mode == 2)
        playMode = MODE_IRQ;
      if ((value & 0x80) == 0) irqGenerated = false;
      dmaFrequency = papu->getDmcFrequency(value & 0xF);
      break;
    }
    case 0x4011:
      deltaCounter = (value >> 1) & 63;
      dacLsb = value & 1;
      sample = value & 0x7F;
      break;
    // Start and length take effect at the next start of a sample; the one playing goes on.
    case 0x4012:
      reg4012 = value;
      playStartAddress = (value << 6) | 0x0C000;
      break;
    case 0x4013:
      reg4013 = value;
      playLength = (value << 4) | 1;
      break;
    case 0x4015:
      // setEnabled has already taken bit 4 (and restarted a finished sample).
      irqGenerated = false;
      break;
    default:
      break;
  }
}

// Enabling restarts the sample only when it has finished: a sample still playing goes on
// (writing $4015 again every frame does not make drums stutter). Disabling stops it.
void CHANNELDM::setEnabled(bool value) {
  if (!value) {
    playLengthCounter = 0;
  } else if (playLengthCounter == 0) {
    playAddress = playStartAddress;
    playLengthCounter = playLength;
  }
  isEnabled = value;
}

// Status bit of $4015: set while sample bytes remain to be fetched.
int CHANNELDM::getLengthStatus() const { return (playLengthCounter == 0 || !isEnabled) ? 0 : 1; }

void CHANNELDM::clockDmc() {
  if (hasSample) {
    if ((data & 1) == 0) {
      if (deltaCounter > 0) deltaCounter--;
    } else {
      if (deltaCounter < 63) deltaCounter++;
    }
    sample = isEnabled ? (deltaCounter << 1) + dacLsb : 0;
    data >>= 1;
  }
  dmaCounter--;
  if (dmaCounter <= 0) {
    hasSample = false;
    endOfSample();
    dmaCounter = 8;
  }
  if (irqGenerated) papu->nes->cpu->requestIrq(CPU::IRQ_NORMAL);
}

void CHANNELDM::endOfSample() {
  if (playLengthCounter == 0 && playMode == MODE_LOOP) {
    playAddress = playStartAddress;
    playLengthCounter = playLength;
  }
  if (playLengthCounter > 0) {
    nextSample();
    if (playLengthCounter == 0 && playMode == MODE_IRQ) irqGenerated = true;
  }
}

void CHANNELDM::nextSample() {
  data = papu->nes->mmap->load(playAddress);
  papu->nes->cpu->haltCycles(4);
  playLengthCounter--;
  playAddress++;
  if (playAddress > 0xFFFF) playAddress = 0x8000;
  hasSample = true;
}

}  // namespace NesCore
