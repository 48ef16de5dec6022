/*
 * Shows a table of shortcuts that is described by data instead of by one block of code per label.
 * The kCells array gives each label's place, object name, kind and English text; setupUi turns
 * every entry into a label in a grid, and retranslateUi fills in the translated texts by the same
 * index. The constructor then replaces some key names on macOS, finding the labels by object name.
 * Header and footer come from the shared KivoInfoDialogForm helpers, and the OK button reaches its
 * slot through its name.
 */
#include "KeyboardDialog.h"

#include "KivoInfoDialogForm.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <iterator>
#include <utility>

using KivoInfoDialogForm::calibri;

namespace {

// The keyboard dialog draws its frame at a fixed depth instead of measuring the depth image.
constexpr int kKeyboardFrameDepth = 20;

// Decides font, alignment and margin of a table label in setupUi; it has no effect on the text.
enum class Cell
{
    Heading,
    // The label beside a heading, left without font or margin settings.
    Hollow,
    Key,
    Description
};

// One label of the table. Row and column are stored per entry, so the grid may have gaps: rows 6
// and 7 have no entries in columns 2 and 3.
struct ShortcutCell
{
    int row, column;
    // Object name, which must be unique in the table because the macOS replacement looks labels up
    // by it.
    const char* name;
    Cell kind;
    // English source text. QT_TRANSLATE_NOOP only marks it for the translation tools; the lookup
    // happens in retranslateUi under the same "KeyboardDialog" context.
    const char* text;
};

// The table as the form gives it (Ctrl key names).
const ShortcutCell kCells[] = {
    {0, 0, "label_key_t1", Cell::Heading, QT_TRANSLATE_NOOP("KeyboardDialog", "Project File")},
    {0, 1, "label_hollow1", Cell::Hollow, ""},
    {0, 2, "label_key_t2", Cell::Heading, QT_TRANSLATE_NOOP("KeyboardDialog", "Models")},
    {0, 3, "label_hollow2", Cell::Hollow, ""},
    {0, 4, "label_key_t3", Cell::Heading, QT_TRANSLATE_NOOP("KeyboardDialog", "Tools")},
    {0, 5, "label_hollow3", Cell::Hollow, ""},
    {1, 0, "label_key_c18", Cell::Key, QT_TRANSLATE_NOOP("KeyboardDialog", "Ctrl+N")},
    {1, 1, "label_key_c2", Cell::Description, QT_TRANSLATE_NOOP("KeyboardDialog", "New Project")},
    {1, 2, "label_key_c22", Cell::Key, QT_TRANSLATE_NOOP("KeyboardDialog", "Ctrl+O")},
    {1, 3, "label_key_c19", Cell::Description, QT_TRANSLATE_NOOP("KeyboardDialog", "Add Model")},
    {1, 4, "label_key_c7", Cell::Key, QT_TRANSLATE_NOOP("KeyboardDialog", "M")},
    {1, 5, "label_key_c26", Cell::Description, QT_TRANSLATE_NOOP("KeyboardDialog", "Position")},
    {2, 0, "label_key_c1", Cell::Key, QT_TRANSLATE_NOOP("KeyboardDialog", "Ctrl+S")},
    {2, 1, "label_key_c3", Cell::Description, QT_TRANSLATE_NOOP("KeyboardDialog", "Save Project")},
    {2, 2, "label_key_c4", Cell::Key, QT_TRANSLATE_NOOP("KeyboardDialog", "Ctrl+A")},
    {2, 3, "label_key_c5", Cell::Description, QT_TRANSLATE_NOOP("KeyboardDialog", "Select All")},
    {2, 4, "label_key_c27", Cell::Key, QT_TRANSLATE_NOOP("KeyboardDialog", "R")},
    {2, 5, "label_key_c32", Cell::Description, QT_TRANSLATE_NOOP("KeyboardDialog", "Rotation")},
    {3, 0, "label_key_t4", Cell::Heading, QT_TRANSLATE_NOOP("KeyboardDialog", "Operation")},
    {3, 1, "label_hollow4", Cell::Hollow, ""},
    {3, 2, "label_key_c21", Cell::Key, QT_TRANSLATE_NOOP("KeyboardDialog", "Ctrl+Shift+A")},
    {3, 3, "label_key_c10", Cell::Description, QT_TRANSLATE_NOOP("KeyboardDialog", "Deselect All")},
    {3, 4, "label_key_c9", Cell::Key, QT_TRANSLATE_NOOP("KeyboardDialog", "S")},
    {3, 5, "label_key_c11", Cell::Description, QT_TRANSLATE_NOOP("KeyboardDialog", "Size")},
    {4, 0, "label_key_c8", Cell::Key, QT_TRANSLATE_NOOP("KeyboardDialog", "Ctrl+Q")},
    {4, 1, "label_key_c13", Cell::Description, QT_TRANSLATE_NOOP("KeyboardDialog", "Cancel")},
    {4, 2, "label_key_c20", Cell::Key, QT_TRANSLATE_NOOP("KeyboardDialog", "Ctrl+D")},
    {4, 3, "label_key_c24", Cell::Description, QT_TRANSLATE_NOOP("KeyboardDialog", "Duplicate Selected")},
    {4, 4, "label_key_c29", Cell::Key, QT_TRANSLATE_NOOP("KeyboardDialog", "G")},
    {4, 5, "label_key_c34", Cell::Description, QT_TRANSLATE_NOOP("KeyboardDialog", "Supports")},
    {5, 0, "label_key_c17", Cell::Key, QT_TRANSLATE_NOOP("KeyboardDialog", "Ctrl+Z")},
    {5, 1, "label_key_c12", Cell::Description, QT_TRANSLATE_NOOP("KeyboardDialog", "Undo")},
    {5, 2, "label_key_c6", Cell::Key, QT_TRANSLATE_NOOP("KeyboardDialog", "Delete")},
    {5, 3, "label_key_c25", Cell::Description, QT_TRANSLATE_NOOP("KeyboardDialog", "Delete Selected")},
    {5, 4, "label_key_c30", Cell::Key, QT_TRANSLATE_NOOP("KeyboardDialog", "L")},
    {5, 5, "label_key_c23", Cell::Description, QT_TRANSLATE_NOOP("KeyboardDialog", "Slice")},
    {6, 0, "label_key_c14", Cell::Key, QT_TRANSLATE_NOOP("KeyboardDialog", "Ctrl+Y")},
    {6, 1, "label_key_c15", Cell::Description, QT_TRANSLATE_NOOP("KeyboardDialog", "Redo")},
    {6, 4, "label_key_c31", Cell::Key, QT_TRANSLATE_NOOP("KeyboardDialog", "U")},
    {6, 5, "label_key_c16", Cell::Description, QT_TRANSLATE_NOOP("KeyboardDialog", "Upload")},
    {7, 4, "label_key_c31_2", Cell::Key, QT_TRANSLATE_NOOP("KeyboardDialog", "P")},
    {7, 5, "label_key_c16_2", Cell::Description, QT_TRANSLATE_NOOP("KeyboardDialog", "Printer")},
};

} // namespace

