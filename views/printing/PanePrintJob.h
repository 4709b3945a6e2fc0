#pragma once

/// The print job of a navigation pane's "Print" button, after the pane has stopped its animation:
/// the print dialog (no page range, no selection, no print-to-file), the orientation forced on
/// the printer (DMORIENT_PORTRAIT 1 or DMORIENT_LANDSCAPE 2), one document of one page whose
/// drawing rectangle is the printable area, and the pane's OnBeginPrinting, OnPrint and
/// OnEndPrinting in that order. Cancelling the dialog prints nothing; nothing is reported. A close
/// request to the pane's frame while the job runs closes the frame after the job has returned.

#include "platform/ui/CView.h"

void RunPanePrintJob(CView& pane, short nOrientation);
