#pragma once
// The checks the edit dialog and the publishing window share for the model information form:
// the name validator, the fee rule, the list of missing fields and the summary's length limit.
#include <QCoreApplication>
#include <QString>

class QLineEdit;
class QTextEdit;
class QValidator;
class QObject;

class KivoModelInfoRules
{
    Q_DECLARE_TR_FUNCTIONS(KivoModelInfoRules)

public:
    // 1 to 48 characters, none of % & ' , ; = ? $ * / \ < > | : and the double quote.
    static QValidator* makeNameValidator(QObject* parent);
    // A whole number of 1 to 21 digits without a leading zero, optionally with a point and one or
    // two digits, or exactly "0.99".
    static bool isValidFee(const QString& text);
    // The error line's text for a fee that is not valid.
    static QString feeError(const QString& text);
    // "Model Name/Category is required"-style text for the missing fields; empty when none is
    // missing. Names are given translated, in order.
    static QString missingText(const QStringList& missing);
    // Keeps at most 254 characters: the text typed or pasted last is cut back, the cursor is put
    // where the cut began.
    static void limitSummary(QTextEdit* summary);
    // The fee as the form shows it: six significant digits in the general format.
    static QString feeText(double price);
};
