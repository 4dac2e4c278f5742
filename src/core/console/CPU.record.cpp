#include "core/console/CPU.h"
#include "snapshot/SnapshotRecord.h"

// The processor's snapshot record: memory, registers, flags, decode table, interrupt state.
namespace NesCore {

using KIROCore::BinaryReader;
using KIROCore::BinaryWriter;
using KIROCore::SnapshotRecord;
using KIROCore::StreamUtils;

KIROCore::Bytes CPU::ToBytes() {
  return SnapshotRecord::Make([this](BinaryWriter& w) {
    StreamUtils::Write(w, mem);
    StreamUtils::Write(w, cyclesToHalt);
    StreamUtils::Write(w, irqRequested);
    StreamUtils::Write(w, REG_ACC);
    StreamUtils::Write(w, REG_X);
    StreamUtils::Write(w, REG_Y);
    StreamUtils::Write(w, REG_SP);
    StreamUtils::Write(w, REG_PC);
    StreamUtils::Write(w, REG_PC_NEW);
    StreamUtils::Write(w, REG_STATUS);
    StreamUtils::Write(w, F_CARRY);
    StreamUtils::Write(w, F_DECIMAL);
    StreamUtils::Write(w, F_INTERRUPT);
    StreamUtils::Write(w, F_INTERRUPT_NEW);
    StreamUtils::Write(w, F_OVERFLOW);
    StreamUtils::Write(w, F_SIGN);
    StreamUtils::Write(w, F_ZERO);
    StreamUtils::Write(w, F_NOTUSED);
    StreamUtils::Write(w, F_NOTUSED_NEW);
    StreamUtils::Write(w, F_BRK);
    StreamUtils::Write(w, F_BRK_NEW);
    StreamUtils::Write(w, opdata);
    StreamUtils::Write(w, crash);
    StreamUtils::Write(w, irqType);
  });
}

bool CPU::FromBytes(const KIROCore::Bytes& aData) {
  return SnapshotRecord::Apply(aData, [this](BinaryReader& r) {
    StreamUtils::Read(r, mem);
    StreamUtils::Read(r, cyclesToHalt);
    StreamUtils::Read(r, irqRequested);
    StreamUtils::Read(r, REG_ACC);
    StreamUtils::Read(r, REG_X);
    StreamUtils::Read(r, REG_Y);
    StreamUtils::Read(r, REG_SP);
    StreamUtils::Read(r, REG_PC);
    StreamUtils::Read(r, REG_PC_NEW);
    StreamUtils::Read(r, REG_STATUS);
    StreamUtils::Read(r, F_CARRY);
    StreamUtils::Read(r, F_DECIMAL);
    StreamUtils::Read(r, F_INTERRUPT);
    StreamUtils::Read(r, F_INTERRUPT_NEW);
    StreamUtils::Read(r, F_OVERFLOW);
    StreamUtils::Read(r, F_SIGN);
    StreamUtils::Read(r, F_ZERO);
    StreamUtils::Read(r, F_NOTUSED);
    StreamUtils::Read(r, F_NOTUSED_NEW);
    StreamUtils::Read(r, F_BRK);
    StreamUtils::Read(r, F_BRK_NEW);
    StreamUtils::Read(r, opdata);
    StreamUtils::Read(r, crash);
    StreamUtils::Read(r, irqType);
  });
}

}  // namespace NesCore
