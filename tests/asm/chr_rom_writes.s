; Character ROM is read-only: a program that clears all video memory from $0000 at start,
; as many games do, leaves the cartridge's tiles as they are. The name tables still take
; their bytes.

.include "common.inc"

INES_HEADER 2, 1, 0, 0

.segment "ZEROPAGE"
ptr: .res 2

.segment "CODE"

reset:
  RESET_PROLOGUE
  REPORT_BEGIN
  WAIT_VBLANK

  ; clear $0000-$2FFF: 48 pages of zeros through $2007
  PPU_ADDR $0000
  lda #0
  ldy #48
  ldx #0
: sta $2007
  inx
  bne :-
  dey
  bne :-

  ; the first 256 pattern bytes read back as the cartridge holds them
  PPU_ADDR $0000
  lda $2007            ; the first read only fills the buffer
  ldx #0
@check:
  lda $2007
  cmp pattern, x
  beq :+
  jmp bad_pattern
: inx
  bne @check

  ; the last pattern byte ($1FFF) too
  PPU_READ $1FFF
  EXPECT_A <(8191 * 7 + 3), $02, "the last pattern byte was overwritten"

  ; a name-table byte is written as ever
  PPU_ADDR $2045
  lda #$5A
  sta $2007
  PPU_READ $2045
  EXPECT_A $5A, $03, "a name-table byte was not written"

  REPORT 0, "chr_rom_writes passed"

bad_pattern:
  REPORT $01, "a pattern byte of character ROM changed"

nmi:
irq:
  rti

.segment "RODATA"
pattern:
.repeat 256, i
  .byte <(i * 7 + 3)
.endrepeat

.segment "VECTORS"
  .word nmi, reset, irq

.segment "CHARS"
.repeat 8192, i
  .byte <(i * 7 + 3)
.endrepeat
