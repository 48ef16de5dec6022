#pragma once
// The work area page's buttons by object name: the tool strip, the menu row and the view
// selector. The page, its builders and its jobs switch them by name; the style sheet draws each
// one by its name and "sprite" property.
#include <QHash>
#include <QString>
#include <QStringList>

class QAbstractButton;
class QPushButton;

class KivoLayoutButtons
{
public:
    // A new button without a parent (a layout or an explicit parent adopts it), held under name.
    QPushButton* add(const QString& name, const QString& toolTip, const QString& sprite);
    // Holds a button made elsewhere under its object name.
    void insert(QAbstractButton* button);
    // Null for an unknown name.
    QAbstractButton* value(const QString& name) const { return m_buttons.value(name); }
    // Unknown names are skipped.
    void setEnabled(const QStringList& names, bool enabled) const;

private:
    QHash<QString, QAbstractButton*> m_buttons;
};
