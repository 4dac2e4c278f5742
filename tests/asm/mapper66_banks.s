; GNROM (mapper 66) bank switching: every value written to $8000-$FFFF selects the 32 KB
; program bank in bits 4-5 and the 8 KB character bank in bits 0-1.
; The first byte of every 16 KB program half holds its 16 KB bank number; every byte of
; 4 KB character bank k holds $C0 + k. All four program banks carry the same code, so
; execution goes on at the next instruction whichever bank is selected.

.include "common.inc"

INES_HEADER 8, 4, 66, 0

; Selects with value and checks program bank prg (halves 2*prg, 2*prg+1) and
; character bank chr (4 KB banks 2*chr, 2*chr+1); failures report code to code+3.
.macro SELECT value, prg, chr, code
  lda #value
  sta $8000 + code
  lda $8000
  EXPECT_A 2 * prg, code, "wrong program bank at $8000"
  lda $C000
  EXPECT_A 2 * prg + 1, code + 1, "wrong program bank at $C000"
  PPU_READ $0000
  EXPECT_A $C0 + 2 * chr, code + 2, "wrong character bank at $0000"
  PPU_READ $1000
  EXPECT_A $C0 + 2 * chr + 1, code + 3, "wrong character bank at $1000"
.endmacro

.macro PROGRAM
  RESET_PROLOGUE
  REPORT_BEGIN
  ; power-on: 32 KB bank 0 and 8 KB character bank 0
  lda $8000
  EXPECT_A 0, 1, "power-on program bank is not 0"
  lda $C000
  EXPECT_A 1, 2, "power-on upper half is not bank 1"
  PPU_READ $0000
  EXPECT_A $C0, 3, "power-on character bank is not 0"
  SELECT $21, 2, 1, $10
  SELECT $33, 3, 3, $20
  SELECT $10, 1, 0, $30
  SELECT $02, 0, 2, $40
  SELECT $F5, 3, 1, $50   ; bits 6-7 and 2-3 are not part of the selection
  SELECT $00, 0, 0, $60
  REPORT 0, "mapper 66 banks passed"
.endmacro

.macro BANK n
  .segment .sprintf("BANK%dL", n)
  .scope
  .byte 2 * n
reset:
  PROGRAM
nmi:
irq:
  rti
  .segment .sprintf("BANK%dH", n)
  .byte 2 * n + 1
  .segment .sprintf("VEC%d", n)
  .word nmi, reset, irq
  .endscope
.endmacro

BANK 0
BANK 1
BANK 2
BANK 3

.segment "CHARS"
.repeat 8, k
  .res $1000, $C0 + k
.endrepeat
