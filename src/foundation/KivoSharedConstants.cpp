/*
 * Defines the texts that the header declares extern, so the whole program shares one object for
 * each. They are constructed during static initialisation, whose order between source files is
 * unspecified; a static object elsewhere must not read them while it is being constructed.
 */
#include "KivoSharedConstants.h"

namespace KivoSharedConstants {

const QString STORE_PRINTER_MORVO_1 = QStringLiteral("MORVO 1");
const QString STORE_PRINTER_MORVO_2 = QStringLiteral("MORVO 2");
const QString CATEGORY_ALL = QStringLiteral("ALL");
const QString CATEGORY_ART = QStringLiteral("ART");
const QString CATEGORY_FASHION = QStringLiteral("FASHION");
const QString CATEGORY_GADGETS = QStringLiteral("GADGETS");
const QString CATEGORY_HOBBY = QStringLiteral("HOBBY");
const QString CATEGORY_HOUSEHOLD = QStringLiteral("HOUSEHOLD");
const QString CATEGORY_LEARNING = QStringLiteral("LEARNING");
const QString CATEGORY_MODELS = QStringLiteral("MODELS");
const QString CATEGORY_TOOLS = QStringLiteral("TOOLS");
// The ampersand is part of the value and must be percent-encoded if the text goes into a URL
// query.
const QString CATEGORY_TOYS_GAMES = QStringLiteral("TOYS&GAMES");
// This text is part of the settings path, so changing it would leave values saved under the old
// group unread.
const QString STORE_SETTINGS_GROUP = QStringLiteral("KivoStroe");
const QString STORE_KEY_USER_NAME = QStringLiteral("user_name");
const QString STORE_KEY_PASS_WORD = QStringLiteral("pass_word");
const QString STORE_KEY_AUTO_LOGIN = QStringLiteral("auto_login_flag");
const QString STORE_KEY_SLICE = QStringLiteral("slice");
const QString MACRO_LAYER_NR = QStringLiteral("$LayerNr");
const QString MACRO_THICKNESS = QStringLiteral("$Thickness");
const QString MACRO_EXPOSURE_TIME = QStringLiteral("$ExposureTime");
const QString MACRO_COOLDOWN_TIME = QStringLiteral("$CooldownTime");
const QString MACRO_LIFT_SPEED = QStringLiteral("$LiftSpeed");
const QString MACRO_LIFT_HEIGHT = QStringLiteral("$LiftHeight");
const QString MACRO_LED_POWER = QStringLiteral("$LedPower");
const QString MACRO_SLICE_Z = QStringLiteral("$SliceZ");

} // namespace KivoSharedConstants
