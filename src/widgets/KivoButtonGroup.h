#pragma once
#include <QMap>
#include <QObject>

class QPushButton;

// Keeps at most one of its checkable push buttons checked and reports every change with the
// button's id. Buttons are not owned; a button is held at most once and leaves the group when it
// is deleted.
class KivoButtonGroup : public QObject
{
    Q_OBJECT
public:
    explicit KivoButtonGroup(QObject* parent = nullptr);

    // A button already in the group keeps its first id and its one connection.
    void addButton(QPushButton* button, int id);
    void removeButton(QPushButton* button);
    // Only for a button in the group.
    void setId(QPushButton* button, int id);

signals:
    void buttonToggled(int id, bool checked);

public slots:
    // A click into the checked state unchecks every other member and reports each of them with
    // false (members in the group's order, already unchecked ones too), then reports the clicked
    // member. Clicking the checked member again just reports it unchecked, leaving none checked.
    void onOneButtonClicked(bool checked);

private:
    QMap<QPushButton*, int> m_buttons;
};
