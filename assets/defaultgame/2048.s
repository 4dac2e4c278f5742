; 2048 for the NES: Pelinor's own default game.
;
; Slide the tiles with the d-pad; two equal tiles that meet merge into their sum (each tile
; at most once per move) and add it to the score. After every move that changes the board
; a new tile appears on a random empty cell: a 2, or a 4 one time in ten. The game is over
; when no move is left; Start begins a new game at any time. The first Start after power-on
; seeds the random source with the number of frames that passed before it.
;
; Cartridge: NROM (mapper 0), 32 KiB program, 8 KiB character ROM (tiles.chr, drawn by
; make_tiles.py), vertical mirroring: the two name tables side by side are the two buffers
; of the picture (see "Picture" below).
;
; RAM map (fixed addresses, read and written by the tests):
;   $0300-$030F  board, row-major from the top-left cell: each cell is the log2 of its tile
;                (0 = empty, 1 = 2, 2 = 4, ..., 11 = 2048, up to 17 = 131072)
;   $0310-$0312  score, 24-bit binary, little-endian
;   $0313        state: 0 = waiting for the first Start, 1 = playing, 2 = game over
;   $0314-$0315  random source: 16-bit Galois LFSR (taps $B400), little-endian, never 0
;   $0316-$0317  frame counter: vertical blanks since power-on, little-endian
;   $0318        joypad buttons held this frame    (bit 7 A, 6 B, 5 Select, 4 Start,
;   $0319        joypad buttons newly pressed       3 Up, 2 Down, 1 Left, 0 Right)
;
; Picture: the name table on screen is never written. Each frame the main loop compares
; what the board, the score and the message should look like with what each name table
; shows, and queues the differences of the hidden table as strips of six bytes (at most
; MAX_STRIPS a frame) for the vertical-blank handler to copy. Once the hidden table is
; complete the handler shows it, in the same vertical blank; so a move appears whole,
; without flicker and without half-drawn boards.

CELL_COUNT    = 16
STATE_READY   = 0
STATE_PLAYING = 1
STATE_OVER    = 2

BTN_START = $10
BTN_UP    = $08
BTN_DOWN  = $04
BTN_LEFT  = $02
BTN_RIGHT = $01

PPUCTRL   = $2000
PPUMASK   = $2001
PPUSTATUS = $2002
PPUSCROLL = $2005
PPUADDR   = $2006
PPUDATA   = $2007
JOYPAD1   = $4016
APU_FRAME = $4017
DMC_FREQ  = $4010

CTRL_NMI  = $80          ; vertical-blank interrupt on; background tiles from $0000
MASK_BG   = $0A          ; background on, also in the leftmost column; sprites off

; The game state at fixed addresses.
board    = $0300
score    = $0310
state    = $0313
rng      = $0314
frames   = $0316
pad_held = $0318
pad_new  = $0319

; Strips: 15 single strips (the attribute bytes of the board, the score line, the message
; line), then the cells at six strips each.
MAX_STRIPS     = 22
STRIP_COUNT    = 15
STRIP_BYTES    = STRIP_COUNT * 6
STRIP_ATTR     = 0       ; strips 0-7: attribute bytes $23C8-$23F7
STRIP_SCORE    = 8       ; strips 8-10: "SCORE" and the score, right-aligned on row 2
STRIP_MESSAGE  = 11      ; strips 11-14: the message on row 28

.segment "HEADER"
  .byte "NES", $1A
  .byte 2                ; 2 x 16 KiB program
  .byte 1                ; 1 x 8 KiB character ROM
  .byte $01, $00         ; mapper 0, vertical mirroring
  .byte 0, 0, 0, 0, 0, 0, 0, 0

