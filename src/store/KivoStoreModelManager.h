#pragma once
#include <QList>
#include <QObject>

namespace KivoStore {

class KivoModel;

// The items of the current store page, in reply order. The list owns its records: the next
// accepted list reply deletes them (clearAllModel), so pointers taken from model_list() must not
// outlive it. GUI thread only.
class ModelManager : public QObject
{
    Q_OBJECT
public:
    // Created on the first call; never destroyed.
    static ModelManager* getInstance();

    // Appends the record; the manager owns it.
    void addModel(KivoModel* model);
    // Unlinks the first entry equal to the pointer, then deletes a non-null record, also one that
    // was not in the list.
    void removeModel(KivoModel* model);
    bool isContaint(int entityId) const;
    // Deletes every non-null record and empties the list.
    void clearAllModel();
    QList<KivoModel*> model_list() const { return m_models; }
    // Replaces the list without deleting the old records.
    void setModel_list(const QList<KivoModel*>& models) { m_models = models; }

private:
    ModelManager() = default;

    QList<KivoModel*> m_models;
};

} // namespace KivoStore
