#include "core/console/CPU.h"
#include "snapshot/SnapshotRecord.h"

// The processor's snapshot record: memory, registers, flags, decode table, interrupt state.
namespace NesCore {

void CPU::Serialize(KIROCore::Archive& a) {
  a.Field(mem);
  a.Field(cyclesToHalt);
  a.Field(irqRequested);
  for (int* v : {&REG_ACC, &REG_X, &REG_Y, &REG_SP, &REG_PC, &REG_PC_NEW, &REG_STATUS, &F_CARRY, &F_DECIMAL,
                 &F_INTERRUPT, &F_INTERRUPT_NEW, &F_OVERFLOW, &F_SIGN, &F_ZERO, &F_NOTUSED, &F_NOTUSED_NEW, &F_BRK,
                 &F_BRK_NEW})
    a.Field(*v);
  a.Field(opdata);
  a.Field(crash);
  a.Field(irqType);
}

KIROCore::Bytes CPU::ToBytes() { return KIROCore::SnapshotRecord::Write(*this); }
bool CPU::FromBytes(const KIROCore::Bytes& aData) { return KIROCore::SnapshotRecord::Read(aData, *this); }

}  // namespace NesCore