.segment "ZEROPAGE"
nmi_count:    .res 1     ; raised by every vertical blank
render_ready: .res 1     ; 1 while strip_buf waits for the vertical blank
nstrips:      .res 1     ; strips in strip_buf
pending_ctrl: .res 1     ; PPUCTRL to take with the strips (the table to show)
ctrl_shadow:  .res 1     ; PPUCTRL written every vertical blank
mask_shadow:  .res 1     ; PPUMASK written every vertical blank
visible:      .res 1     ; the name table on screen: 0 ($2000) or 1 ($2400)
tbl:          .res 1     ; the name table being scanned
tblhi:        .res 1     ; its address high-byte offset: 0 or 4
soff:         .res 1     ; its offset into shown_strip: 0 or STRIP_BYTES
queue:        .res 1     ; scanning mode: 1 queues what fits, 0 only counts
left:         .res 1     ; differences the scan found and did not queue
bufx:         .res 1     ; write index into strip_buf
sidx:         .res 1     ; strip number
woff:         .res 1     ; its offset into want_strip
cidx:         .res 1     ; cell number
cval:         .res 1     ; the value a cell should show
cnt:          .res 1
rows:         .res 1
addr:         .res 2
ptr:          .res 2
oi:           .res 1     ; write index into want_strip
num:          .res 3     ; score being converted to decimal
dig:          .res 1
lead:         .res 1
lbase:        .res 1     ; index into line_order of the line being slid
lines:        .res 1
moved:        .res 1     ; the move changed the board
lin:          .res 4     ; a line before the slide, from the side tiles move towards
out:          .res 4     ; the same line after it
n:            .res 1
canmerge:     .res 1     ; the last tile placed in out may still merge
rn:           .res 1
rmask:        .res 1
pick:         .res 1
cell:         .res 1

.segment "BSS"
shown_cell:  .res CELL_COUNT * 2      ; the value each name table shows per cell ($FF = none)
want_strip:  .res STRIP_BYTES         ; the wanted bytes of the single strips
shown_strip: .res STRIP_BYTES * 2     ; the bytes each name table holds there
strip_buf:   .res MAX_STRIPS * 8      ; per strip: address high, low, six bytes
cell_pals:   .res CELL_COUNT          ; the palette each cell shows

.segment "CODE"

reset:
  sei
  cld
  ldx #$40
  stx APU_FRAME          ; no sound frame interrupt
  ldx #$FF
  txs
  inx
  stx PPUCTRL
  stx PPUMASK
  stx DMC_FREQ
  bit PPUSTATUS
@vblank1:
  bit PPUSTATUS
  bpl @vblank1
  txa
@clear:
  sta $0000, x
  sta $0100, x
  sta $0200, x
  sta $0300, x
  sta $0400, x
  sta $0500, x
  sta $0600, x
  sta $0700, x
  inx
  bne @clear
@vblank2:
  bit PPUSTATUS
  bpl @vblank2

  ; palettes: the background four, and the same bytes for the (unused) sprite four
  lda #$3F
  sta PPUADDR
  lda #$00
  sta PPUADDR
  ldx #0
@palette:
  txa
  and #$0F
  tay
  lda palettes, y
  sta PPUDATA
  inx
  cpx #32
  bne @palette

  ; both name tables: blank tiles, attribute bytes 0, the title on row 2
  lda #$20
  sta PPUADDR
  lda #$00
  sta PPUADDR
  ldy #2
@table:
  lda #' '
  ldx #240
@tiles:
  sta PPUDATA
  sta PPUDATA
  sta PPUDATA
  sta PPUDATA
  dex
  bne @tiles
  lda #0
  ldx #64
@attrs:
  sta PPUDATA
  dex
  bne @attrs
  dey
  bne @table
  ldx #$20
  jsr write_title
  ldx #$24
  jsr write_title

  ; what the tables hold now: no cell, blank text, attribute bytes 0
  lda #$FF
  ldx #CELL_COUNT * 2 - 1
@cells:
  sta shown_cell, x
  dex
  bpl @cells
  ldx #0
@strips:
  lda #0
  cpx #8 * 6
  bcc :+
  lda #' '
