#pragma once
#include <QMap>
#include <QStringList>
#include <QVector>
#include <QWidget>

class KivoModelInstance;

// The work area's model list: one row per placed model, with its name, its selection mark and
// its visibility check box. So far it keeps the rows as plain state, which is what the model
// registry needs of it; the calls are virtual so the real list (and test doubles) can take over.
class KivoModelManager : public QWidget
{
    Q_OBJECT
public:
    explicit KivoModelManager(QWidget* parent = nullptr);
    ~KivoModelManager() override;

    // Appends a row for the instance, its visibility on.
    virtual void addModelItem(QString text, KivoModelInstance* instance);
    // Deselects and removes the instance's row; the text is not used.
    virtual void deleteModelItem(QString text, KivoModelInstance* instance);
    // Marks the row without emitting a selection change.
    virtual void setSelectStateModelItem(KivoModelInstance* instance, bool selected);
    // Sets each row's visibility check box, on for any state but 0, without emitting.
    virtual void changeItemsWidgetState(QVector<KivoModelInstance*> instances, int state);

private:
    struct Row
    {
        QString text;
        bool selected = false;
        bool visible = true;
    };

    QMap<KivoModelInstance*, Row> m_rows;
    QVector<KivoModelInstance*> m_order;
};
