#include "KivoComboBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QRegExpValidator>
#include <QStyledItemDelegate>

KivoComboBox::KivoComboBox(QWidget* parent)
    : QComboBox(parent)
{
    // The styled delegate makes the pop-up entries follow the theme's item rule (their height).
    auto* delegate = new QStyledItemDelegate(this);
    setItemDelegate(delegate);
}

void KivoComboBox::mmlabelshow()
{
    buildLineEdit(QStringLiteral(":/image/unit_mm.png"));
}

void KivoComboBox::secondlabelshow()
{
    buildLineEdit(QStringLiteral(":/image/unit_sec.png"));
}

void KivoComboBox::buildLineEdit(const QString& picture)
{
    auto* edit = new QLineEdit(this);
    if (m_validator) {
        setEditable(true);
        // A typed value is a value, not a new entry: an inserted item has no data, and the owner
        // reading the chosen item's data would take 0 for what the user typed.
        setInsertPolicy(QComboBox::NoInsert);
        edit->setValidator(m_validator);
    } else {
        edit->setReadOnly(true);
    }
    m_unitLabel = new QLabel();
    m_unitLabel->setPixmap(QPixmap(picture));
    m_unitLabel->setStyleSheet(QStringLiteral("border:0px"));
    auto* layout = new QHBoxLayout();
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch();
    layout->addWidget(m_unitLabel, 0, Qt::AlignRight);
    edit->setLayout(layout);
    // setLineEdit needs an editable box; a box without validator keeps its field read-only.
    if (!isEditable())
        setEditable(true);
    setLineEdit(edit);
    // An inline completion would put an entry's text ("0.01" after a typed "0") in the field as
    // if typed; a number field holds only what the user typed.
    if (m_validator)
        setCompleter(nullptr);
}
