#pragma once
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class QWidget;

// The form the bottle and tank calibration dialogs share, built in the order the designer forms
// create their widgets: the title strip with its close button, the step heading and instructions,
// the empty-level rows and the low/high rows (label, read-only field, blue button), and the
// Previous/Cancel/Next/OK row. Only the empty-level rows' object names differ between the two.
class KivoCalibrationForm
{
public:
    struct Heading
    {
        QLabel* title;
        QPushButton* close;
        QLabel* message;
        QLabel* content;
    };
    struct Row
    {
        QLabel* label;
        QLineEdit* field;
        QPushButton* button;
    };
    struct Levels
    {
        Row emptyRead;
        Row emptyCalibration;
        Row low;
        Row high;
        QPushButton* calibrate;
    };
    struct Steps
    {
        QPushButton* previous;
        QPushButton* cancel;
        QPushButton* next;
        QPushButton* ok;
    };
    // The names of the empty-level rows' labels and fields.
    struct EmptyNames
    {
        const char* readLabel;
        const char* readField;
        const char* calibrationLabel;
        const char* calibrationField;
    };

    static Heading addHeading(QWidget* dialog, QVBoxLayout* layout);
    static Levels addLevels(QWidget* dialog, QVBoxLayout* layout, const EmptyNames& names);
    // Next is the default button.
    static Steps addSteps(QWidget* dialog, QVBoxLayout* layout);
    // A push button in the maintenance dialogs' blue look; a width of 0 leaves it free.
    static QPushButton* blueButton(QWidget* dialog, const char* name, int width);
};