// Header, the shortcut table, OK footer.
class Ui_KeyboardDialog
{
public:
    QVBoxLayout* verticalLayout;
    KivoInfoDialogForm::Header header;
    QWidget* m_keyMain;
    QGridLayout* gridLayout;
    // Runs parallel to kCells: cells[i] is the label made from kCells[i]. The size follows the
    // table, so a new entry needs no change here.
    QLabel* cells[std::size(kCells)];
    QWidget* m_pwidgetKeyUnder;
    QPushButton* Key_OK;

    // Builds header, table and footer in that order on one vertical layout, then sets the texts,
    // then connects the slots. The last two steps need the finished widgets.
    void setupUi(QDialog* dialog)
    {
        if (dialog->objectName().isEmpty())
            dialog->setObjectName("KeyboardDialog");
        dialog->resize(576, 461);
        dialog->setWindowOpacity(1.0);
        verticalLayout = new QVBoxLayout(dialog);
        verticalLayout->setObjectName("verticalLayout");
        verticalLayout->setContentsMargins(2, 2, 2, 4);
        header = KivoInfoDialogForm::addHeader(dialog, verticalLayout, QMargins(8, 0, 6, 2));
        header.close->setIconSize(QSize(22, 22));

        m_keyMain = new QWidget(dialog);
        m_keyMain->setObjectName("m_keyMain");
        gridLayout = new QGridLayout(m_keyMain);
        gridLayout->setObjectName("gridLayout");
        for (size_t i = 0; i < std::size(kCells); ++i) {
            const ShortcutCell& cell = kCells[i];
            auto* label = new QLabel(m_keyMain);
            label->setObjectName(cell.name);
            // Keys and descriptions share a margin of 10, which keeps the two halves of a row on
            // one line; headings have 0 and a larger font. Descriptions are right-aligned, away
            // from their key.
            switch (cell.kind) {
            case Cell::Heading:
                label->setFont(calibri(12, 75));
                label->setMargin(0);
                break;
            case Cell::Key:
                label->setFont(calibri(-1, 75));
                label->setMargin(10);
                break;
            case Cell::Description:
                label->setFont(calibri(-1));
                label->setAlignment(Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter);
                label->setMargin(10);
                break;
            case Cell::Hollow:
                break;
            }
            gridLayout->addWidget(label, cell.row, cell.column);
            cells[i] = label;
        }
        verticalLayout->addWidget(m_keyMain);

        // The name "Key_OK" is what connects the button to on_Key_OK_clicked, so the two must be
        // changed together.
        Key_OK = KivoInfoDialogForm::addOkFooter(dialog, verticalLayout, "m_pwidgetKeyUnder", "Key_OK");
        Key_OK->setStyleSheet("border-color: rgb(108, 108, 108);");
        // The helper returns just the button, so the footer widget is taken from it as its parent.
        m_pwidgetKeyUnder = Key_OK->parentWidget();
        m_pwidgetKeyUnder->setMaximumHeight(50);

        retranslateUi(dialog);
        QMetaObject::connectSlotsByName(dialog);
    }

