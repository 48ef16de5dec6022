/*
 * Builds the widgets of a calibration dialog piece by piece and hands back pointers to them in
 * small structs. Each add function appends its rows at the end of the caller's vertical layout, so
 * the order of the calls is the order on screen. The dialog is the parent of each widget and
 * deletes it; the structs only lend the pointers. Apart from object names no text is set here and
 * no signal is connected, so both are left to the caller.
 */
#include "KivoCalibrationForm.h"

#include "KivoMaintenanceDialogs.h"

#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The button names fit the on_<name>_clicked slots that KivoCalPoolDialog declares, the pattern
// Qt's connectSlotsByName looks for, so renaming one here can break such a pairing without a
// compile error.
KivoCalibrationForm::Row calibrationRow(QWidget* dialog, QGridLayout* grid, int row, const char* labelName,
                                        const char* fieldName, const char* buttonName)
{
    auto* label = new QLabel(dialog);
    label->setObjectName(QLatin1String(labelName));
    auto* field = new QLineEdit(dialog);
    field->setObjectName(QLatin1String(fieldName));
    // Bars typing only; setText from code still fills the field.
    field->setReadOnly(true);
    QPushButton* button = KivoCalibrationForm::blueButton(dialog, buttonName, 70);
    grid->addWidget(label, row, 0);
    grid->addWidget(field, row, 1);
    grid->addWidget(button, row, 2);
    return {label, field, button};
}

} // namespace

KivoCalibrationForm::Heading KivoCalibrationForm::addHeading(QWidget* dialog, QVBoxLayout* layout)
{
    Heading heading{};
    auto* titleRow = new QHBoxLayout();
    heading.title = new QLabel(dialog);
    heading.title->setObjectName(QStringLiteral("m_pLabelTitle"));
    heading.title->setMinimumHeight(33);
    titleRow->addWidget(heading.title);
    // The stretch takes up the spare width and keeps the close button at the right edge.
    titleRow->addStretch(1);
    heading.close = new QPushButton(dialog);
    heading.close->setObjectName(QStringLiteral("m_pBtnAboutusClose"));
    heading.close->setFixedSize(15, 15);
    titleRow->addWidget(heading.close);
    layout->addLayout(titleRow);

    heading.message = new QLabel(dialog);
    heading.message->setObjectName(QStringLiteral("message_title"));
    QFont headingFont(QStringLiteral("Calibri"), 11);
    headingFont.setBold(true);
    heading.message->setFont(headingFont);
    layout->addWidget(heading.message);
    heading.content = new QLabel(dialog);
    heading.content->setObjectName(QStringLiteral("label_content"));
    heading.content->setFont(QFont(QStringLiteral("Calibri"), 9));
    heading.content->setWordWrap(true);
    layout->addWidget(heading.content);
    return heading;
}

KivoCalibrationForm::Levels KivoCalibrationForm::addLevels(QWidget* dialog, QVBoxLayout* layout,
                                                           const EmptyNames& names)
{
    Levels levels{};
    auto* emptyGrid = new QGridLayout();
    emptyGrid->setObjectName(QStringLiteral("gridLayout_empty"));
    levels.emptyRead = calibrationRow(dialog, emptyGrid, 0, names.readLabel, names.readField, "read_empty");
    levels.emptyCalibration =
        calibrationRow(dialog, emptyGrid, 1, names.calibrationLabel, names.calibrationField, "cal_empty");
    layout->addLayout(emptyGrid);

    auto* levelGrid = new QGridLayout();
    levelGrid->setObjectName(QStringLiteral("gridLayout_lowandhigh"));
    // Rows start at 1 here and row 0 stays empty; the calibrate button goes to row 3, column 2,
    // beneath the two read buttons.
    levels.low = calibrationRow(dialog, levelGrid, 1, "label_low", "lineEdit_low", "read_Low");
    levels.high = calibrationRow(dialog, levelGrid, 2, "label_high", "lineEdit_high", "read_High");
    levels.calibrate = blueButton(dialog, "cal", 70);
    levelGrid->addWidget(levels.calibrate, 3, 2);
    layout->addLayout(levelGrid);
    return levels;
}

KivoCalibrationForm::Steps KivoCalibrationForm::addSteps(QWidget* dialog, QVBoxLayout* layout)
{
    auto* buttonRow = new QHBoxLayout();
    buttonRow->addStretch(1);
    // The initialisers follow the member order of Steps, so swapping two of them would swap the
    // buttons' roles. They also run left to right, and Qt's default tab order follows creation.
    Steps steps{blueButton(dialog, "previous", 0), blueButton(dialog, "cancel", 0), blueButton(dialog, "next", 0),
                blueButton(dialog, "ok", 0)};
    // Width 0 was passed above because the fixed 70 by 25 size is set here.
    for (QPushButton* push : {steps.previous, steps.cancel, steps.next, steps.ok}) {
        push->setFixedSize(70, 25);
        buttonRow->addWidget(push);
    }
    buttonRow->addStretch(1);
    layout->addLayout(buttonRow);
    steps.next->setDefault(true);
    return steps;
}

QPushButton* KivoCalibrationForm::blueButton(QWidget* dialog, const char* name, int width)
{
    auto* push = new QPushButton(dialog);
    push->setObjectName(QLatin1String(name));
    if (width > 0)
        push->setFixedWidth(width);
    push->setStyleSheet(KivoMaintenanceDialogs::blueButtonStyle());
    return push;
}