: sta shown_strip, x
  sta shown_strip + STRIP_BYTES, x
  inx
  cpx #STRIP_BYTES
  bne @strips

  lda #1
  sta rng
  lda #CTRL_NMI
  sta ctrl_shadow
  sta pending_ctrl
  sta PPUCTRL
  lda #MASK_BG
  sta mask_shadow        ; the picture turns on in the next vertical blank

main_loop:
  jsr wait_frame
  jsr read_pad
  jsr update_game
  jsr prepare_picture
  jmp main_loop

; Writes "2048" on row 2, column 4 of the name table whose address high byte is in X.
write_title:
  stx PPUADDR
  lda #$44
  sta PPUADDR
  ldx #0
: lda title_text, x
  sta PPUDATA
  inx
  cpx #4
  bne :-
  rts

wait_frame:
  lda nmi_count
: cmp nmi_count
  beq :-
  rts

; Reads joypad 1: strobe with 1 then 0, then eight reads (A, B, Select, Start, Up, Down,
; Left, Right), bit 0 of each. pad_new keeps the buttons that were up the frame before.
read_pad:
  lda pad_held
  tax
  lda #1
  sta JOYPAD1
  sta pad_held           ; a marker bit: eight shifts move it into the carry
  lsr a
  sta JOYPAD1
@bit:
  lda JOYPAD1
  lsr a
  rol pad_held
  bcc @bit
  txa
  eor #$FF
  and pad_held
  sta pad_new
  rts

; ---------------------------------------------------------------------------------------
; The game

update_game:
  lda state
  bne @active
  lda pad_new
  and #BTN_START
  beq @done
  ; the frames before the first Start seed the random source
  lda frames
  sta rng
  lda frames + 1
  sta rng + 1
  jmp new_game
@active:
  lda pad_new
  and #BTN_START
  beq @noStart
  jmp new_game
@noStart:
  lda state
  cmp #STATE_PLAYING
  bne @done
  ldx #0                 ; 0 left, 1 right, 2 up, 3 down
  lda pad_new
  and #BTN_LEFT
  bne @slide
  inx
  lda pad_new
  and #BTN_RIGHT
  bne @slide
  inx
  lda pad_new
  and #BTN_UP
  bne @slide
  inx
  lda pad_new
  and #BTN_DOWN
  beq @check
@slide:
  jsr slide
  lda moved
  beq @check
  jsr add_tile
@check:
  jmp check_game_over
@done:
  rts

new_game:
  lda #0
  ldx #CELL_COUNT - 1
: sta board, x
  dex
  bpl :-
  sta score
  sta score + 1
  sta score + 2
  jsr add_tile
  jsr add_tile
  lda #STATE_PLAYING
  sta state
  rts

; Slides the board in direction X (0 left, 1 right, 2 up, 3 down); moved = 1 when any
; cell changed.
slide:
  txa
  asl a
  asl a
  asl a
  asl a
  sta lbase
  lda #0
  sta moved
  lda #4
  sta lines
@line:
  ldy #0
@gather:
  jsr line_cell
  lda board, x
  sta lin, y
  iny
  cpy #4
  bne @gather
  jsr merge_line
  ldy #0
@store:
  jsr line_cell
  lda out, y
  cmp board, x
  beq :+
  sta board, x
  lda #1
  sta moved
: iny
  cpy #4
  bne @store
  lda lbase
  clc
  adc #4
  sta lbase
  dec lines
  bne @line
  rts

; X = the board index of entry Y of the line at lbase.
line_cell:
  tya
  clc
  adc lbase
  tax
  lda line_order, x
  tax
  rts

; Slides lin towards its first entry into out: tiles close up, and a tile meeting an equal
; one that has not merged yet in this move merges with it. Adds the merges to the score.
merge_line:
  lda #0
  sta out
  sta out + 1
  sta out + 2
  sta out + 3
  sta n
  sta canmerge
  tay
