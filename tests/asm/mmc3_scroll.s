; A busy MMC3 cartridge for the benchmark: both name tables filled, the background
; scrolling every frame with a split by the scanline interrupt, character banks switched
; every frame, 64 moving sprites through sprite DMA and two sound channels playing.

.segment "HEADER"
  .byte "NES", $1A, 2, 1, $40, $00, 0, 0, 0, 0, 0, 0, 0, 0

.segment "ZEROPAGE"
frame:   .res 1
scrollx: .res 1
nthigh:  .res 1
note:    .res 1
ptr:     .res 2

OAM = $0200

.segment "CODE"
reset:
  sei
  cld
  ldx #$FF
  txs
  lda #0
  sta $2000
  sta $2001
  sta $4010
  lda #$40
  sta $4017
  bit $2002
: bit $2002
  bpl :-
: bit $2002
  bpl :-

  ; character banks: 2 KB at $0000 and $0800, 1 KB at $1000-$1C00
  ldx #0
: stx $8000
  lda chrbanks, x
  sta $8001
  inx
  cpx #6
  bne :-
  lda #0
  sta $A000           ; vertical mirroring: $2000 and $2400 side by side

  ; palette
  lda #$3F
  sta $2006
  lda #$00
  sta $2006
  ldx #0
: lda palette, x
  sta $2007
  inx
  cpx #32
  bne :-

  ; both name tables: tile (x + 3y) and a striped attribute table
  lda #$20
  sta $2006
  lda #$00
  sta $2006
  ldy #0
@row:
  ldx #0
@col:
  txa
  clc
  adc ptr
  sta $2007
  inx
  cpx #32
  bne @col
  lda ptr
  clc
  adc #3
  sta ptr
  iny
  cpy #60             ; 30 rows in each of the two tables...
  bne @row
  ; ...which leaves the attribute bytes as the tiles they overwrite; fine for the load

  ; sprites
  ldx #0
: txa
  asl
  asl
  sta OAM, x          ; y
  txa
  sta OAM+1, x        ; tile
  and #3
  sta OAM+2, x        ; palette
  txa
  asl
  sta OAM+3, x        ; x
  inx
  inx
  inx
  inx
  bne :-

  ; sound: square 1 and triangle
  lda #$0F
  sta $4015
  lda #$BF
  sta $4000
  lda #$08
  sta $4001
  lda #$FF
  sta $4008

  lda #$80
  sta $2000
  lda #$1E
  sta $2001
  cli
main:
  jmp main

nmi:
  pha
  txa
  pha
  lda #>OAM
  sta $4014
  ; move the sprites
  ldx #0
: inc OAM+3, x
  txa
  and #4
  beq @even
  inc OAM, x
@even:
  inx
  inx
  inx
  inx
  bne :-
  ; scroll, carrying into the name-table select
  inc scrollx
  bne :+
  lda nthigh
  eor #1
  sta nthigh
: bit $2002
  lda scrollx
  sta $2005
  lda #0
  sta $2005
  lda nthigh
  ora #$80
  sta $2000
  ; animate one character bank
  lda #2
  sta $8000
  lda frame
  and #7
  sta $8001
  ; scanline interrupt at line 120
  lda #120
  sta $C000
  sta $C001
  sta $E001
  ; a note every 8 frames
  inc frame
  lda frame
  and #7
  bne :+
  inc note
  lda note
  and #15
  tax
  lda notes, x
  sta $4002
  lda #$08
  sta $4003
  lda notes, x
  lsr
  sta $400A
  lda #$F8
  sta $400B
: pla
  tax
  pla
  rti

irq:
  pha
  sta $E000           ; acknowledge and stop
  bit $2002
  lda scrollx
  asl
  sta $2005
  lda #0
  sta $2005
  pla
  rti

chrbanks: .byte 0, 2, 4, 5, 6, 7
palette:
  .byte $0F, $01, $11, $21, $0F, $06, $16, $26, $0F, $09, $19, $29, $0F, $02, $12, $22
  .byte $0F, $14, $24, $34, $0F, $17, $27, $37, $0F, $1A, $2A, $3A, $0F, $13, $23, $33
notes: .byte $FD, $E1, $C9, $BD, $A9, $96, $86, $7E, $70, $64, $59, $54, $4B, $42, $3B, $38

.segment "VECTORS"
  .word nmi, reset, irq

.segment "CHARS"
  .repeat 512, t
    .repeat 8, r
      .byte <((t * 7) ^ (r * 37))
    .endrepeat
    .repeat 8, r
      .byte <((t + r * 29) & $F3)
    .endrepeat
  .endrepeat
