; Joypad ports: the 24-step read sequence of $4016 and $4017 and the strobe edge.
; The host holds A and Right on joypad 1 and B and Start on joypad 2 before the start.
; Each port reads its eight buttons ($41 held, $40 released), then 0 for steps 9-19, 1 for
; step 20, 0 for steps 21-24, and starts over. $4017 adds $08 while the light gun sees
; no white pixel. Only a write of 1 followed by a write of 0 rewinds both ports; while the
; strobe bit is 1 every read gives button A and the sequence stays where it is.

.include "common.inc"

INES_HEADER 2, 1, 0, 0

COUNT = 25

.segment "BSS"
buf: .res COUNT

.segment "CODE"

; Fills buf with COUNT reads of port.
.macro READ_PORT port
  .local loop
  ldx #0
loop:
  lda port
  sta buf, x
  inx
  cpx #COUNT
  bne loop
.endmacro

; Compares buf with table; a mismatch at step i reports base + i.
.macro CHECK table, base, text
  .local loop, ok
  ldx #0
loop:
  lda buf, x
  cmp table, x
  bne :+
  inx
  cpx #COUNT
  bne loop
  jmp ok
: txa
  clc
  adc #base
  REPORT_A text
ok:
.endmacro

.macro STROBE
  lda #1
  sta $4016
  lda #0
  sta $4016
.endmacro

reset:
  RESET_PROLOGUE
  REPORT_BEGIN

  STROBE
  READ_PORT $4016
  CHECK expect1, $01, "joypad 1 read sequence"

  STROBE
  READ_PORT $4017
  CHECK expect2, $21, "joypad 2 read sequence"

  ; a second 0 is no falling edge: the sequence goes on
  STROBE
  ldx #5
: lda $4016
  dex
  bne :-
  lda #0
  sta $4016
  lda $4016            ; step 6: Down
  lda $4016            ; step 7: Left
  lda $4016            ; step 8: Right (held)
  EXPECT_A $41, $40, "writing 0 twice rewound the sequence"
  ; with the strobe high every read is button A, and the sequence does not move
  lda #1
  sta $4016
  lda $4016
  EXPECT_A $41, $41, "a read with the strobe high is not button A"
  lda $4016
  EXPECT_A $41, $44, "a read with the strobe high advanced the sequence"
  lda $4017            ; port 2: A (released)
  EXPECT_A $48, $45, "port 2 with the strobe high is not button A"
  lda #0
  sta $4016
  lda $4016            ; rewound: A (held)
  EXPECT_A $41, $42, "1 then 0 did not rewind the sequence"
  lda $4016            ; then B (released)
  EXPECT_A $40, $46, "the sequence does not go on after the strobe"
  lda $4017            ; port 2 was rewound too: A (released)
  EXPECT_A $48, $43, "1 then 0 did not rewind port 2"

  REPORT 0, "joypad passed"

nmi:
irq:
  rti

.segment "RODATA"
expect1:
  .byte $41, $40, $40, $40, $40, $40, $40, $41
  .byte 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0
  .byte $41
expect2:
  .byte $48, $49, $48, $49, $48, $48, $48, $48
  .byte 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 9, 8, 8, 8, 8
  .byte $48

.segment "VECTORS"
  .word nmi, reset, irq