@next:
  lda lin, y
  beq @skip
  ldx canmerge
  beq @place
  ldx n
  cmp out - 1, x
  bne @place
  cmp #CELL_MAX_VALUE    ; the largest tile there is does not merge
  bcs @place
  adc #1                 ; carry is clear
  sta out - 1, x
  jsr add_score
  lda #0
  sta canmerge
  beq @skip
@place:
  ldx n
  sta out, x
  inc n
  lda #1
  sta canmerge
@skip:
  iny
  cpy #4
  bne @next
  rts

; score += 2^A. Keeps Y.
add_score:
  tax
  clc
  lda score
  adc pow2_lo, x
  sta score
  lda score + 1
  adc pow2_mid, x
  sta score + 1
  lda score + 2
  adc pow2_hi, x
  sta score + 2
  rts

; Puts a 2 (nine times in ten) or a 4 on a random empty cell, if there is one.
add_tile:
  ldx #CELL_COUNT - 1
  ldy #0
@count:
  lda board, x
  bne :+
  iny
: dex
  bpl @count
  tya
  beq @done
  jsr rand_below
  sta pick
  ldx #0
@find:
  lda board, x
  bne @taken
  lda pick
  beq @found
  dec pick
@taken:
  inx
  bne @find
@found:
  stx cell
  lda #10
  jsr rand_below
  tay
  lda #1                 ; a 2...
  cpy #0
  bne :+
  lda #2                 ; ...or, one time in ten, a 4
: ldx cell
  sta board, x
@done:
  rts

; A uniform random number in [0, A) for A = 1..255: a masked random byte, drawn again
; while it is too large. Uses Y.
rand_below:
  sta rn
  sec
  sbc #1
  sta rmask
  lsr a
  ora rmask
  sta rmask
  lsr a
  lsr a
  ora rmask
  sta rmask
  lsr a
  lsr a
  lsr a
  lsr a
  ora rmask
  sta rmask
@draw:
  jsr rand_byte
  and rmask
  cmp rn
  bcs @draw
  rts

; Eight steps of the LFSR; A = its low byte. Uses Y.
rand_byte:
  lda rng
  ora rng + 1
  bne :+
  inc rng                ; the all-zero state would never leave itself
: ldy #8
@step:
  lsr rng + 1
  ror rng
  bcc :+
  lda rng + 1
  eor #$B4
  sta rng + 1
: dey
  bne @step
  lda rng
  rts

; The game is over when the board is full and no two neighbours can merge.
check_game_over:
  ldx #CELL_COUNT - 1
@empty:
  lda board, x
  beq @done
  dex
  bpl @empty
  ldx #0
@across:
  txa
  and #3
  cmp #3
  beq :+
  lda board, x
  cmp board + 1, x
  bne :+
  cmp #CELL_MAX_VALUE
  bcc @done
: inx
  cpx #CELL_COUNT
  bne @across
  ldx #0
@down:
  lda board, x
  cmp board + 4, x
  bne :+
  cmp #CELL_MAX_VALUE
  bcc @done
: inx
  cpx #CELL_COUNT - 4
  bne @down
  lda #STATE_OVER
  sta state
@done:
  rts

; ---------------------------------------------------------------------------------------
; The picture

; Queues the differences of the hidden name table and shows it once it is complete.
prepare_picture:
  lda render_ready
  bne @done              ; the last strips are still waiting
  jsr build_attrs
  jsr build_score
  jsr build_message
  lda #0
  sta nstrips
  sta bufx
  lda visible
  eor #1
  jsr select_table
  lda #1
  sta queue
  jsr scan_table
  lda left
  bne @send              ; the hidden table is not complete yet
  lda visible
  jsr select_table
  lda #0
  sta queue
  jsr scan_table
  lda left
  beq @send              ; the table on screen is up to date
  lda visible
  eor #1
  sta visible
@send:
  lda visible
  ora #CTRL_NMI
  sta pending_ctrl
  lda #1
  sta render_ready
