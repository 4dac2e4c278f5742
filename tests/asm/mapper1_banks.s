; MMC1 (mapper 1) bank switching through the serial port: five writes of bit 0 load one of
; the four registers (chosen by the address of the fifth write); a write with bit 7 set
; clears the port. The first byte of every 16 KB program bank holds its number; every byte
; of 4 KB character bank k holds $C0 + k. The modes that switch $C000 are probed from RAM.

.include "common.inc"

.import __RAMCODE_LOAD__, __RAMCODE_RUN__, __RAMCODE_SIZE__

INES_HEADER 8, 2, 1, 0

.segment "ZEROPAGE"
probe8:  .res 1
probeC:  .res 1

.repeat 7, n
  .segment .sprintf("BANK%d", n)
  .byte n
.endrepeat

; Loads the register at addr with the five low bits of A, lowest first.
.macro MMC1_WRITE addr
  .repeat 4
    sta addr
    lsr a
  .endrepeat
  sta addr
.endmacro

.segment "RAMCODE"
; A = value for the program register; reads the banks at $8000 and $C000, then loads the
; register with X, which must bring the code bank (7) back to $C000 in the current mode.
probe:
  MMC1_WRITE $E000
  lda $8000
  sta probe8
  lda $C000
  sta probeC
  txa
  MMC1_WRITE $E000
  rts

.segment "CODE"
  .byte 7

reset:
  RESET_PROLOGUE
  REPORT_BEGIN
  ldx #0
copy:
  lda __RAMCODE_LOAD__, x
  sta __RAMCODE_RUN__, x
  inx
  cpx #<__RAMCODE_SIZE__
  bne copy

  ; power-on: first bank at $8000, last at $C000, character banks 0 and 1
  lda $8000
  EXPECT_A 0, 1, "power-on bank at $8000 is not 0"
  lda $C000
  EXPECT_A 7, 2, "power-on bank at $C000 is not the last"
  PPU_READ $0000
  EXPECT_A $C0, 3, "power-on character bank 0 missing"
  PPU_READ $1000
  EXPECT_A $C1, 4, "power-on character bank 1 missing"

  ; program register: 16 KB bank at $8000
  lda #1
  MMC1_WRITE $E000
  lda $8000
  EXPECT_A 1, $10, "program register did not select bank 1"
  lda #3
  MMC1_WRITE $E000
  lda $8000
  EXPECT_A 3, $11, "program register did not select bank 3"
  lda $C000
  EXPECT_A 7, $12, "the last bank left $C000"

  ; a write with bit 7 set drops the bits collected so far
  lda #1
  sta $E000
  lda #$80
  sta $A000
  lda #5
  MMC1_WRITE $E000
  lda $8000
  EXPECT_A 5, $13, "bit 7 write did not clear the serial port"

  ; control $1E: 4 KB character switching; registers 1 and 2 pick the two halves
  lda #$1E
  MMC1_WRITE $8000
  lda #2
  MMC1_WRITE $A000
  lda #3
  MMC1_WRITE $C000
  PPU_READ $0000
  EXPECT_A $C2, $20, "4 KB character bank 2 missing at $0000"
  PPU_READ $1000
  EXPECT_A $C3, $21, "4 KB character bank 3 missing at $1000"

  ; control $0E: 8 KB character switching through register 1
  lda #$0E
  MMC1_WRITE $8000
  lda #0
  MMC1_WRITE $A000
  PPU_READ $0000
  EXPECT_A $C0, $22, "8 KB character bank: 0 missing at $0000"
  PPU_READ $1000
  EXPECT_A $C1, $23, "8 KB character bank: 1 missing at $1000"
  lda #1               ; register 2 is ignored in 8 KB mode
  MMC1_WRITE $C000
  PPU_READ $1000
  EXPECT_A $C1, $24, "register 2 switched in 8 KB mode"

  ; control $0A: the program register switches $C000 (probed from RAM)
  lda #$0A
  MMC1_WRITE $8000
  lda #4
  ldx #7               ; bank 7 back at $C000
  jsr probe
  lda probeC
  EXPECT_A 4, $30, "16 KB switching of $C000 did not load bank 4"
  lda probe8
  EXPECT_A 5, $31, "16 KB switching of $C000 changed $8000"

  ; control $02: 32 KB switching; bank 1 is 16 KB banks 2 and 3
  lda #$02
  MMC1_WRITE $8000
  lda #1
  ldx #3               ; 32 KB bank 3: banks 6 and 7
  jsr probe
  lda probe8
  EXPECT_A 2, $32, "32 KB bank 1: bank 2 missing at $8000"
  lda probeC
  EXPECT_A 3, $33, "32 KB bank 1: bank 3 missing at $C000"
  lda $8000
  EXPECT_A 6, $34, "32 KB bank 3: bank 6 missing at $8000"

  ; a bit 7 write to the control register restores 16 KB switching of $8000
  lda #$80
  sta $8000
  lda #2
  MMC1_WRITE $E000
  lda $8000
  EXPECT_A 2, $40, "bit 7 write did not restore 16 KB switching"
  lda $C000
  EXPECT_A 7, $41, "16 KB switching of $8000 changed $C000"

  REPORT 0, "mapper 1 banks passed"

nmi:
irq:
  rti

.segment "VECTORS"
  .word nmi, reset, irq

.segment "CHARS"
.repeat 4, k
  .res $1000, $C0 + k
.endrepeat
