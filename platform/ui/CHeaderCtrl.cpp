/*
 * Defines the run-time type record that the CHeaderCtrl declaration calls for.
 */
#include "platform/ui/CHeaderCtrl.h"

IMPLEMENT_DYNAMIC(CHeaderCtrl, CWnd)
