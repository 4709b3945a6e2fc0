#pragma once

/// The print job of a navigation pane's "Print" button, after the pane has stopped its animation:
/// the print dialog (no page range, no selection, no print-to-file), the orientation forced on
/// the printer (DMORIENT_PORTRAIT 1 or DMORIENT_LANDSCAPE 2), one document of one page whose
/// drawing rectangle is the printable area, and the pane's OnBeginPrinting, OnPrint and
/// OnEndPrinting in that order, all before the call returns: the page shows the moment the dialog
/// was answered. The page then goes to the printer or file behind the window, which answers,
/// repaints and takes input meanwhile; a failure is reported in a box once it is known. Cancelling
/// the dialog prints nothing; nothing is reported. A second job asked for while one runs starts
/// nothing; once the page is being written it says so in a box ("The page is still being printed
/// to %s."). A close request to the pane's frame while the job runs closes the frame after the job
/// has ended (and after its failure's box), however slowly its output takes the page and however
/// long it pauses once it has taken part of it: the user's stop, the reader's own end or the
/// program's exit ends it then. A page whose output has taken nothing at all for a while after the
/// close (a pipe that nobody opens or reads) is given up then. The program's exit stops a page still
/// being made or written; its file is removed.

#include "platform/ui/CView.h"

void RunPanePrintJob(CView& pane, short nOrientation);
