// Millisecond clock of the Windows editions. Only differences of two readings mean anything.
#pragma once

unsigned GetTickCount();
