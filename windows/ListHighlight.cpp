#include "windows/ListHighlight.h"

LRESULT DrawSelectedRowHighlighted(HWND list, NMLVCUSTOMDRAW* draw)
{
    if (draw->nmcd.dwDrawStage == CDDS_PREPAINT)
        return CDRF_NOTIFYITEMDRAW;
    if (draw->nmcd.dwDrawStage != CDDS_ITEMPREPAINT)
        return CDRF_DODEFAULT;
    if (!SendMessageA(list, LVM_GETITEMSTATE, draw->nmcd.dwItemSpec, LVIS_SELECTED))
        return CDRF_DODEFAULT;
    // Without the selected flag the list view draws the row in the colours given here, the same
    // whether it has the focus or not.
    draw->nmcd.uItemState &= ~CDIS_SELECTED;
    draw->clrText = GetSysColor(COLOR_HIGHLIGHTTEXT);
    draw->clrTextBk = GetSysColor(COLOR_HIGHLIGHT);
    return CDRF_NEWFONT;
}