@done:
  rts

; tbl = A with its offsets.
select_table:
  sta tbl
  asl a
  asl a
  sta tblhi
  lda tbl
  beq :+
  lda #STRIP_BYTES
: sta soff
  rts

; Compares table tbl with what is wanted; queues what fits when queue is 1, and counts
; the rest in left.
scan_table:
  lda #0
  sta left
  sta sidx
  sta woff
@strip:
  jsr strip_differs
  bcc @nextStrip
  lda queue
  beq @countStrip
  lda nstrips
  cmp #MAX_STRIPS
  bcs @countStrip
  jsr queue_strip
  jmp @nextStrip
@countStrip:
  inc left
@nextStrip:
  lda woff
  clc
  adc #6
  sta woff
  inc sidx
  lda sidx
  cmp #STRIP_COUNT
  bne @strip

  lda #0
  sta cidx
@cell:
  ldx cidx
  jsr cell_value
  sta cval
  lda tbl
  asl a
  asl a
  asl a
  asl a
  ora cidx
  tay
  lda cval
  cmp shown_cell, y
  beq @nextCell
  lda queue
  beq @countCell
  lda nstrips
  cmp #MAX_STRIPS - 6 + 1
  bcs @countCell
  jsr queue_cell
  jmp @nextCell
@countCell:
  inc left
@nextCell:
  inc cidx
  lda cidx
  cmp #CELL_COUNT
  bne @cell
  rts

; Carry set when strip sidx of table tbl differs from its wanted bytes.
strip_differs:
  jsr strip_indices
.repeat 6, I
  lda want_strip + I, x
  cmp shown_strip + I, y
  bne @differs
.endrepeat
  clc
  rts
@differs:
  sec
  rts

queue_strip:
  ldy sidx
  lda strip_hi, y
  ora tblhi
  sta addr + 1
  lda strip_lo, y
  sta addr
  lda #<want_strip
  sta ptr
  lda #>want_strip
  sta ptr + 1
  ldy woff
  jsr put_strip
  jsr strip_indices
: lda want_strip, x
  sta shown_strip, y
  inx
  iny
  dec cnt
  bne :-
  rts

; X = strip sidx in want_strip, Y = the same strip of table tbl in shown_strip, cnt = 6.
strip_indices:
  ldx woff
  txa
  clc
  adc soff
  tay
  lda #6
  sta cnt
  rts

; Queues the six rows of cell cidx showing cval; Y = its shown_cell index.
queue_cell:
  lda cval
  sta shown_cell, y
  ldy cval
  lda cell_ptr_lo, y
  sta ptr
  lda cell_ptr_hi, y
  sta ptr + 1
  ldx cidx
  lda cell_addr_lo, x
  sta addr
  lda cell_addr_hi, x
  ora tblhi
  sta addr + 1
  lda #6
  sta rows
  ldy #0
@row:
  jsr put_strip
  lda addr
  clc
  adc #32
  sta addr
  bcc :+
  inc addr + 1
: dec rows
  bne @row
  rts

; Appends a strip to strip_buf: the name table address in addr, six bytes from (ptr), y
; (Y advances by six).
put_strip:
  ldx bufx
  lda addr + 1
  sta strip_buf, x
  lda addr
  sta strip_buf + 1, x
  lda #6
  sta cnt
: lda (ptr), y
  sta strip_buf + 2, x
  inx
  iny
  dec cnt
  bne :-
  inx
  inx
  stx bufx
  inc nstrips
  rts

; A = the value cell X shows (values beyond the drawn ones show as the largest).
cell_value:
  lda board, x
  cmp #CELL_MAX_VALUE + 1
  bcc :+
  lda #CELL_MAX_VALUE
: rts

; The attribute bytes of rows 1-6 ($23C8-$23F7) into strips 0-7: each 16x16 quadrant takes
; the palette of the cell it lies in; the columns left and right of the board stay 0.
build_attrs:
  ldx #CELL_COUNT - 1