    // Writes every cell from kCells again. On macOS the constructor sets the Mac names after this
    // has run, so another call would bring the Ctrl names back.
    void retranslateUi(QDialog* dialog)
    {
        header.title->setText(QCoreApplication::translate("KeyboardDialog", "Keyboard Shortcuts"));
        dialog->setWindowTitle(header.title->text());
        for (size_t i = 0; i < std::size(kCells); ++i)
            cells[i]->setText(QCoreApplication::translate("KeyboardDialog", kCells[i].text));
        Key_OK->setText(QCoreApplication::translate("KeyboardDialog", "OK"));
    }
};

KeyboardDialog::KeyboardDialog(QWidget* parent)
    : KivoInfoDialog(parent, kKeyboardFrameDepth)
    , ui(new Ui_KeyboardDialog)
{
    // Must come before the macOS block, which searches for labels that setupUi creates.
    ui->setupUi(this);
#ifdef Q_OS_MACOS
    // The Mac keyboard's own names, shown untranslated.
    static const std::pair<const char*, const char*> macNames[] = {
        {"label_key_c6", "fn+delete"},  {"label_key_c18", "command+N"}, {"label_key_c1", "command+S"},
        {"label_key_c8", "command+Q"},  {"label_key_c17", "command+Z"}, {"label_key_c14", "command+Y"},
        {"label_key_c22", "command+O"}, {"label_key_c4", "command+A"},  {"label_key_c21", "command+shift+A"},
        {"label_key_c20", "command+D"}};
    // The result of findChild is used directly, so each name listed above has to exist in kCells;
    // renaming a cell there means renaming it here too. For example, label_key_c18 changes from
    // "Ctrl+N" to "command+N".
    for (const auto& [name, text] : macNames)
        findChild<QLabel*>(name)->setText(text);
#endif
    // Set while the dialog is still hidden, since a change of modality does not reach a visible
    // window.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint);
    setWindowModality(Qt::ApplicationModal);
}

KeyboardDialog::~KeyboardDialog()
{
    // Deletes the pointer struct only; the labels and buttons belong to the dialog as its
    // children.
    delete ui;
}

// Connected by name in setupUi, so no connect call mentions it.
void KeyboardDialog::on_Key_OK_clicked()
{
    close();
}
