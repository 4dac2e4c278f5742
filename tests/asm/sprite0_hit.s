; Sprite-0 hit: sprite 0 (an opaque 8x8 tile) over an opaque background raises
; $2002 bit 6 during the frame; the flag is cleared again at the end of vertical
; blank; a transparent sprite 0 and a frame with sprites hidden raise nothing.

.include "common.inc"

INES_HEADER 2, 1, 0, 0

OAM = $0200

.segment "ZEROPAGE"
frames: .res 1

.segment "CODE"

; Copies sprite memory from OAM during vertical blank.
.macro SPRITE_DMA
  lda #0
  sta $2003
  lda #>OAM
  sta $4014
.endmacro

.macro SCROLL_ZERO
  bit $2002
  lda #0
  sta $2005
  sta $2005
  sta $2000
.endmacro

reset:
  RESET_PROLOGUE
  REPORT_BEGIN
  WAIT_VBLANK
  WAIT_VBLANK

  ; palette: black background, white colour 1 for tiles and sprites
  PPU_ADDR $3F00
  ldx #0
: lda palette, x
  sta $2007
  inx
  cpx #32
  bne :-

  ; every name-table cell shows the solid tile 1, attributes 0
  PPU_ADDR $2000
  lda #1
  ldx #0
  ldy #0
: sta $2007
  inx
  bne :-
  iny
  cpy #3
  bne :-
: sta $2007             ; 768 + 192 = 960 cells
  inx
  cpx #192
  bne :-
  lda #0
  ldx #64
: sta $2007
  dex
  bne :-

  ; sprite 0 at (120, 101), every other sprite below the picture
  ldx #0
  lda #$F0
: sta OAM, x
  inx
  bne :-
  lda #100
  sta OAM + 0
  lda #1
  sta OAM + 1
  lda #0
  sta OAM + 2
  lda #120
  sta OAM + 3

  bit $2002
  lda $2002
  and #$40
  EXPECT_A 0, 1, "hit flag set before rendering"

  ; 2: with background and sprites shown, the hit comes within three frames
  WAIT_VBLANK
  SPRITE_DMA
  SCROLL_ZERO
  lda #$1E
  sta $2001
  jsr wait_hit
  EXPECT_A 0, 2, "sprite 0 hit never set"

  ; 3: the flag is cleared at the end of the next vertical blank
  WAIT_VBLANK
  jsr wait_clear
  EXPECT_A 0, 3, "sprite 0 hit not cleared after vertical blank"

  ; 4: a transparent sprite 0 (tile 0) never hits
  WAIT_VBLANK
  lda #0
  sta OAM + 1
  SPRITE_DMA
  SCROLL_ZERO
  jsr wait_clear
  EXPECT_A 0, 4, "flag stuck before the transparent sprite frame"
  jsr expect_no_hit
  EXPECT_A 0, 5, "transparent sprite 0 hit"

  ; 6: an opaque sprite 0 with sprites hidden never hits
  WAIT_VBLANK
  lda #1
  sta OAM + 1
  SPRITE_DMA
  SCROLL_ZERO
  lda #$0E
  sta $2001
  jsr wait_clear
  EXPECT_A 0, 6, "flag stuck before the hidden sprite frame"
  jsr expect_no_hit
  EXPECT_A 0, 7, "hidden sprite 0 hit"

  ; 8: shown again, it hits again
  lda #$1E
  sta $2001
  jsr wait_hit
  EXPECT_A 0, 8, "sprite 0 hit not set again"

  lda #0
  sta $2001
  REPORT 0, "passed"

; Polls until bit 6 of $2002 is set; A = 0 on a hit, 1 after three vertical blanks.
wait_hit:
  lda #0
  sta frames
@poll:
  lda $2002
  tay
  and #$40
  bne @hit
  tya
  bpl @poll
  inc frames
  lda frames
  cmp #3
  bne @poll
  lda #1
  rts
@hit:
  lda #0
  rts

; Polls until bit 6 of $2002 is clear; A = 0 once it is, 1 after three vertical blanks.
wait_clear:
  lda #0
  sta frames
@poll:
  lda $2002
  tay
  and #$40
  beq @clear
  tya
  bpl @poll
  inc frames
  lda frames
  cmp #3
  bne @poll
  lda #1
  rts
@clear:
  lda #0
  rts

; Polls until the next vertical blank; A = 1 when bit 6 was seen set on the way.
expect_no_hit:
@poll:
  lda $2002
  tay
  and #$40
  bne @hit
  tya
  bpl @poll
  lda #0
  rts
@hit:
  lda #1
  rts

nmi:
irq:
  rti

palette:
  .byte $0F, $30, $30, $30, $0F, $30, $30, $30, $0F, $30, $30, $30, $0F, $30, $30, $30
  .byte $0F, $30, $30, $30, $0F, $30, $30, $30, $0F, $30, $30, $30, $0F, $30, $30, $30

.segment "VECTORS"
  .word nmi, reset, irq

.segment "CHARS"
  .res 16, 0                 ; tile 0: transparent
  .res 8, $FF                ; tile 1: solid colour 1
  .res 8, $00
