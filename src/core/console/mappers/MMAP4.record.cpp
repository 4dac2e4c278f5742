#include "core/console/mappers/MMAP4.h"
#include "snapshot/Archive.h"

namespace NesCore {

void MMAP4::Serialize(KIROCore::Archive& a) {
  for (int* v : {&command, &prgAddressSelect, &chrAddressSelect, &pageNumber, &irqCounter, &irqLatchValue, &irqEnable})
    a.Field(*v);
  a.Field(prgAddressChanged);
  // A running mapper only holds byte values in its counters, single bits in its mode fields and
  // two flag bits (IRQ_HELD, A12_HIGH) in pageNumber.
  const auto in = [](int x, int hi) { return x >= 0 && x <= hi; };
  a.Check(in(command, 7) && in(prgAddressSelect, 1) && in(chrAddressSelect, 1) && in(pageNumber, 3) &&
              in(irqCounter, 255) && in(irqLatchValue, 255) && in(irqEnable, 1),
          "MMC3: snapshot record out of range.");
}

}  // namespace NesCore
