; UNROM (mapper 2) bank switching: a write to $8000-$FFFF selects the 16 KB bank at $8000
; (modulo the bank count); the last bank stays at $C000. The first byte of every bank holds
; its number. Without character ROM the pattern memory is writable RAM.

.include "common.inc"

INES_HEADER 8, 0, 2, 0

.repeat 7, n
  .segment .sprintf("BANK%d", n)
  .byte n
.endrepeat

.segment "CODE"
  .byte 7

; Selects bank value with a write to addr and expects bank at $8000.
.macro SELECT value, addr, bank, code
  lda #value
  sta addr
  lda $8000
  EXPECT_A bank, code, "wrong program bank at $8000"
  lda $C000
  EXPECT_A 7, code + 1, "the last bank left $C000"
.endmacro

reset:
  RESET_PROLOGUE
  REPORT_BEGIN
  lda $8000
  EXPECT_A 0, 1, "power-on bank at $8000 is not 0"
  lda $C000
  EXPECT_A 7, 2, "power-on bank at $C000 is not the last"
  SELECT 1, $8000, 1, $10
  SELECT 2, $9000, 2, $12
  SELECT 3, $A000, 3, $14
  SELECT 4, $B000, 4, $16
  SELECT 5, $C000, 5, $18
  SELECT 6, $E000, 6, $1A
  SELECT 7, $FFF0, 7, $1C
  SELECT 9, $8000, 1, $1E   ; 9 mod 8
  SELECT 0, $8000, 0, $20
  ; character RAM keeps what is written
  PPU_ADDR $0010
  lda #$5A
  sta $2007
  lda #$A5
  sta $2007
  PPU_READ $0010
  EXPECT_A $5A, $30, "character RAM did not keep a byte"
  lda $2007
  EXPECT_A $A5, $31, "character RAM did not keep the next byte"
  REPORT 0, "mapper 2 banks passed"

nmi:
irq:
  rti

.segment "VECTORS"
  .word nmi, reset, irq
