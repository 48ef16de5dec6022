/*
 * Holds the form rules as stateless functions: one pattern decides whether a fee is valid,
 * feeError() only words the refusal, and limitSummary() edits the text box in place.
 */
#include "KivoModelInfoRules.h"

#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QStringList>
#include <QTextCursor>
#include <QTextEdit>

namespace {

const QRegularExpression& modelInfoFeeRule()
{
    // "12.34" and "0.99" match; "0.5", "1.234" and "012" do not. The pattern is compiled once.
    static const QRegularExpression rule(QStringLiteral("^(?:[1-9][0-9]{0,20}(?:\\.[0-9]{1,2})?|0\\.99)$"));
    return rule;
}

constexpr int kModelInfoSummaryLimit = 254;

} // namespace

QValidator* KivoModelInfoRules::makeNameValidator(QObject* parent)
{
    static const QRegularExpression rule(QStringLiteral("^[^%&',;=?$*/\\\\<>|:\"]{1,48}$"));
    return new QRegularExpressionValidator(rule, parent);
}

bool KivoModelInfoRules::isValidFee(const QString& text)
{
    return modelInfoFeeRule().match(text).hasMatch();
}

QString KivoModelInfoRules::feeError(const QString& text)
{
    // Text that is no number converts to 0 and gets the general message, while "0.5" gets the one
    // about the minimum.
    const double value = static_cast<double>(text.toFloat());
    if (value > 0 && value < 0.99)
        return tr("The price of model is 0.99 dollars at least!");
    return tr("Price is invalid!");
}

QString KivoModelInfoRules::missingText(const QStringList& missing)
{
    if (missing.isEmpty())
        return QString();
    const QString list = missing.join(QLatin1Char('/'));
    return missing.size() == 1 ? list + tr(" is required") : list + tr(" are required");
}

void KivoModelInfoRules::limitSummary(QTextEdit* summary)
{
    QString text = summary->toPlainText();
    if (text.size() <= kModelInfoSummaryLimit)
        return;
    const int cursor = summary->textCursor().position();
    // With 260 characters and the cursor at 100, surplus is 6 and start 94, so characters 94 to 99
    // go and the cursor lands at 94. With the cursor at 3, start is held at 0.
    const int surplus = text.size() - kModelInfoSummaryLimit;
    // The characters entered last sit just before the cursor.
    const int start = qMax(0, qMin(cursor, text.size()) - surplus);
    text.remove(start, surplus);
    // Replacing the text resets the cursor, hence the explicit move afterwards.
    summary->setPlainText(text);
    QTextCursor moved = summary->textCursor();
    moved.setPosition(qMin(start, text.size()));
    summary->setTextCursor(moved);
}

QString KivoModelInfoRules::feeText(double price)
{
    return QString::number(price, 'g', 6);
}
