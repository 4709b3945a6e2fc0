// Stand-in until the printed pages are built: every page routine draws nothing. Replaced by the
// page printer's own sources.
#include "views/printing/CSkyPrinter.h"

void CSkyPrinter::PrintHorizontal(CDC*, CPrintInfo*, CSkyState) {}

void CSkyPrinter::PrintGeocentric(CDC*, CPrintInfo*, CSkyState) {}

void CSkyPrinter::PrintHeliocentric(CDC*, CPrintInfo*, CSkyState, int) {}
