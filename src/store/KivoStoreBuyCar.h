#pragma once
#include <QList>
#include <QVector>

namespace KivoStore {

class CarModel;

// The cart of the logged-in user: the store's quote id and one line per model. The cart owns its
// lines: clearModel() and the destructor delete the lines it holds, while delModel() and
// setV_CarModelList() only unlink them. GUI thread only.
class BuyCar
{
public:
    // Listener of cart changes: kind 1 after a line was added, 3 after one was removed, with a
    // copy of the lines as they are after the change.
    class IDelegate
    {
    public:
        virtual void carChanged(int kind, QList<CarModel*> lines) = 0;
        virtual ~IDelegate() = default;
    };

    explicit BuyCar(int quoteId);
    // Takes only the other cart's quote id; lines and listeners start empty.
    explicit BuyCar(BuyCar* other);
    ~BuyCar();
    BuyCar(const BuyCar&) = delete;
    BuyCar& operator=(const BuyCar&) = delete;
    // Takes only the other cart's quote id; lines and listeners stay.
    BuyCar& operator=(BuyCar* other);

    int quote_id() const { return m_quoteId; }
    void setQuote_id(int quoteId) { m_quoteId = quoteId; }

    // A copy of the line list; the lines stay owned by the cart.
    QList<CarModel*> getV_CarModelList() const { return m_lines; }
    // Replaces the line list without deleting the old lines or notifying anybody.
    void setV_CarModelList(const QList<CarModel*>& lines) { m_lines = lines; }

    // Appends the line (the cart owns it) and notifies with kind 1. Always true.
    bool addModel(CarModel* line);
    // Changes nothing; always true.
    bool updateModel(int) { return true; }
    // Unlinks the first line with the item id (the record is not deleted) and notifies with kind
    // 3; false and nobody notified when no line has it.
    bool delModel(const int& itemId);
    // Deletes every line and empties the list; nobody is notified.
    void clearModel();

    // Appends the listener (not owned); a listener registered twice is notified twice.
    void registerDelegate(IDelegate* delegate);
    // Removes the first entry of the listener; an unknown one is ignored.
    void unRegisterDelegate(IDelegate* delegate);

private:
    struct Listener
    {
        IDelegate* delegate;
        quint64 id;
    };
    void notify(int kind);

    int m_quoteId;
    QList<CarModel*> m_lines;
    QVector<Listener> m_delegates;
    quint64 m_nextListenerId = 1;
};

} // namespace KivoStore
