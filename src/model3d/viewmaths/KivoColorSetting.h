#pragma once
// The fixed colours in which models and supports are drawn in their states. All are opaque;
// shader users take redF/greenF/blueF only.
#include <QColor>

namespace KivoColorSetting {

extern const QColor UNSELECTED_COLOR;
extern const QColor SELECTED_COLOR;
extern const QColor EDIT_SUPPORT_MODE_COLOR;
extern const QColor SUPPORT_GENERAL_UNSELECT_COLOR;
extern const QColor SUPPORT_GENERAL_SELECTED_COLOR;
extern const QColor SUPPORT_MODE_EDIT_UNSELECT_COLOR;
extern const QColor SUPPORT_MODE_EDIT_SELECTED_COLOR;
extern const QColor SUPPORT_MODE_EDIT_HOVERED_COLOR;
extern const QColor SUPPORT_SLICE_MODE_COLOR;

} // namespace KivoColorSetting
