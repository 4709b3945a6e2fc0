// Stand-in until the print job is built: prints nothing. Replaced by the job's own source.
#include "views/printing/PanePrintJob.h"

void RunPanePrintJob(CView&, short) {}
