#pragma once
#include <Qt>

// The application-wide cursor shared by the main window and every page. It is changed in place,
// never stacked: a stacked override cursor needs as many restores as sets, and the pages that
// set it have no matching restore.
namespace KivoAppCursor {

void setShape(Qt::CursorShape shape);
inline void setArrow()
{
    setShape(Qt::ArrowCursor);
}

} // namespace KivoAppCursor
