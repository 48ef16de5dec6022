#pragma once
// The work area's floating model list: one row per placed model with its name and its eye check
// box. It keeps no model data: the registry drives the rows (added, removed, selected, shown or
// hidden) without the list reporting anything back, and every user action leaves as an operation
// code (opereteModelInstances: 0 show, 1 hide, 2 duplicate, 3 delete, 4 5 6 mirror X Y Z, 7 to
// platform, 8 centre) or a selection (selectOrNotSelectModelItem, 9) that the page carries out.
// The registry calls it through KivoModelListDelegate. GUI thread only.
#include "KivoModelListDelegate.h"

#include <QMap>
#include <QPoint>
#include <QRect>
#include <QStringList>
#include <QVector>
#include <QWidget>

class KivoModelInstance;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPushButton;

// The list's form, built in code; object names as a designer form would give them.
struct Ui_KivoModelManagerList
{
    QGridLayout* gridLayout = nullptr;
    QListWidget* listWidget = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QLabel* m_pLabelTitle = nullptr;
    QPushButton* pushButton = nullptr;

    void setupUi(QWidget* form);
    void retranslateUi(QWidget* form);
};

class KivoModelManager : public QWidget, public KivoModelListDelegate
{
    Q_OBJECT
public:
    explicit KivoModelManager(QWidget* parent = nullptr);
    ~KivoModelManager() override;

    // Appends a row named text for the instance, its box checked; replaces an earlier mapping.
    void addModelItem(QString text, KivoModelInstance* instance) override;
    // Removes the instance's row (ignored without one) with no selection report; text unused.
    void deleteModelItem(QString text, KivoModelInstance* instance) override;
    // Selects or deselects the row without reporting it back.
    void setSelectStateModelItem(KivoModelInstance* instance, bool selected) override;
    // ChangeState(state) on each instance's row: checked for any state but 0, no report.
    void changeItemsWidgetState(QVector<KivoModelInstance*> instances, int state) override;

    // Pairwise forms; only when both lists have the same non-zero length.
    void addModelItems(QStringList texts, QVector<KivoModelInstance*> instances);
    void deleteModelItems(QStringList texts, QVector<KivoModelInstance*> instances);
    void setSelectStateModelItems(QVector<KivoModelInstance*> instances, bool selected);
    void changeItemWidgetState(KivoModelInstance* instance, int state);
    // Removes every row; returns the list's row count afterwards (0).
    int clearAllItems();
    // Refills the selected instances from the list's selected rows.
    void getSelectItems();
    const QVector<KivoModelInstance*>& selectedInstances() const { return m_selectedInstances; }
    // Fills the menu with the row commands, all disabled when enabled is false, and runs it.
    void modelOperateMenu(QMenu* menu, bool enabled);

    QListWidget* listWidget() const { return m_ui.listWidget; }
    QListWidgetItem* itemOf(KivoModelInstance* instance) const { return m_items.value(instance); }
    class KivoModelItemWidget* rowWidget(KivoModelInstance* instance) const;
    QRect dragArea() const { return m_dragArea; }
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void opereteModelInstances(QVector<KivoModelInstance*> instances, int operation);
    void selectOrNotSelectModelItem(QVector<KivoModelInstance*> instances, int operation);
    void closeButtonPushdown();

public slots:
    void procCheckBoxRightButtonPress();
    void procItemClicked(QListWidgetItem* item);
    void procStateChanged(QListWidgetItem* item, int state);
    void procSelectionChanged();
    void procInstancesCopy();
    void procInstancesDelete();
    void procInstancesMirror_x();
    void procInstancesMirror_y();
    void procInstancesMirror_z();
    void procInstancesToPlatform();
    void procInstancesCentered();
    void procSysCloseButtonPushdown();
    void procSysMaxButtonPushdown();
    void procSysMinButtonPushdown();
    void procSysNormal();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    KivoModelInstance* instanceOf(QListWidgetItem* item) const;
    void emitOperation(int operation);

    Ui_KivoModelManagerList m_ui;
    QVector<KivoModelInstance*> m_selectedInstances;
    QMap<KivoModelInstance*, QListWidgetItem*> m_items;
    bool m_rightPressPending = false;
    QPoint m_pressPoint;
    bool m_dragging = false;
    QRect m_dragArea;
    bool m_hiddenByMinimize = false;
};