: jsr cell_value
  tay
  lda cell_palette, y
  sta cell_pals, x
  dex
  bpl :-
  ldx #0                 ; index into attr_quads
  ldy #0
  sty oi
  lda #6
  sta rows
@row:
  ldy oi
  lda #0
  sta want_strip, y
  iny
  sty oi
  lda #6
  sta cnt
@byte:                   ; bottom right, bottom left, top right, top left: bits 7-6 to 1-0
  ldy attr_quads + 3, x
  lda cell_pals, y
  asl a
  asl a
  ldy attr_quads + 2, x
  ora cell_pals, y
  asl a
  asl a
  ldy attr_quads + 1, x
  ora cell_pals, y
  asl a
  asl a
  ldy attr_quads, x
  ora cell_pals, y
  ldy oi
  sta want_strip, y
  inc oi
  inx
  inx
  inx
  inx
  dec cnt
  bne @byte
  ldy oi
  lda #0
  sta want_strip, y
  inc oi
  dec rows
  bne @row
  rts

; The score in decimal without leading zeros, "SCORE " before it, right-aligned in the
; 18 places of strips 8-10 (columns 10-27 of row 2).
SCORE_LINE = want_strip + STRIP_SCORE * 6
build_score:
  lda #' '
  ldx #17
: sta SCORE_LINE, x
  dex
  bpl :-
  lda score
  sta num
  lda score + 1
  sta num + 1
  lda score + 2
  sta num + 2
  lda #$FF
  sta lead               ; the place of the first digit shown, once known
  ldx #0
@digit:
  lda #0
  sta dig
@subtract:
  sec
  lda num
  sbc pow10_lo, x
  tay
  lda num + 1
  sbc pow10_mid, x
  sta cnt
  lda num + 2
  sbc pow10_hi, x
  bcc @counted
  sta num + 2
  lda cnt
  sta num + 1
  sty num
  inc dig
  bne @subtract
@counted:
  lda lead
  bpl @show
  lda dig
  bne @first
  cpx #6
  bne @hidden            ; a leading zero; the last digit shows even when 0
@first:
  stx lead
@show:
  lda dig
  clc
  adc #'0'
  sta SCORE_LINE + 11, x
@hidden:
  inx
  cpx #7
  bne @digit
  ldx lead               ; the label ends just before the first digit
  ldy #0
: lda score_text, y
  sta SCORE_LINE + 5, x
  inx
  iny
  cpy #6
  bne :-
  rts

; The message line for the state into strips 11-14.
build_message:
  ldy state
  cpy #STATE_OVER + 1
  bcc :+
  ldy #STATE_PLAYING
: lda message_lo, y
  sta ptr
  lda message_hi, y
  sta ptr + 1
  ldy #23
: lda (ptr), y
  sta want_strip + STRIP_MESSAGE * 6, y
  dey
  bpl :-
  rts

; ---------------------------------------------------------------------------------------
; Vertical blank: copy the queued strips, then set the table to show and the scroll.

nmi:
  pha
  txa
  pha
  tya
  pha
  lda render_ready
  beq @scroll
  ldy nstrips
  beq @taken
  ldx #0
@strip:
  lda strip_buf, x
  sta PPUADDR
  lda strip_buf + 1, x
  sta PPUADDR
  lda strip_buf + 2, x
  sta PPUDATA
  lda strip_buf + 3, x
  sta PPUDATA
  lda strip_buf + 4, x
  sta PPUDATA
  lda strip_buf + 5, x
  sta PPUDATA
  lda strip_buf + 6, x
  sta PPUDATA
  lda strip_buf + 7, x
  sta PPUDATA
  txa
  clc
  adc #8
  tax
  dey
  bne @strip
@taken:
  lda pending_ctrl
  sta ctrl_shadow
  lda #0
  sta render_ready
