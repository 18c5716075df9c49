#pragma once
// A number printed as C's printf prints it: its rounding of a tie works on the exact binary
// value (1/32 at four decimals is 0.0312), where Qt's own formatting rounds the tie up. The
// calculator's texts follow C.
#include <QString>

class CPrintf {
public:
    // `format` holds exactly one floating-point conversion.
    static QString format(const char* format, double value);
};
