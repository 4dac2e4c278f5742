#include "core/console/mappers/MMAP5.h"
#include "snapshot/Archive.h"

namespace NesCore {

void MMAP5::Serialize(KIROCore::Archive& a) {
  for (int* v : {&prg_size, &chr_size, &sram_we_a, &sram_we_b, &graphic_mode, &nametable_mode}) a.Field(*v);
  // An int-array record: an empty one leaves the array as it is.
  a.Field(nametable_type);
  for (int* v : {&fill_chr, &fill_pal, &chr_mode, &split_control, &split_scroll, &irq_line, &split_page, &mult_a,
                 &mult_b, &irq_status, &irq_enable})
    a.Field(*v);
}

}  // namespace NesCore
