; Horizontal name-table mirroring (header bit 0 clear).
VERTICAL = 0
.include "mirroring.inc"
