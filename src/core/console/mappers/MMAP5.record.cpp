#include <stdexcept>

#include "core/console/mappers/MMAP5.h"
#include "snapshot/BinaryReader.h"
#include "snapshot/BinaryWriter.h"

namespace NesCore {

void MMAP5::Save(KIROCore::BinaryWriter& aSaveStream) {
  aSaveStream.WriteInt(prg_size);
  aSaveStream.WriteInt(chr_size);
  aSaveStream.WriteInt(sram_we_a);
  aSaveStream.WriteInt(sram_we_b);
  aSaveStream.WriteInt(graphic_mode);
  aSaveStream.WriteInt(nametable_mode);
  // Int array: a byte-array record of 4 bytes per entry.
  aSaveStream.WriteInt(static_cast<int>(4 * nametable_type.size()));
  for (int v : nametable_type) aSaveStream.WriteInt(v);
  aSaveStream.WriteInt(fill_chr);
  aSaveStream.WriteInt(fill_pal);
  aSaveStream.WriteInt(chr_mode);
  aSaveStream.WriteInt(split_control);
  aSaveStream.WriteInt(split_scroll);
  aSaveStream.WriteInt(irq_line);
  aSaveStream.WriteInt(split_page);
  aSaveStream.WriteInt(mult_a);
  aSaveStream.WriteInt(mult_b);
  aSaveStream.WriteInt(irq_status);
  aSaveStream.WriteInt(irq_enable);
}

void MMAP5::Load(KIROCore::BinaryReader& aLoadStream) {
  prg_size = aLoadStream.ReadInt();
  chr_size = aLoadStream.ReadInt();
  sram_we_a = aLoadStream.ReadInt();
  sram_we_b = aLoadStream.ReadInt();
  graphic_mode = aLoadStream.ReadInt();
  nametable_mode = aLoadStream.ReadInt();
  // An empty record leaves the array as it is; any other length must match it exactly.
  const int n = aLoadStream.ReadInt();
  if (n > 0) {
    const KIROCore::Bytes b = aLoadStream.ReadBytes(static_cast<size_t>(n));
    if (b.size() != 4 * nametable_type.size()) throw std::runtime_error("KIRO: wrong size array - int!");
    for (size_t i = 0; i < nametable_type.size(); i++)
      nametable_type[i] = static_cast<int>(static_cast<uint32_t>(b[4 * i]) | static_cast<uint32_t>(b[4 * i + 1]) << 8 |
                                           static_cast<uint32_t>(b[4 * i + 2]) << 16 |
                                           static_cast<uint32_t>(b[4 * i + 3]) << 24);
  }
  fill_chr = aLoadStream.ReadInt();
  fill_pal = aLoadStream.ReadInt();
  chr_mode = aLoadStream.ReadInt();
  split_control = aLoadStream.ReadInt();
  split_scroll = aLoadStream.ReadInt();
  irq_line = aLoadStream.ReadInt();
  split_page = aLoadStream.ReadInt();
  mult_a = aLoadStream.ReadInt();
  mult_b = aLoadStream.ReadInt();
  irq_status = aLoadStream.ReadInt();
  irq_enable = aLoadStream.ReadInt();
}

}  // namespace NesCore
