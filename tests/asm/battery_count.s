; Counts its own starts in battery-backed cartridge RAM (header bit 1 of byte 6).
; $7F00-$7F03 hold "CNT!" once the RAM has been set up; $7F04 counts the starts since then.
; A start with the mark in place adds one; any other start writes the mark and a count of 1.
; The count also shows as the backdrop colour, so a screen of it differs per start.

.include "common.inc"

INES_HEADER 2, 1, 0, $02

MARK  = $7F00
COUNT = $7F04

.segment "CODE"

reset:
  RESET_PROLOGUE
  ldx #3
check:
  lda MARK, x
  cmp mark, x
  bne fresh
  dex
  bpl check
  inc COUNT
  jmp show
fresh:
  ldx #3
copy:
  lda mark, x
  sta MARK, x
  dex
  bpl copy
  lda #1
  sta COUNT
show:
  WAIT_VBLANK
  PPU_ADDR $3F00
  lda COUNT
  and #$0F
  ora #$10
  sta $2007
  lda #0
  sta $2005
  sta $2005
  lda #$08
  sta $2001             ; background on
forever:
  jmp forever

nmi:
irq:
  rti

.segment "RODATA"
mark:
  .byte "CNT!"

.segment "VECTORS"
  .word nmi, reset, irq
