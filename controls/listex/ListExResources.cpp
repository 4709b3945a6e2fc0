/*
 * Registers the two sort-mark bitmaps under the ids that CreateSortArrowImages later passes to
 * CreateMappedBitmap.
 */
#include "controls/listex/ListExResources.h"

#include "controls/listex/ListExBitmaps.h"

#include "platform/gdi/CBitmap.h"
#include "res/ResourceIds.h"

void KpRegisterListExResources()
{
    RegisterBitmapResource(IDB_LISTEX_SORTUP, kListExSortUpBmp, kListExSortUpBmpSize);
    RegisterBitmapResource(IDB_LISTEX_SORTDOWN, kListExSortDownBmp, kListExSortDownBmpSize);
}
