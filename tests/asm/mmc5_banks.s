; MMC5 (mapper 5), the parts games use before their first frame: the four program-bank
; modes of $5100 with $5114-$5117 (mode 3 and $5117 = $FF at power-on), code run from
; expansion RAM as $5104 allows, work RAM guarded by $5102/$5103, the multiplier, and the
; scanline interrupt ($5203 compare, $5204 enable, its read giving pending and in-frame and
; acknowledging), which waits while the I flag masks it.

.include "common.inc"

INES_HEADER 8, 1, 5, 0

.segment "ZEROPAGE"
irqs:     .res 1   ; interrupts taken
status:   .res 1   ; what the handler read from $5204
ranram:   .res 1

; The first byte of 8 KB bank k is k; bank 15 is the code bank below.
.segment "BANKS"
.repeat 15, k
  .byte k
  .res 8191, $FF
.endrepeat

; Continues when the first bytes at $8000, $A000, $C000 are at8, atA, atC; else reports code.
.macro EXPECT_BANKS at8, atA, atC, code, text
  lda $8000
  EXPECT_A at8, code, text
  lda $A000
  EXPECT_A atA, code, text
  lda $C000
  EXPECT_A atC, code, text
.endmacro

.segment "CODE"
  .byte 15

reset:
  RESET_PROLOGUE
  ; work RAM holds the test report: make it writable first
  lda #2
  sta $5102
  lda #1
  sta $5103
  REPORT_BEGIN

  ; power-on: the last bank everywhere
  EXPECT_BANKS 15, 15, 15, $01, "power-on: not the last bank everywhere"

  ; mode 3: four 8 KB banks
  lda #$81
  sta $5114
  lda #$82
  sta $5115
  lda #$83
  sta $5116
  EXPECT_BANKS 1, 2, 3, $02, "mode 3 banks"

  ; mode 0: one 32 KB bank from $5117 (12-15, the code bank stays at $E000)
  lda #0
  sta $5100
  EXPECT_BANKS 12, 13, 14, $03, "mode 0 banks"

  ; mode 1: 16 KB from $5115 ($86: 6 and 7) and from $5117 (14 and 15)
  lda #$86
  sta $5115
  lda #1
  sta $5100
  EXPECT_BANKS 6, 7, 14, $04, "mode 1 banks"

  ; mode 2: 16 KB from $5115, 8 KB from $5116 and $5117
  lda #$89
  sta $5116
  lda #2
  sta $5100
  EXPECT_BANKS 6, 7, 9, $05, "mode 2 banks"
  lda #3
  sta $5100
  EXPECT_BANKS 1, 6, 9, $06, "back to mode 3"

  ; expansion RAM in mode 2: a routine copied there runs
  lda #2
  sta $5104
  ldx #0
: lda exram_code, x
  sta $5C00, x
  inx
  cpx #exram_code_end - exram_code
  bne :-
  lda #0
  sta ranram
  jsr $5C00
  lda ranram
  EXPECT_A $5A, $07, "code in expansion RAM did not run"
  lda $5C00
  EXPECT_A $A9, $08, "expansion RAM does not read back in mode 2"
  ; mode 3: read-only
  lda #3
  sta $5104
  lda #$00
  sta $5C00
  lda $5C00
  EXPECT_A $A9, $09, "expansion RAM took a write in mode 3"
  ; mode 0: no reads
  lda #0
  sta $5104
  lda $5C00
  EXPECT_A $00, $0A, "expansion RAM reads back in mode 0"

  ; work RAM: guarded unless $5102 = 2 and $5103 = 1
  lda #$77
  sta $7F00
  lda #0
  sta $5103
  lda #$11
  sta $7F00
  lda #1
  sta $5103
  lda $7F00
  EXPECT_A $77, $0B, "work RAM took a write while guarded"

  ; the multiplier: 200 x 200 = $9C40
  lda #200
  sta $5205
  sta $5206
  lda $5205
  EXPECT_A $40, $0C, "multiplier low byte"
  lda $5206
  EXPECT_A $9C, $0D, "multiplier high byte"

  ; the scanline interrupt at line 100, with the background shown
  WAIT_VBLANK
  lda #0
  sta irqs
  lda #100
  sta $5203
  lda #$80
  sta $5204
  lda #$08
  sta $2001
  ; masked: the request waits through the rest of the frame's picture
  WAIT_VBLANK
  lda irqs
  EXPECT_A 0, $0E, "an interrupt was taken while masked"
  cli
  nop
  sei
  lda irqs
  EXPECT_A 1, $0F, "the masked interrupt was lost"
  lda status
  EXPECT_A $80, $10, "the held interrupt did not read pending (outside the frame)"
  ; unmasked: taken inside the frame, where $5204 reports pending and in-frame (the
  ; request of the frame just passed, held meanwhile, is acknowledged first)
  WAIT_VBLANK
  lda $5204
  cli
: lda irqs
  cmp #2
  bne :-
  sei
  lda status
  EXPECT_A $C0, $11, "$5204 did not read pending and in-frame"
  lda $5204
  and #$80
  EXPECT_A $00, $12, "reading $5204 did not acknowledge"

  lda #0
  sta $2001
  REPORT 0, "mmc5_banks passed"

; Copied to $5C00: sets ranram to $5A.
exram_code:
  lda #$5A
  sta ranram
  rts
exram_code_end:

irq:
  pha
  lda $5204            ; acknowledges
  sta status
  inc irqs
  pla
  rti

nmi:
  rti

.segment "VECTORS"
  .word nmi, reset, irq
