#pragma once
#include <QMap>
#include <QStringList>
#include <QVector>
#include <QWidget>

class KivoModelInstance;

// The work area's model list: one row per placed model, with its name, its selection mark and
// its visibility check box. So far it keeps the rows as plain state and writes every call to a
// call log, which is what the model registry needs of it.
class KivoModelManager : public QWidget
{
    Q_OBJECT
public:
    struct Row
    {
        QString text;
        bool selected = false;
        bool visible = true;
    };

    explicit KivoModelManager(QWidget* parent = nullptr);
    ~KivoModelManager() override;

    // Appends a row for the instance, its visibility on.
    void addModelItem(QString text, KivoModelInstance* instance);
    // Deselects and removes the instance's row; the text is not used.
    void deleteModelItem(QString text, KivoModelInstance* instance);
    // Marks the row without emitting a selection change.
    void setSelectStateModelItem(KivoModelInstance* instance, bool selected);
    // Sets each row's visibility check box, on for any state but 0, without emitting.
    void changeItemsWidgetState(QVector<KivoModelInstance*> instances, int state);

    bool hasRow(KivoModelInstance* instance) const { return m_rows.contains(instance); }
    Row row(KivoModelInstance* instance) const { return m_rows.value(instance); }
    int rowCount() const { return m_order.size(); }
    QStringList callLog() const { return m_log ? *m_log : m_ownLog; }
    // Writes into the given list instead of its own (a test's shared log); null goes back.
    void setSharedCallLog(QStringList* log) { m_log = log; }

private:
    void record(const QString& call);

    QMap<KivoModelInstance*, Row> m_rows;
    QVector<KivoModelInstance*> m_order;
    QStringList m_ownLog;
    QStringList* m_log = nullptr;
};
