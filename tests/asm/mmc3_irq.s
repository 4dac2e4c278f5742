; MMC3 (mapper 4) scanline counter rules, clocked by rises of A12 that $2006 writes put on
; the picture unit's bus while rendering is off: $C000 holds the reload value, $C001 clears
; the counter so that it reloads at the next clock, a zero counter reloads and any other
; counts down, and reaching zero with interrupts enabled raises the request, which waits
; while the I flag masks it until $E000 withdraws it. The registers answer at every
; address of their 8 KB range with the same A0.

.include "common.inc"

INES_HEADER 2, 1, 4, 0

.segment "ZEROPAGE"
irqs: .res 1   ; interrupts taken

.segment "CODE"

; One clock of the counter: A12 goes low, then high.
.macro CLOCK
  lda #$00
  sta $2006
  sta $2006
  lda #$10
  sta $2006
  lda #$00
  sta $2006
.endmacro

; Opens the I flag for a moment: a pending request is taken then.
.macro WINDOW
  cli
  nop
  sei
.endmacro

; Continues when irqs equals n; otherwise reports code.
.macro EXPECT_IRQS n, code, text
  lda irqs
  EXPECT_A n, code, text
.endmacro

reset:
  RESET_PROLOGUE
  REPORT_BEGIN
  lda #0
  sta irqs

  ; reload value 3: the request comes at the fourth clock after $C001
  lda #3
  sta $C000
  sta $C001
  sta $E001
  CLOCK                ; 0 -> reload 3
  CLOCK                ; 2
  CLOCK                ; 1
  WINDOW
  EXPECT_IRQS 0, $01, "interrupt before the counter reached zero"
  CLOCK                ; 0: the request
  WINDOW
  EXPECT_IRQS 1, $02, "no interrupt when the counter reached zero"

  ; held while masked: it waits through instructions until the I flag opens
  CLOCK                ; reload 3
  CLOCK
  CLOCK
  CLOCK                ; 0: the request, masked
  ldx #20
: dex
  bne :-
  EXPECT_IRQS 1, $03, "taken while masked"
  WINDOW
  EXPECT_IRQS 2, $04, "the held interrupt was lost"

  ; withdrawn by $E000 while masked: never taken
  CLOCK
  CLOCK
  CLOCK
  CLOCK                ; request
  sta $E000            ; disable and acknowledge
  WINDOW
  EXPECT_IRQS 2, $05, "$E000 did not withdraw the request"

  ; the counter runs while disabled; $C001 makes it reload at the next clock
  CLOCK                ; 3
  CLOCK                ; 2
  sta $C001            ; cleared
  sta $E001
  CLOCK                ; reload 3
  CLOCK                ; 2
  CLOCK                ; 1
  WINDOW
  EXPECT_IRQS 2, $06, "$C001 did not reload the counter"
  CLOCK                ; 0
  WINDOW
  EXPECT_IRQS 3, $07, "no interrupt after the reload"

  ; reload value 0: a request at every clock
  lda #0
  sta $DFFE            ; $C000 through its mirror
  sta $DFFF            ; $C001 through its mirror
  CLOCK
  WINDOW
  CLOCK
  WINDOW
  CLOCK
  WINDOW
  EXPECT_IRQS 6, $08, "reload value 0 did not interrupt at every clock"

  ; mirrors: $FFFE disables and acknowledges, $FFFF enables
  sta $FFFE
  CLOCK
  WINDOW
  EXPECT_IRQS 6, $09, "$FFFE did not disable interrupts"
  sta $FFFF
  CLOCK
  WINDOW
  EXPECT_IRQS 7, $0A, "$FFFF did not enable interrupts"

  sta $E000
  REPORT 0, "mmc3_irq passed"

; Acknowledges and enables again.
irq:
  inc irqs
  sta $E000
  sta $E001
  rti

nmi:
  rti

.segment "VECTORS"
  .word nmi, reset, irq