@scroll:
  bit PPUSTATUS
  lda #0
  sta PPUSCROLL
  sta PPUSCROLL
  lda ctrl_shadow
  sta PPUCTRL
  lda mask_shadow
  sta PPUMASK
  inc frames
  bne :+
  inc frames + 1
: inc nmi_count
  pla
  tay
  pla
  tax
  pla
irq:
  rti

; ---------------------------------------------------------------------------------------
.segment "RODATA"

.include "tiles.inc"

cell_ptr_lo:
.repeat CELL_MAX_VALUE + 1, I
  .byte <(cell_tiles + I * 36)
.endrepeat
cell_ptr_hi:
.repeat CELL_MAX_VALUE + 1, I
  .byte >(cell_tiles + I * 36)
.endrepeat

; The top-left tile of each cell in name table $2000: the board is 4x4 cells of 6x6 tiles
; from column 4, row 4 (centred across, below the score line).
cell_addr_lo:
.repeat CELL_COUNT, I
  .byte .lobyte($2000 + (4 + 6 * (I / 4)) * 32 + 4 + 6 * (I .mod 4))
.endrepeat
cell_addr_hi:
.repeat CELL_COUNT, I
  .byte .hibyte($2000 + (4 + 6 * (I / 4)) * 32 + 4 + 6 * (I .mod 4))
.endrepeat

; For each attribute byte of rows 1-6, columns 1-6: the cells under its quadrants (top
; left, top right, bottom left, bottom right). Quadrant (qx, qy) lies in cell
; ((qy - 2) / 3) * 4 + (qx - 2) / 3.
.macro ATTR_QUADS ax, ay
  .byte ((2 * (ay) - 2) / 3) * 4 + (2 * (ax) - 2) / 3
  .byte ((2 * (ay) - 2) / 3) * 4 + (2 * (ax) - 1) / 3
  .byte ((2 * (ay) - 1) / 3) * 4 + (2 * (ax) - 2) / 3
  .byte ((2 * (ay) - 1) / 3) * 4 + (2 * (ax) - 1) / 3
.endmacro
attr_quads:
.repeat 6, J
  .repeat 6, K
    ATTR_QUADS K + 1, J + 1
  .endrepeat
.endrepeat

; Where the single strips go in name table $2000.
strip_hi:
  .byte $23, $23, $23, $23, $23, $23, $23, $23, $20, $20, $20, $23, $23, $23, $23
strip_lo:
  .byte $C8, $CE, $D4, $DA, $E0, $E6, $EC, $F2, $4A, $50, $56, $84, $8A, $90, $96

; Each move's lines: four cells from the side the tiles move towards.
line_order:
  .byte 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15         ; left
  .byte 3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12         ; right
  .byte 0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15         ; up
  .byte 12, 8, 4, 0, 13, 9, 5, 1, 14, 10, 6, 2, 15, 11, 7, 3         ; down

pow2_lo:
.repeat CELL_MAX_VALUE + 1, I
  .byte .lobyte(1 << I)
.endrepeat
pow2_mid:
.repeat CELL_MAX_VALUE + 1, I
  .byte .hibyte(1 << I)
.endrepeat
pow2_hi:
.repeat CELL_MAX_VALUE + 1, I
  .byte .bankbyte(1 << I)
.endrepeat

.define POW10 1000000, 100000, 10000, 1000, 100, 10, 1
pow10_lo:  .lobytes POW10
pow10_mid: .hibytes POW10
pow10_hi:  .bankbytes POW10

title_text: .byte "2048"
score_text: .byte "SCORE "

message_lo: .byte <msg_ready, <msg_playing, <msg_over
message_hi: .byte >msg_ready, >msg_playing, >msg_over
msg_ready:   .byte "      PRESS  START      "
msg_playing: .byte "                        "
msg_over:    .byte " GAME OVER  PRESS START "

.segment "VECTORS"
  .word nmi, reset, irq

.segment "CHARS"
  .incbin "tiles.chr"
