; Vertical name-table mirroring (header bit 0 set).
VERTICAL = 1
.include "mirroring.inc"
