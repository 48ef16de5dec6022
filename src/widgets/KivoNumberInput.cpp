#include "KivoNumberInput.h"

namespace KivoNumberInput {

QLocale locale(QLocale language)
{
    language.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    return language;
}

bool localize(QString& text, const QLocale& locale)
{
    const QString point = locale.decimalPoint();
    if (point != QLatin1String("."))
        text.replace(QLatin1Char('.'), point);
    const QString group = locale.groupSeparator();
    return group.isEmpty() || !text.contains(group);
}

} // namespace KivoNumberInput
